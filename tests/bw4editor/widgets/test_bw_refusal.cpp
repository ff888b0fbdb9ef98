#include <QApplication>
#include <QClipboard>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputDialog>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_conflict_note.h"
#include "bw4editor/widgets/bw_refusal.h"

// The one rule for typed text that goes into tagged messages, and the note a
// field shows while it refuses its text: beside the field, never taking the
// focus, following the field out of view and back, gone once the text is clean.
class test_bw_refusal : public QObject
{
    Q_OBJECT

private slots:
    void the_rule_data();
    void the_rule();
    void the_note_stands_beside_the_field_and_takes_no_keys();
    void a_note_that_refuses_nothing_stands_until_taken_away();
    void a_save_is_withheld_and_the_field_brought_back();
    void a_field_on_a_scene_gets_its_note_on_the_scene();
    void a_limit_is_told_as_it_is_met();
    void a_table_stays_refused_while_any_cell_is_data();
    void a_table_stays_refused_while_any_cell_is();
    void each_refused_field_is_found_whatever_else_comes_and_goes();
    void a_cell_refuses_as_typed_and_is_corrected_where_it_stands_data();
    void a_cell_refuses_as_typed_and_is_corrected_where_it_stands();
    void a_dialog_refuses_its_text_in_place();
    void a_cell_note_stays_inside_a_table_sized_to_its_rows_data();
    void a_cell_note_stays_inside_a_table_sized_to_its_rows();
};

void test_bw_refusal::the_rule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("plain words") << QStringLiteral("Science exam 2") << false;
    QTest::newRow("an entity is text") << QStringLiteral("&lt;b&gt;") << false;
    QTest::newRow("opening bracket") << QStringLiteral("x<") << true;
    QTest::newRow("closing bracket") << QStringLiteral("a > b") << true;
    QTest::newRow("a closing tag") << QStringLiteral("x</b>") << true;
}

void test_bw_refusal::the_rule()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QCOMPARE(bw_refusal::holds_angle_bracket(text), refused);
    QLineEdit field;
    QCOMPARE(bw_refusal::check(&field, text, QStringLiteral("No brackets.")), refused);
    QCOMPARE(bw_refusal::note(&field) != nullptr, refused);
}

void test_bw_refusal::the_note_stands_beside_the_field_and_takes_no_keys()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    auto *page = new QWidget;
    auto *page_layout = new QVBoxLayout(page);
    auto *name = new QLineEdit(page);
    auto *description = new QTextEdit(page);
    page_layout->addWidget(name);
    page_layout->addWidget(description);
    tabs->addTab(page, QStringLiteral("View"));
    tabs->addTab(new QWidget, QStringLiteral("Other"));
    layout->addWidget(tabs);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, bw_test::wait_ms));
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);

    const QString message = QStringLiteral("Names cannot hold angle brackets.");
    QTest::keyClicks(name, QStringLiteral("x<"));
    QVERIFY(bw_refusal::check(name, name->text(), message));
    const QLabel *note = bw_refusal::note(name);
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), message);
    QCOMPARE(note->mapTo(&window, QPoint()), name->mapTo(&window, QPoint(0, name->height())));
    QVERIFY(note->width() >= name->width());
    QCOMPARE(note->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(bw_refusal::refused_field(&window), name);
    // Checked again while still refused, the one note stays.
    QTest::keyClicks(name, QStringLiteral("/b>"));
    QVERIFY(bw_refusal::check(name, name->text(), message));
    QCOMPARE(window.findChildren<QLabel *>(QStringLiteral("bw_refusal_note")).size(), 1);
    QCOMPARE(name->text(), QStringLiteral("x</b>"));

    // Out of view with its tab, and back with it.
    tabs->setCurrentIndex(1);
    QVERIFY(!note->isVisible());
    tabs->setCurrentIndex(0);
    QVERIFY(note->isVisible());
    // The window grows: the note keeps to the field.
    window.resize(600, 400);
    QTRY_COMPARE(note->mapTo(&window, QPoint()), name->mapTo(&window, QPoint(0, name->height())));

    // A clean text, typed or put there by the page, takes the note away.
    name->setText(QStringLiteral("Another record"));
    QVERIFY(!bw_refusal::note(name));
    QVERIFY(!note->isVisible());
    QCOMPARE(bw_refusal::refused_field(&window), nullptr);

    // A text edit is a field too.
    description->setPlainText(QStringLiteral("a > b"));
    QVERIFY(bw_refusal::check(description, description->toPlainText(), message));
    QCOMPARE(bw_refusal::refused_field(&window), description);
    QVERIFY(!bw_refusal::check(description, QStringLiteral("a is more than b"), message));
    QCOMPARE(bw_refusal::refused_field(&window), nullptr);
}

