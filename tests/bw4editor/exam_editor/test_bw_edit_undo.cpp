#include <QComboBox>
#include <QDoubleSpinBox>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTreeWidget>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_scene_item.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_tree_item.h"
#include "bw_test.h"
#include "edit_fixture.h"

using edit_fixture::content;
using edit_fixture::object_element;
using edit_fixture::screen;

// Every kind of edit the author makes in the exam editor is one step of the
// screen's undo: undone, the record and what the editor shows are what they
// were before it, and a save sends nothing; redone, they are what the edit
// made them. The edits are made as the author makes them, by the keys and
// clicks of their controls.
namespace {

const QString more_spec = QStringLiteral(
    "<ob_score_max_type><opt><name>None</name><value>0</value></opt>"
    "<opt><name>Fixed</name><value>1</value></opt></ob_score_max_type>"
    "<ob_screen_type><opt><name>Question</name><value>0</value></opt>"
    "<opt><name>Preparation</name><value>1</value></opt></ob_screen_type>"
    "<ob_flagged><label>Flag</label><tooltip>Flag it</tooltip><changed_by>By</changed_by></ob_flagged>"
    "<new_shape_template><otype>2</otype><position><left>500</left><top>300</top><width>160</width><height>100</height>"
    "</position><layer>1</layer></new_shape_template>");

const QString shape_id = QStringLiteral("bw_object-00000001-0000-4000-8000-000000000000");
const QString button_id = QStringLiteral("bw_object-00000002-0000-4000-8000-000000000000");

// Every field an edit below changes stands in the record, so that an undo
// puts back the very text it had.
const QString screen_fields = QStringLiteral(
    "<screen_type>0</screen_type><flagged>0</flagged><flagged_by></flagged_by><max_selections>2</max_selections>"
    "<score_max_type>1</score_max_type><max_score_limit>5.00</max_score_limit><min_score_limit>1.00</min_score_limit>");

enum e_edit {
    ee_most_selections,
    ee_lowest_score,
    ee_highest_score,
    ee_limit_kind,
    ee_screen_kind,
    ee_flag,
    ee_rename,
    ee_shape_name,
    ee_mark,
    ee_layer,
    ee_key_move,
    ee_delete,
    ee_create,
};

}  // namespace

class test_bw_edit_undo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void every_edit_is_one_step_undone_and_redone_data();
    void every_edit_is_one_step_undone_and_redone();

private:
    bw_test::fresh_home *home = nullptr;
    edit_fixture::table *table = nullptr;
    bw_edit *editor = nullptr;
    bw_screen *first() const;
    bw_object *object(const QString &id) const;
    QTreeWidgetItem *first_item() const;
    // Makes the edit as the author does.
    bool edit(e_edit kind);
    // What the editor shows of the field the edit changes.
    QString shown(e_edit kind);
    // The screen's record as a save now would leave the station holding it:
    // the stored record with the queued changes over it, field by field.
    QStringList as_saved() const;
    // Types the text into the line as a person does, in place of what it
    // holds: a field on the layout's scene is clicked where the view shows
    // it, and the keys go to the view, as a person's do.
    void retype(QLineEdit *line, const QString &text);
    // A key pressed as a person presses it: to the widget holding the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};

bw_screen *test_bw_edit_undo::first() const
{
    for (const QPointer<bw_screen> &s : editor->versions.value(0).screens)
        if (s && s->screen_bwid == QLatin1String("s1"))
            return s;
    return nullptr;
}

bw_object *test_bw_edit_undo::object(const QString &id) const
{
    for (const QPointer<bw_object> &ob : first() ? first()->objects : QList<QPointer<bw_object>>())
        if (ob && ob->object_id == id)
            return ob;
    return nullptr;
}

QTreeWidgetItem *test_bw_edit_undo::first_item() const
{
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    for (int i = 0; top && i < top->childCount(); ++i)
        if (auto *child = dynamic_cast<bw_tree_item *>(top->child(i)); child && child->id == QLatin1String("s1"))
            return child;
    return nullptr;
}

