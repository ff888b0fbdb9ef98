/*
 * Checks that bw_screen_tree passes what the user does to its parent and leaves the entries
 * themselves alone. The tree connects itself to slots of the widget it is created with, so
 * fake_editor only has to offer those slots; they log their calls in heard, which the tests
 * compare with what they expect. init() shows the window before a test starts, because entry
 * positions and header widths are meaningful only after layout, and then empties the log. Drops
 * are handed straight to the tree, while clicks and context menus go through its viewport.
 */
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QVBoxLayout>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_screen_tree.h"
#include "bw_test_tips.h"

// Stands in for the exam editor: the slots the tree wires itself to.
class fake_editor : public QWidget
{
    Q_OBJECT

public:
    // Calls in the order they came, with the column where the slot gets one. Comparing the whole
    // list also catches a call too many, which contains() would let pass.
    QStringList heard;
    // Overwritten by each slot that gets an item, while the selection and menu slots leave it
    // alone; read it right after the action under test.
    QTreeWidgetItem *last_item = nullptr;
    QPoint last_position;

public slots:
    void tree_item_activated(QTreeWidgetItem *current, QTreeWidgetItem *previous)
    {
        heard << QStringLiteral("activated");
        last_item = current;
        Q_UNUSED(previous)
    }
    void tree_item_clicked(QTreeWidgetItem *item, int column)
    {
        heard << QStringLiteral("clicked %1").arg(column);
        last_item = item;
    }
    void tree_item_changed(QTreeWidgetItem *item, int column)
    {
        heard << QStringLiteral("changed %1").arg(column);
        last_item = item;
    }
    void tree_selection_changed() { heard << QStringLiteral("selection"); }
    void tree_content_menu(QPoint position)
    {
        heard << QStringLiteral("menu");
        last_position = position;
    }
    void drop_slot(bw_tree_item *item)
    {
        heard << QStringLiteral("drop");
        last_item = item;
    }
};

namespace {

// Without a drag in progress Qt delivers no drop event, so the test hands it over.
class dropping_tree : public bw_screen_tree
{
public:
    using bw_screen_tree::bw_screen_tree;
    using bw_screen_tree::dropEvent;
};

// An entry of the class that drop_slot() takes. The caller owns it until a tree takes it over, as
// addTopLevelItem() does in init().
bw_tree_item *screen(const QString &name)
{
    return new bw_tree_item(QIcon(), name, QString(), name, -1, ti_current_screen);
}

}  // namespace

class test_bw_screen_tree : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void settings();
    void item_signals_reach_the_editor();
    void right_click_reaches_the_editor();
    void drop_names_the_target_only_data();
    void drop_names_the_target_only();
    void drags_from_outside_are_refused();
    void a_long_heading_ends_in_an_ellipsis_and_follows_the_width();

private:
    // Owns the tree, which is created as its child, so cleanup() deletes only the editor.
    fake_editor *editor = nullptr;
    dropping_tree *tree = nullptr;
};

void test_bw_screen_tree::init()
{
    editor = new fake_editor;
    tree = new dropping_tree(editor);
    (new QVBoxLayout(editor))->addWidget(tree);
    tree->addTopLevelItem(screen(QStringLiteral("one")));
    tree->addTopLevelItem(screen(QStringLiteral("two")));
    // Not a bw_tree_item, so it has nothing that drop_signal could pass on; the drop test aims at
    // it in row 2.
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("plain"))));
    editor->resize(300, 400);
    editor->show();
    // Until the window is up, visualItemRect() and the viewport's height are not final, and the
    // tests take their mouse positions from them.
    QVERIFY(QTest::qWaitForWindowExposed(editor, bw_test::wait_ms));
    // Filling and showing the tree may already have reached the slots; a test must see only what
    // it causes itself.
    editor->heard.clear();
}

void test_bw_screen_tree::cleanup()
{
    delete editor;
}

void test_bw_screen_tree::settings()
{
    QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(tree->columnCount(), 1);
    QVERIFY(tree->acceptDrops());
    QVERIFY(tree->dragEnabled());
    QCOMPARE(tree->minimumHeight(), 150);
    QCOMPARE(tree->minimumWidth(), 120);
    // With this policy a right click becomes a signal carrying the position, which
    // right_click_reaches_the_editor() relies on.
    QCOMPARE(tree->contextMenuPolicy(), Qt::CustomContextMenu);
}

void test_bw_screen_tree::item_signals_reach_the_editor()
{
    QTreeWidgetItem *two = tree->topLevelItem(1);
    // Making an entry current also selects it here, so one call has to reach two slots.
    tree->setCurrentItem(two);
    QVERIFY(editor->heard.contains(QStringLiteral("activated")));
    QVERIFY(editor->heard.contains(QStringLiteral("selection")));

    editor->heard.clear();
    two->setText(0, QStringLiteral("renamed"));
    // A rename must cause exactly one call, hence the comparison of the whole list.
    QCOMPARE(editor->heard, QStringList{QStringLiteral("changed 0")});
    QCOMPARE(editor->last_item, two);

    editor->heard.clear();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    // Entry 1 was current, so this click on entry 0 also changes the current entry and the
    // selection; only the click is looked for among the calls.
    QVERIFY(editor->heard.contains(QStringLiteral("clicked 0")));
    QCOMPARE(editor->last_item, tree->topLevelItem(0));
}