// A field told something of itself (another editor's value under the
// user's) shows it the same way, under the field, and holds no save back;
// a refusal coming while it stands takes the place under the field and the
// told note stands below it, back under the field when the text is clean;
// taken away, it goes.
void test_bw_refusal::a_note_that_refuses_nothing_stands_until_taken_away()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *name = new QLineEdit(&window);
    layout->addWidget(name);
    layout->addStretch();
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, bw_test::wait_ms));
    const QString told = QStringLiteral("The station holds \"Theirs\", yours is \"Mine\".");
    bw_conflict_note::show(name, told);
    const QLabel *note = bw_conflict_note::note(name);
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), told);
    const QPoint under = name->mapTo(&window, QPoint(0, name->height()));
    QCOMPARE(note->pos(), under);
    QVERIFY(!bw_refusal::note(name));
    QVERIFY(!bw_refusal::withhold(&window));
    name->setText(QStringLiteral("x<"));
    QVERIFY(bw_refusal::check(name, name->text(), QStringLiteral("No brackets.")));
    const QLabel *refusal = bw_refusal::note(name);
    QVERIFY(refusal && refusal->isVisible());
    QCOMPARE(refusal->text(), QStringLiteral("No brackets."));
    QVERIFY(bw_test::wait_until([&] { return note->pos().y() >= refusal->geometry().bottom(); }));
    QVERIFY(note->isVisible());
    name->setText(QStringLiteral("Mine"));
    QVERIFY(!bw_refusal::note(name));
    QVERIFY(bw_test::wait_until([&] { return note->pos() == under; }));
    QVERIFY(note->isVisible());
    bw_conflict_note::clear(name);
    QVERIFY(!bw_conflict_note::note(name));
}

// The check every road into a save asks: the field holding a refused text
// comes back into view with its note and the focus, wherever the user went.
void test_bw_refusal::a_save_is_withheld_and_the_field_brought_back()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    auto *details = new QWidget;
    auto *inner = new QTabWidget(details);
    (new QVBoxLayout(details))->addWidget(inner);
    auto *names = new QWidget;
    auto *name = new QLineEdit(names);
    (new QVBoxLayout(names))->addWidget(name);
    inner->addTab(new QWidget, QStringLiteral("First"));
    inner->addTab(names, QStringLiteral("Names"));
    auto *other = new QLineEdit;
    tabs->addTab(details, QStringLiteral("Details"));
    tabs->addTab(other, QStringLiteral("Other"));
    layout->addWidget(tabs);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, bw_test::wait_ms));

    QVERIFY(!bw_refusal::withhold(&window));
    inner->setCurrentWidget(names);
    name->setText(QStringLiteral("Pass <b>"));
    QVERIFY(bw_refusal::check(name, name->text(), QStringLiteral("No brackets.")));
    tabs->setCurrentWidget(other);
    inner->setCurrentIndex(0);
    other->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), other);
    QVERIFY(!bw_refusal::note(name)->isVisible());

    QVERIFY(bw_refusal::withhold(&window));
    QCOMPARE(tabs->currentWidget(), details);
    QCOMPARE(inner->currentWidget(), names);
    QTRY_COMPARE(QApplication::focusWidget(), name);
    QVERIFY(bw_refusal::note(name)->isVisible());
    QCOMPARE(name->text(), QStringLiteral("Pass <b>"));
    name->setText(QStringLiteral("Pass"));
    QVERIFY(!bw_refusal::withhold(&window));
}