QStringList test_bw_edit_undo::as_saved() const
{
    bw_string record = first()->saved_record;
    for (const s_change &change : editor->change_queue) {
        if (change.bwid != QLatin1String("s1"))
            continue;
        long long position = 0;
        for (;;) {
            const long long before = position;
            const QString tag = bw_string(change.change_list).get_from_list(position, QStringLiteral("tag"));
            if (position == before)
                break;
            record.set(tag, change.change_data.get_string(tag));
        }
    }
    QStringList fields;
    for (const char *tag : {"screen_id", "screen_type", "flagged", "flagged_by", "max_selections", "score_max_type",
                            "max_score_limit", "min_score_limit"})
        fields << QLatin1String(tag) + QLatin1Char('=') + record.get_string(QLatin1String(tag));
    const QString list = record.get_string(QStringLiteral("object_list"));
    static const QRegularExpression listed(QStringLiteral("<(bw_object-[^>]+)>"));
    for (auto m = listed.globalMatch(list); m.hasNext();) {
        const QString id = m.next().captured(1);
        if (fields.contains(id))
            continue;
        fields << id;
        const bw_string object(bw_string(list).get_string(id));
        for (const char *tag : {"name", "layer", "position.left", "position.top", "mark_if_selected"})
            fields << QLatin1String(tag) + QLatin1Char('=') + object.get_string(QLatin1String(tag));
    }
    return fields;
}

void test_bw_edit_undo::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

void test_bw_edit_undo::retype(QLineEdit *line, const QString &text)
{
    // The screen's panel is clicked where the view shows it, and the keys go
    // to the view, as a person's do; an object's panel takes them itself.
    QGraphicsProxyWidget *holder = line->window()->graphicsProxyWidget();
    QWidget *typed_to = line;
    if (holder && holder->widget() == editor->settings_panel) {
        QGraphicsView *view = editor->layout_view;
        const QPointF at = holder->mapToScene(QPointF(line->mapTo(line->window(), line->rect().center())));
        view->ensureVisible(QRectF(at, QSizeF(1, 1)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(at));
        typed_to = view;
    } else {
        line->setFocus(Qt::MouseFocusReason);
    }
    QVERIFY(line->hasFocus());
    QTest::keyClick(typed_to, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typed_to, text);
}

void test_bw_edit_undo::init()
{
    home = new bw_test::fresh_home;
    home->create_editor_log();
    const QString objects = object_element(shape_id, 2, 40, QStringLiteral("<name>Box</name><layer>1</layer>"))
                            + object_element(button_id, 4, 300,
                                             QStringLiteral("<name>b</name><layer>1</layer><mark_if_selected>100</mark_if_selected>"
                                                            "<mark_if_not_selected>0</mark_if_not_selected>"));
    table = new edit_fixture::table({screen("s1", "c1", "One", screen_fields, objects), screen("s2", "c1", "Two")});
    editor = new bw_edit(nullptr, edit_fixture::spec + more_spec, QString());
    editor->data_path = table->dir.path() + QStringLiteral("/");
    // On a station, where every control of the panel takes edits.
    editor->live = true;
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")},
                       QStringLiteral("<bwid>u1</bwid><first_name>Ann</first_name><last_name>Lee</last_name><username>al</username>"));
    editor->display_versions_and_questions(content("c1", "s1,s2", QStringLiteral("<screen_size>800x600</screen_size>")));
    editor->tree->setCurrentItem(first_item());
    editor->resize(1400, 900);
    editor->show();
    editor->tab_widget->setCurrentWidget(editor->layout_tab);
    QVERIFY(QTest::qWaitForWindowExposed(editor, bw_test::wait_ms));
    // The window takes the keys, its shortcuts among them, as the one the author works in.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor, bw_test::wait_ms));
    QVERIFY(first() && first()->is_selected);
}

void test_bw_edit_undo::cleanup()
{
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete home;
}