void test_bw_screen_tree::right_click_reaches_the_editor()
{
    const QPoint on_entry = tree->visualItemRect(tree->topLevelItem(0)).center();
    // Five pixels above the lower edge, well below the three entries: a menu must also be offered
    // where there is no entry.
    const QPoint below_all(10, tree->viewport()->height() - 5);
    for (const QPoint &position : {on_entry, below_all}) {
        editor->heard.clear();
        QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                                tree->viewport()->mapToGlobal(position));
        QCoreApplication::sendEvent(tree->viewport(), &event);
        QCOMPARE(editor->heard, QStringList{QStringLiteral("menu")});
        // The position arrives in viewport coordinates, as it was sent, which is what itemAt()
        // expects.
        QCOMPARE(editor->last_position, position);
    }
}

void test_bw_screen_tree::drop_names_the_target_only_data()
{
    QTest::addColumn<int>("row");  // -1: below the last entry
    QTest::addColumn<bool>("heard");
    // The row is the target; the entry dragged is row 0 throughout.
    QTest::newRow("onto a screen") << 1 << true;
    QTest::newRow("onto empty space") << -1 << false;
    QTest::newRow("onto an entry of another class") << 2 << false;
}

void test_bw_screen_tree::drop_names_the_target_only()
{
    QFETCH(int, row);
    QFETCH(bool, heard);
    const QPoint position = row < 0 ? QPoint(10, tree->viewport()->height() - 5)
                                    : tree->visualItemRect(tree->topLevelItem(row)).center();
    // Guards the test's own premise: for row -1 the point must really have no entry under it.
    QVERIFY(row >= 0 || !tree->itemAt(position));
    tree->topLevelItem(0)->setSelected(true);
    editor->heard.clear();

    QSignalSpy dropped(tree, &bw_screen_tree::drop_signal);
    // What the tree's model would supply for dragging entry 0. The caller owns the object and the
    // event only refers to it, so it is deleted after the drop.
    QMimeData *data = tree->model()->mimeData({tree->model()->index(0, 0)});
    QDropEvent event(QPointF(position), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event.setDropAction(Qt::MoveAction);
    // Accepted beforehand, so that the refusal checked below can only come from dropEvent().
    event.accept();
    tree->dropEvent(&event);
    delete data;

    // An ignored drop ends the drag without a move, so Qt does not take the dragged entry out of
    // the tree; moving is left to the editor.
    QVERIFY(!event.isAccepted());
    QCOMPARE(dropped.count(), heard ? 1 : 0);
    QCOMPARE(editor->heard, heard ? QStringList{QStringLiteral("drop")} : QStringList());
    if (heard)
        QCOMPARE(editor->last_item, tree->topLevelItem(row));
    // The tree itself moved nothing.
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("one"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("two"));
}

void test_bw_screen_tree::drags_from_outside_are_refused()
{
    // Plain text, without the item data that a drag from the tree carries.
    QMimeData text;
    text.setText(QStringLiteral("from another program"));
    const QPoint position = tree->visualItemRect(tree->topLevelItem(1)).center();
    QDragEnterEvent event(position, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                          Qt::NoModifier);
    // Accepted first for the same reason as in the drop test: only a deliberate refusal can clear
    // it.
    event.accept();
    QCoreApplication::sendEvent(tree->viewport(), &event);
    QVERIFY(!event.isAccepted());
}

// The exam's name over the tree is cut where the header ends, with an
// ellipsis, never mid-word without one; widened, more of it shows, and the
// whole name is in the tip.
void test_bw_screen_tree::a_long_heading_ends_in_an_ellipsis_and_follows_the_width()
{
    const QString name = QStringLiteral("Geography of the northern coasts, second year, spring term");
    tree->set_heading(name);
    QCOMPARE(tree->heading(), name);
    QCOMPARE(tree->headerItem()->toolTip(0), name);
    // Measures in the header's own font against its viewport, the width that is really there for
    // the text.
    const auto shown_fits = [this] {
        QHeaderView *top = tree->header();
        const QString shown = tree->headerItem()->text(0);
        return top->fontMetrics().horizontalAdvance(shown) <= top->viewport()->width();
    };
    const QString narrow = tree->headerItem()->text(0);
    QVERIFY2(narrow.endsWith(QChar(0x2026)), qPrintable(narrow));
    // Without its last character, the ellipsis, the text must be an unchanged beginning of the
    // name.
    QVERIFY(name.startsWith(narrow.chopped(1)));
    QVERIFY(shown_fits());
    editor->resize(1200, 400);
    // The header gets its new width through the layout, possibly after resize() has returned, so
    // the text is waited for.
    QTRY_VERIFY(tree->headerItem()->text(0) == name);
    editor->resize(200, 400);
    QTRY_VERIFY(tree->headerItem()->text(0).size() < narrow.size());
    QVERIFY(tree->headerItem()->text(0).endsWith(QChar(0x2026)));
    QVERIFY(shown_fits());
    // A name that fits is shown whole even in the narrow window, and no ellipsis is left over from
    // the name before.
    tree->set_heading(QStringLiteral("Quiz"));
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Quiz"));
    // The heading is a record's name: its tip shows it as typed, never as markup.
    const QString marked = QStringLiteral("<b>Quiz</b> <img src=\"/etc/ssl/private/key.png\">");
    tree->set_heading(marked);
    QCOMPARE(bw_test::tip_as_read(tree->headerItem()->toolTip(0)), marked);
}

BW_TEST_MAIN(test_bw_screen_tree)
#include "test_bw_screen_tree.moc"