// A shape's name or an answer is typed on the screen's scene: its note stands
// under it on the scene, and the page's save finds it there.
void test_bw_refusal::a_field_on_a_scene_gets_its_note_on_the_scene()
{
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    (new QVBoxLayout(&window))->addWidget(tabs);
    QGraphicsScene scene(0, 0, 600, 400);
    auto *view = new QGraphicsView(&scene);
    tabs->addTab(new QWidget, QStringLiteral("Settings"));
    tabs->addTab(view, QStringLiteral("Layout"));
    // As on a screen: the field's holder and another control of the panel,
    // stacked above it, are children of the object's item.
    QGraphicsRectItem *object = scene.addRect(0, 0, 100, 60);
    object->setPos(40, 50);
    auto *name = new QLineEdit;
    name->resize(120, name->sizeHint().height());
    QGraphicsProxyWidget *holder = scene.addWidget(name);
    holder->setParentItem(object);
    holder->setPos(10, 10);
    holder->setZValue(100);
    QGraphicsProxyWidget *menu = scene.addWidget(new QLineEdit);
    menu->setParentItem(object);
    menu->setPos(10, 10 + name->height());
    menu->setZValue(101);
    window.resize(700, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, bw_test::wait_ms));

    QVERIFY(bw_refusal::check(name, QStringLiteral("a<b"), QStringLiteral("No brackets.")));
    QLabel *note = bw_refusal::note(name);
    QVERIFY(note);
    QGraphicsProxyWidget *shown = note->graphicsProxyWidget();
    QVERIFY(shown);
    QCOMPARE(shown->scene(), &scene);
    QCOMPARE(shown->scenePos(), QPointF(50, 60 + name->height()));
    QVERIFY(shown->isVisible());
    QCOMPARE(scene.items(QPointF(55, 65 + name->height())).value(0), shown);
    QCOMPARE(bw_refusal::refused_field(&window), name);
    // The holder hidden (the object no longer selected) hides the note with
    // it; a save withheld shows both again.
    holder->hide();
    QVERIFY(!shown->isVisible());
    tabs->setCurrentIndex(0);
    QVERIFY(bw_refusal::withhold(&window));
    QCOMPARE(tabs->currentWidget(), view);
    QVERIFY(holder->isVisible() && shown->isVisible());
    QVERIFY(!bw_refusal::check(name, QStringLiteral("a or b"), QStringLiteral("No brackets.")));
    QCOMPARE(bw_refusal::refused_field(&window), nullptr);
}

// A field stops at its limit and says so then: a paste cut to fit, or a key
// past it, shows the limit beside the field; a shorter text or leaving the
// field takes it away; a key a validator turns away is not the limit.
void test_bw_refusal::a_limit_is_told_as_it_is_met()
{
    bw_refusal::set_limit_message(QStringLiteral("At most __count__ characters fit here."));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *name = new QLineEdit(&window);
    auto *number = new QLineEdit(&window);
    auto *next = new QLineEdit(&window);
    for (QLineEdit *line : {name, number, next})
        layout->addWidget(line);
    bw_refusal::limit(name, 10);
    bw_refusal::limit(number, 10);
    number->setValidator(new QIntValidator(0, 999999, number));
    window.resize(400, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, bw_test::wait_ms));
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);

    QCOMPARE(name->maxLength(), 10);
    QTest::keyClicks(name, QStringLiteral("Science"));
    QVERIFY(!bw_refusal::limit_note(name));
    QApplication::clipboard()->setText(QStringLiteral(" exam of the year"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text(), QStringLiteral("Science ex"));
    QLabel *note = bw_refusal::limit_note(name);
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("At most 10 characters fit here."));
    QCOMPARE(note->mapTo(&window, QPoint()), name->mapTo(&window, QPoint(0, name->height())));
    QCOMPARE(QApplication::focusWidget(), name);
    // The limit stands no refusal: nothing is withheld for it.
    QVERIFY(!bw_refusal::note(name));
    QVERIFY(!bw_refusal::withhold(&window));
    QTest::keyClick(name, Qt::Key_Backspace);
    QVERIFY(!bw_refusal::limit_note(name));
    QVERIFY(!note->isVisible());
    QTest::keyClicks(name, QStringLiteral("am"));
    QVERIFY(bw_refusal::limit_note(name));
    next->setFocus();
    QTRY_VERIFY(!note->isVisible());

    number->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), number);
    QTest::keyClicks(number, QStringLiteral("12x"));
    QCOMPARE(number->text(), QStringLiteral("12"));
    QVERIFY(!bw_refusal::limit_note(number));
    bw_refusal::set_limit_message(QString());
}