bool test_bw_edit_undo::edit(e_edit kind)
{
    switch (kind) {
    case ee_most_selections:
        retype(editor->max_selections_spin->findChild<QLineEdit *>(), QStringLiteral("3"));
        return true;
    case ee_lowest_score:
        retype(editor->min_score_spin->findChild<QLineEdit *>(), QStringLiteral("4"));
        return true;
    case ee_highest_score:
        retype(editor->max_score_spin->findChild<QLineEdit *>(), QStringLiteral("7"));
        return true;
    case ee_limit_kind:
        editor->score_max_type_menu->setCurrentIndex(editor->score_max_type_menu->findData(QStringLiteral("0")));
        return true;
    case ee_screen_kind:
        editor->screen_type_menu->setCurrentIndex(editor->screen_type_menu->findData(QStringLiteral("1")));
        return true;
    case ee_flag:
        QTest::mouseClick(editor->flagged_box, Qt::LeftButton, {}, QPoint(6, editor->flagged_box->height() / 2));
        return true;
    case ee_rename: {
        // Typed into the tree's own editor, ended with Return.
        editor->tree->editItem(first_item(), 0);
        QLineEdit *line = editor->tree->viewport()->findChild<QLineEdit *>();
        if (!line)
            return false;
        retype(line, QStringLiteral("Intro"));
        QTest::keyClick(line, Qt::Key_Return);
        return true;
    }
    case ee_shape_name: {
        bw_object *shape = object(shape_id);
        shape->come_forward();
        if (!shape->edit_shape_item || !shape->edit_shape_item->name_box)
            return false;
        retype(shape->edit_shape_item->name_box, QStringLiteral("Crate"));
        return true;
    }
    case ee_mark: {
        bw_object *button = object(button_id);
        button->come_forward();
        bw_scene_item *item = button->layout_item();
        if (!item || !item->mark_if_selected_box)
            return false;
        retype(item->mark_if_selected_box->findChild<QLineEdit *>(), QStringLiteral("2"));
        return true;
    }
    case ee_layer: {
        bw_object *shape = object(shape_id);
        shape->come_forward();
        bw_scene_item *item = shape->layout_item();
        if (!item || !item->layer_menu || item->layer_menu->count() < 2)
            return false;
        item->layer_menu->setCurrentIndex(item->layer_menu->currentIndex() == 0 ? 1 : 0);
        return true;
    }
    case ee_key_move: {
        object(shape_id)->come_forward();
        editor->layout_view->setFocus();
        press(Qt::Key_Right);
        return true;
    }
    case ee_delete:
        first()->select_items({shape_id});
        return QMetaObject::invokeMethod(editor, "delete_object");
    case ee_create:
        return QMetaObject::invokeMethod(editor, "create_shape");
    }
    return false;
}

QString test_bw_edit_undo::shown(e_edit kind)
{
    switch (kind) {
    case ee_most_selections:
        return editor->max_selections_spin->text();
    case ee_lowest_score:
        return QString::number(editor->min_score_spin->value(), 'f', 2);
    case ee_highest_score:
        return QString::number(editor->max_score_spin->value(), 'f', 2)
               + (editor->max_score_spin->isEnabled() ? QString() : QStringLiteral(" off"));
    case ee_limit_kind:
        return editor->score_max_type_menu->currentText() + (editor->max_score_spin->isEnabled() ? QString() : QStringLiteral(" off"));
    case ee_screen_kind:
        return editor->screen_type_menu->currentText();
    case ee_flag:
        return QString::number(editor->flagged_box->checkState()) + QLatin1Char(' ') + editor->flagged_box->toolTip();
    case ee_rename:
        return first_item() ? first_item()->text(0) : QString();
    case ee_shape_name: {
        bw_object *shape = object(shape_id);
        if (!shape)
            return QString();
        shape->come_forward();
        return shape->edit_shape_item && shape->edit_shape_item->name_box ? shape->edit_shape_item->name_box->text() : QString();
    }
    case ee_mark: {
        bw_object *button = object(button_id);
        if (!button)
            return QString();
        button->come_forward();
        bw_scene_item *item = button->layout_item();
        return item && item->mark_if_selected_box ? item->mark_if_selected_box->text() : QString();
    }
    case ee_layer: {
        bw_object *shape = object(shape_id);
        bw_scene_item *item = shape ? shape->layout_item() : nullptr;
        return item && item->layer_menu ? item->layer_menu->currentText() + QLatin1Char(' ')
                                              + QString::number(item->graphics_item()->zValue())
                                        : QString();
    }
    case ee_key_move: {
        bw_object *shape = object(shape_id);
        bw_scene_item *item = shape ? shape->layout_item() : nullptr;
        return item ? QString::number(item->graphics_item()->scenePos().x()) : QString();
    }
    case ee_delete:
    case ee_create: {
        // The objects standing in the layout, as the author sees them.
        QStringList ids;
        for (const QPointer<bw_object> &ob : first()->objects)
            if (ob && !ob->blocked && ob->layout_item() && ob->layout_item()->graphics_item()->scene() == editor->layout_scene)
                ids << ob->object_id;
        return ids.join(QLatin1Char(' '));
    }
    }
    return QString();
}