// The pass levels' names are cells of one table: a clean name typed in one
// row leaves the table refused while another row still holds a refused one.
// The same for a table over a model, as the found tables are.
void test_bw_refusal::a_table_stays_refused_while_any_cell_is_data()
{
    QTest::addColumn<bool>("over_a_model");
    QTest::newRow("items") << false;
    QTest::newRow("model") << true;
}

void test_bw_refusal::a_table_stays_refused_while_any_cell_is()
{
    QFETCH(bool, over_a_model);
    QWidget window;
    QStandardItemModel model(2, 2);
    QTableView *table = over_a_model ? new QTableView(&window) : new QTableWidget(2, 2, &window);
    if (over_a_model)
        table->setModel(&model);
    (new QVBoxLayout(&window))->addWidget(table);
    // A cell's text set, as a user's typing leaves it; the cell is typed into unless said.
    const auto cell = [&](int row, int column, const QString &text, bool typed = true) {
        const Qt::ItemFlags flags = typed ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
        if (over_a_model) {
            auto *item = new QStandardItem(text);
            item->setFlags(flags);
            model.setItem(row, column, item);
        } else {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(flags);
            static_cast<QTableWidget *>(table)->setItem(row, column, item);
        }
        return text;
    };
    const QString message = QStringLiteral("No brackets.");
    // A cell the user does not type into may show an angle bracket of its own.
    cell(0, 0, QStringLiteral("> 50"), false);
    QVERIFY(bw_refusal::check(table, cell(0, 1, QStringLiteral("Fail <")), message));
    QVERIFY(!bw_refusal::check(table, cell(1, 1, QStringLiteral("Pass")), message));
    QCOMPARE(bw_refusal::refused_field(&window), table);
    QVERIFY(!bw_refusal::check(table, cell(0, 1, QStringLiteral("Fail")), message));
    QCOMPARE(bw_refusal::refused_field(&window), nullptr);
}

// A save looks for refused fields only while one stands anywhere: fields
// refused, cleaned and destroyed in other windows leave each field that
// still refuses found, and none once all are clean.
void test_bw_refusal::each_refused_field_is_found_whatever_else_comes_and_goes()
{
    const QString message = QStringLiteral("No brackets.");
    QWidget first, second;
    auto *one = new QLineEdit(&first);
    auto *two = new QLineEdit(&second);
    auto *gone = new QLineEdit(&second);
    QCOMPARE(bw_refusal::refused_field(&first), nullptr);
    for (QLineEdit *field : {one, two, gone}) {
        field->setText(QStringLiteral("a <b>"));
        QVERIFY(bw_refusal::check(field, field->text(), message));
    }
    // Told twice, refused once.
    QVERIFY(bw_refusal::check(one, one->text(), message));
    QCOMPARE(bw_refusal::refused_field(&first), one);
    one->setText(QStringLiteral("clean"));
    QCOMPARE(bw_refusal::refused_field(&first), nullptr);
    QCOMPARE(bw_refusal::refused_field(&second), two);
    delete two;
    QCOMPARE(bw_refusal::refused_field(&second), gone);
    bw_refusal::clear(gone);
    QCOMPARE(bw_refusal::refused_field(&second), nullptr);
    // And refused again after all that.
    QVERIFY(bw_refusal::check(one, QStringLiteral("<"), message));
    QCOMPARE(bw_refusal::refused_field(&first), one);
    bw_refusal::clear(one);
}

void test_bw_refusal::a_cell_refuses_as_typed_and_is_corrected_where_it_stands_data()
{
    QTest::addColumn<bool>("tree");
    QTest::newRow("table of names") << false;
    QTest::newRow("tree of screens") << true;
}

// A name typed into a cell of a table or tree: the note comes as the bracket
// is typed, under the cell and no wider than the view; once handed over, it
// stays under that cell, and the next key corrects the text where it stands
// rather than replacing it.
void test_bw_refusal::a_cell_refuses_as_typed_and_is_corrected_where_it_stands()
{
    QFETCH(bool, tree);
    const QString message = QStringLiteral("A name cannot hold angle brackets.");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QAbstractItemView *view = nullptr;
    if (tree) {
        auto *screens = new QTreeWidget(&window);
        auto *top = new QTreeWidgetItem(screens, {QStringLiteral("Next version")});
        for (const QString &name : {QStringLiteral("001"), QStringLiteral("002")}) {
            auto *screen = new QTreeWidgetItem(top, {name});
            screen->setFlags(screen->flags() | Qt::ItemIsEditable);
        }
        top->setExpanded(true);
        view = screens;
    } else {
        auto *names = new QTableWidget(3, 2, &window);
        for (int row = 0; row < 3; ++row)
            names->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Level")));
        view = names;
    }
    layout->addWidget(view);
    // Below the view, where a note at its foot would stand.
    auto *heading = new QLineEdit(QStringLiteral("Validity"), &window);
    layout->addWidget(heading);
    QAbstractItemModel *model = view->model();
    const QModelIndex cell = tree ? model->index(0, 0, model->index(0, 0)) : model->index(0, 1);
    // The owner checks each text handed over, as the pages do.
    connect(model, &QAbstractItemModel::dataChanged, view, [view, message](const QModelIndex &changed) {
        bw_refusal::check(view, changed.data().toString(), message);
    });
    bw_refusal::check_cells_as_typed(view, message);
    window.resize(220, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, bw_test::wait_ms));

    view->setCurrentIndex(cell);
    view->edit(cell);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Hi<"));
    const QLabel *typing = bw_refusal::note(editor);
    QVERIFY(typing && typing->isVisible());
    QCOMPARE(typing->text(), message);
    QCOMPARE(typing->mapTo(&window, QPoint()).y(), editor->mapTo(&window, QPoint(0, editor->height())).y());
    QVERIFY(typing->width() <= view->width());
    QTest::keyClicks(editor, QStringLiteral("gh"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(cell.data().toString(), QStringLiteral("Hi<gh"));

    // Handed over, the note stands under the cell, not over what follows the view.
    const QLabel *note = bw_refusal::note(view);
    QVERIFY(note && note->isVisible());
    const QRect cell_rect = view->visualRect(cell);
    QCOMPARE(note->mapTo(&window, QPoint()).y(),
             view->viewport()->mapTo(&window, QPoint(0, cell_rect.bottom() + 1)).y());
    QVERIFY(!note->geometry().intersects(heading->geometry()));
    QVERIFY(note->width() <= view->width());

    // The keys typed next go into the refused text, at its end.
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClicks(view, QStringLiteral("ZZ"));
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    QCOMPARE(editor->text(), QStringLiteral("Hi<ghZZ"));
    QVERIFY(bw_refusal::note(editor));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QVERIFY(!bw_refusal::note(editor));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(cell.data().toString(), QStringLiteral("HighZZ"));
    QVERIFY(!bw_refusal::note(view));
    QCOMPARE(bw_refusal::refused_field(&window), nullptr);
}

// A name asked for in a dialog is refused there, as it is typed: OK waits
// for the correction, and the corrected name is the one given back.
void test_bw_refusal::a_dialog_refuses_its_text_in_place()
{
    bw_dialog_hooks::s_text_request request;
    request.title = QStringLiteral("Save as template");
    request.label = QStringLiteral("Name:");
    request.refusal = QStringLiteral("A template's name cannot hold angle brackets.");
    bool driven = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QInputDialog> dialog;
        // Whatever fails here, the dialog closes and the test goes on.
        const auto closer = qScopeGuard([] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QInputDialog *>(w); d && d->isVisible())
                    d->reject();
        });
        QTRY_VERIFY((dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())));
        QVERIFY(QTest::qWaitForWindowActive(dialog, bw_test::wait_ms));
        auto *field = dialog->findChild<QLineEdit *>();
        QPushButton *accept = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QVERIFY(field && accept);
        QTest::keyClicks(field, QStringLiteral("Quiz <b>"));
        const QLabel *note = bw_refusal::note(field);
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), request.refusal);
        QVERIFY(!accept->isEnabled());
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QStringLiteral("b"));
        QVERIFY(!bw_refusal::note(field));
        QVERIFY(accept->isEnabled());
        driven = true;
        QTest::keyClick(field, Qt::Key_Return);
    });
    bool ok = false;
    const QString name = bw_dialog_hooks::standard_text(request, &ok);
    QVERIFY(driven);
    QVERIFY(ok);
    QCOMPARE(name, QStringLiteral("Quiz b"));
}