void test_bw_edit_undo::every_edit_is_one_step_undone_and_redone_data()
{
    QTest::addColumn<int>("kind");
    // Undone and redone by their buttons, or by their keys where the edit left the focus.
    QTest::addColumn<bool>("keys");
    const QList<std::pair<const char *, e_edit>> edits{
        {"most selections", ee_most_selections}, {"lowest score", ee_lowest_score}, {"highest score", ee_highest_score},
        {"kind of limit", ee_limit_kind},        {"kind of screen", ee_screen_kind}, {"flag", ee_flag},
        {"name in the tree", ee_rename},         {"shape's name", ee_shape_name},   {"mark", ee_mark},
        {"layer", ee_layer},                     {"moved by a key", ee_key_move},   {"deleted", ee_delete},
        {"created", ee_create}};
    for (const auto &[name, kind] : edits)
        QTest::addRow("%s, by the buttons", name) << int(kind) << false;
    // The keys pressed in the very box typed in, or wherever the focus stays.
    for (const auto &[name, kind] : edits)
        if (kind != ee_shape_name && kind != ee_mark)
            QTest::addRow("%s, by the keys", name) << int(kind) << true;
}

void test_bw_edit_undo::every_edit_is_one_step_undone_and_redone()
{
    QFETCH(int, kind);
    QFETCH(bool, keys);
    const e_edit edited = e_edit(kind);
    QPointer<bw_screen> screen = first();
    // A step the author made before, the shape moved down by a key: an
    // undo of the edit takes back the edit and leaves that step.
    object(shape_id)->come_forward();
    editor->layout_view->setFocus();
    press(Qt::Key_Down);
    QTRY_VERIFY(screen->undo_position > 0 && screen->undo_list.last().edit_point);
    first()->select_items({});
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0));
    editor->tree->setCurrentItem(first_item());
    QVERIFY(screen && screen->is_selected);
    const QStringList record_before = as_saved();
    const QString shown_before = shown(edited);
    const int steps_before = screen->undo_position;

    QVERIFY(edit(edited));
    // The step closes as the author's pause or the edit ends it.
    QTRY_VERIFY(screen->undo_position > steps_before && screen->undo_list.last().edit_point);
    const QStringList record_after = as_saved();
    const int steps_after = screen->undo_position;
    const QString shown_after = shown(edited);
    QVERIFY2(record_after != record_before, qPrintable(record_after.join(QLatin1Char(' '))));
    QVERIFY2(shown_after != shown_before, qPrintable(shown_after));

    // The keys are pressed where the edit left the focus: in the box typed in.
    const auto step = [&](bool back) {
        if (keys)
            press(back ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::mouseClick(back ? editor->undo_button : editor->redo_button, Qt::LeftButton);
    };
    step(true);
    // A button's key presses it for a moment first.
    QTRY_COMPARE(screen->undo_position, steps_before);
    QCOMPARE(as_saved(), record_before);
    // An object glides back to where it was.
    QTRY_COMPARE(shown(edited), shown_before);

    step(false);
    QTRY_COMPARE(screen->undo_position, steps_after);
    QCOMPARE(as_saved(), record_after);
    QTRY_COMPARE(shown(edited), shown_after);
    QVERIFY(!editor->redo_button->isEnabled());
}

BW_TEST_MAIN(test_bw_edit_undo)
#include "test_bw_edit_undo.moc"