void test_bw_refusal::a_cell_note_stays_inside_a_table_sized_to_its_rows_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("first row") << 0;
    QTest::newRow("middle row") << 2;
    QTest::newRow("last row") << 4;
}

// A table as tall as its rows with a heading right under it (the pass
// categories over Validity): a refused cell's note, while typed and once
// handed over, stays inside the table and hides no heading.
void test_bw_refusal::a_cell_note_stays_inside_a_table_sized_to_its_rows()
{
    QFETCH(int, row);
    const QString message = QStringLiteral("A category's name and text cannot hold angle brackets.");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setSpacing(0);
    auto *names = new QTableWidget(5, 2, &window);
    for (int r = 0; r < 5; ++r)
        names->setItem(r, 1, new QTableWidgetItem(QStringLiteral("Level")));
    names->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names->setFixedHeight(names->horizontalHeader()->sizeHint().height() + 5 * names->rowHeight(0)
                          + 2 * names->frameWidth());
    layout->addWidget(names);
    auto *heading = new QLabel(QStringLiteral("Validity"), &window);
    layout->addWidget(heading);
    layout->addStretch();
    connect(names->model(), &QAbstractItemModel::dataChanged, names, [names, message](const QModelIndex &changed) {
        bw_refusal::check(names, changed.data().toString(), message);
    });
    bw_refusal::check_cells_as_typed(names, message);
    window.resize(260, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, bw_test::wait_ms));
    const QRect table(names->mapTo(&window, QPoint()), names->size());
    const auto inside = [&](const QLabel *note) {
        const QRect at(note->mapTo(&window, QPoint()), note->size());
        return table.contains(at) && !at.intersects(QRect(heading->mapTo(&window, QPoint()), heading->size()));
    };

    const QModelIndex cell = names->model()->index(row, 1);
    names->setCurrentIndex(cell);
    names->edit(cell);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Hi<gh"));
    const QLabel *typing = bw_refusal::note(editor);
    QVERIFY(typing && typing->isVisible());
    QVERIFY(inside(typing));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(cell.data().toString(), QStringLiteral("Hi<gh"));
    const QLabel *note = bw_refusal::note(names);
    QVERIFY(note && note->isVisible());
    QVERIFY(inside(note));
    // Beside the refused cell: under it, or over it where there is no room.
    const QRect cell_rect(names->viewport()->mapTo(&window, names->visualRect(cell).topLeft()),
                          names->visualRect(cell).size());
    const int top = note->mapTo(&window, QPoint()).y();
    QVERIFY(top == cell_rect.bottom() + 1 || top + note->height() == cell_rect.top());
}

BW_TEST_MAIN(test_bw_refusal)
#include "test_bw_refusal.moc"
