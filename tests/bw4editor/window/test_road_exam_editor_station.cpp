#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include "bw_test_main.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/widgets/bw_conflict_note.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_tree_item.h"
#include "core/text/bw_answer_array.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw4editor/window/bw_message.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "bw_test_station.h"
#include "bw_test_x.h"
#include "../exam_editor/edit_fixture.h"

// The exam editor of the real main window against the stand-in station: an
// edit of each kind of field, with a notice, a change of rights, an undo or
// a screen change (its save question answered Yes or No) between it and the
// save, under each of the rights. At the end the station holds what the
// editor shows, field by field, and the edit is there only where the author
// might make it and kept it.
class test_road_exam_editor_station : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void what_the_editor_shows_is_what_the_station_holds_data();
    void what_the_editor_shows_is_what_the_station_holds();
    void a_screen_the_station_refuses_is_named_in_no_list_data();
    void a_screen_the_station_refuses_is_named_in_no_list();
    void a_screen_deleted_before_its_list_is_answered_leaves_the_list();
    void a_waiting_edit_meets_the_station_data();
    void a_waiting_edit_meets_the_station();
    void a_creation_without_its_answer_is_told_and_made_once_data();
    void a_creation_without_its_answer_is_told_and_made_once();
    void a_command_on_several_objects_is_undone_whole_data();
    void a_command_on_several_objects_is_undone_whole();
    void a_save_over_a_change_made_elsewhere_is_told_data();
    void a_save_over_a_change_made_elsewhere_is_told();
    void a_stopped_station_takes_each_edit_once_data();
    void a_stopped_station_takes_each_edit_once();

private:
    std::unique_ptr<bw_test::station> station;
    std::unique_ptr<bw_test::fresh_home> home;
    std::unique_ptr<bw_test::program_folder> program;
    std::unique_ptr<bw_test::question_answerer> answers;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;

    bw_edit *editor() const { return dock->content_page->editor; }
    bool synced_until(const std::function<bool()> &condition);
    // The station and the editor back at the fixture's stored values, rights given.
    bool reset();
    bool choose(const QString &id);
    bw_screen *screen(const QString &id) const;
    QTreeWidgetItem *tree_item(const QString &id) const;
    bw_object *object(const QString &id) const;
    // What the editor shows of the field, read from its control.
    QString shown(const QString &field);
    // The station's value of the field.
    QString held(const QString &field);
    // The field as the editor last heard it from the station.
    QString heard(const QString &field);
    bool set_rights(bool may_change);
    // A notice of the field from the station, heard by the editor.
    bool notice(const QString &field, const QString &value);
    bool type_into(const QString &field, const QString &value);
    QWidget *control(const QString &field);
    // The author's save from the main window, with the content page in focus.
    bool save();
    // The exam found on the content page and shown in the editor, its screens listed.
    bool open_exam();
    // The record the first screen is made of, as the station is given it.
    QString screen_one;
};

namespace {

const int wait_ms = 20000;
const int sync_every_ms = 200;
const QString exam = QStringLiteral("c-pending");
const QString first_screen = QStringLiteral("s-pending-1");
const QString second_screen = QStringLiteral("s-pending-2");
const QString menu = QStringLiteral("bw_object-pending-menu");
const QString shape = QStringLiteral("bw_object-pending-shape");
const QString stored_answers = QStringLiteral("Red<q3m>100<b6w>Blue<q3m>0");

// The fields the cases read, as the records hold them: a screen's field by
// its tag, the exam's by "exam." and its tag.
const QString answers_field = menu + QStringLiteral(".marks_array");
const QString name_field = shape + QStringLiteral(".name");
const QString rename_field = QStringLiteral("screen_id");
const QString type_field = QStringLiteral("screen_type");
const QString lowest_field = QStringLiteral("min_score_limit");
const QString selections_field = QStringLiteral("max_selections");
const QString minutes_field = QStringLiteral("exam.options_and_buttons.time_limit_number");
const QString warning_field = QStringLiteral("exam.options_and_buttons.time_limit_warning");
const QString percent_field = QStringLiteral("exam.options_and_buttons.show_percent_or_score");
const QStringList every_field{answers_field,  name_field,   lowest_field, selections_field,
                               minutes_field, warning_field, rename_field, type_field};

using edit_fixture::object_element;

// The stored value of each field, as every case starts.
const QHash<QString, QString> stored{{answers_field, stored_answers},
                                     {name_field, QStringLiteral("Box")},
                                     {lowest_field, QStringLiteral("1.00")},
                                     {selections_field, QStringLiteral("2")},
                                     {minutes_field, QStringLiteral("20")},
                                     {warning_field, QStringLiteral("5")},
                                     {rename_field, QStringLiteral("One")},
                                     {type_field, QStringLiteral("0")}};

// Numbers compare as numbers: "4" and "4.00" are one limit.
bool same(const QString &a, const QString &b)
{
    bool a_number = false;
    bool b_number = false;
    const double x = a.toDouble(&a_number);
    const double y = b.toDouble(&b_number);
    return a_number && b_number ? qFuzzyCompare(1.0 + x, 1.0 + y) : a == b;
}

// An edit of each kind: the field, the value the edit leaves in it, the
// station's value of it in a notice, another field a notice changes, and
// another the author edits and undoes.
struct s_kind
{
    const char *name;
    QString field;
    QString typed;
    QString noticed;
    QString other;
    QString other_value;
    // The field once the other's notice is heard over the edit: an answer
    // list's other row is a part of the same list.
    QString merged;
    QString undone;
};

const QList<s_kind> &kinds()
{
    static const QList<s_kind> list = {
        {"answer row", answers_field, QStringLiteral("Green<q3m>100<b6w>Blue<q3m>0"),
         QStringLiteral("Rose<q3m>100<b6w>Blue<q3m>0"), answers_field, QStringLiteral("Red<q3m>100<b6w>Navy<q3m>0"),
         QStringLiteral("Green<q3m>100<b6w>Navy<q3m>0"), answers_field},
        {"shape name", name_field, QStringLiteral("Crate"), QStringLiteral("Chest"), selections_field,
         QStringLiteral("3"), QStringLiteral("Crate"), selections_field},
        // The exam's settings heard while a screen is shown.
        {"screen setting", lowest_field, QStringLiteral("4.00"), QStringLiteral("6.00"), warning_field,
         QStringLiteral("7"), QStringLiteral("4.00"), selections_field},
        {"exam setting", minutes_field, QStringLiteral("25"), QStringLiteral("30"), warning_field, QStringLiteral("7"),
         QStringLiteral("25"), selections_field},
    };
    return list;
}

enum e_between { eb_notice_same, eb_notice_other, eb_notice_rights, eb_undo_other, eb_screen_change, eb_answered_no };
const char *const between_names[] = {"a notice of that field", "a notice of another field", "a notice of the rights",
                                     "an undo of another field", "a screen change",
                                     "a screen change, not saved"};

}  // namespace

bool test_road_exam_editor_station::synced_until(const std::function<bool()> &condition)
{
    return bw_test::synced_until([this] { connection->activity_timer_slot(); }, condition, sync_every_ms, wait_ms);
}

bw_screen *test_road_exam_editor_station::screen(const QString &id) const
{
    s_screen_list *next = editor() ? editor()->next_version() : nullptr;
    for (const QPointer<bw_screen> &s : next ? next->screens : QList<QPointer<bw_screen> >())
        if (s && s->screen_bwid == id)
            return s;
    return nullptr;
}

bw_object *test_road_exam_editor_station::object(const QString &id) const
{
    bw_screen *s = screen(first_screen);
    for (const QPointer<bw_object> &ob : s ? s->objects : QList<QPointer<bw_object> >())
        if (ob && ob->object_id == id)
            return ob;
    return nullptr;
}

QTreeWidgetItem *test_road_exam_editor_station::tree_item(const QString &id) const
{
    QTreeWidgetItem *top = editor()->tree ? editor()->tree->topLevelItem(0) : nullptr;
    for (int i = 0; top && i < top->childCount(); ++i)
        if (auto *child = dynamic_cast<bw_tree_item *>(top->child(i)); child && child->id == id)
            return child;
    return nullptr;
}

bool test_road_exam_editor_station::choose(const QString &id)
{
    QTreeWidget *tree = editor()->tree;
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top)
        return false;
    QTreeWidgetItem *item = id == exam ? top : nullptr;
    for (int i = 0; !item && i < top->childCount(); ++i)
        if (auto *child = dynamic_cast<bw_tree_item *>(top->child(i)); child && child->id == id)
            item = child;
    if (!item)
        return false;
    tree->setCurrentItem(item);
    if (id == exam || !screen(id) || !screen(id)->is_selected)
        return tree->currentItem() == item;
    // The menu's marks area shows its rows while it is selected.
    if (id == first_screen) {
        screen(first_screen)->select_items({menu});
        if (bw_object *ob = object(menu); ob && ob->edit_menu_item)
            ob->edit_menu_item->set_selected(true, true);
    }
    return true;
}

QString test_road_exam_editor_station::shown(const QString &field)
{
    if (field.startsWith(QLatin1String("exam."))) {
        if (!choose(exam))
            return QStringLiteral("(no version)");
        const bw_widget &row = field == minutes_field ? editor()->time_limit_number_row : editor()->time_limit_warning_row;
        return row.spin_box ? QString::number(row.spin_box->value()) : QStringLiteral("(no box)");
    }
    // A screen's field shows while its screen is shown in the layout.
    if (!choose(first_screen) || !screen(first_screen)->is_selected)
        return QStringLiteral("(no screen)");
    if (field == answers_field) {
        bw_object *ob = object(menu);
        if (!ob || !ob->edit_menu_item || ob->edit_menu_item->answer_lines.size() < 2)
            return QStringLiteral("(no rows)");
        QList<s_answer_row> rows;
        for (int r = 0; r < 2; ++r)
            rows.append({ob->edit_menu_item->answer_lines.at(r)->text(),
                         QString::number(qRound(ob->edit_menu_item->mark_boxes.at(r)->value() * 100))});
        return bw_answer_array::written(rows);
    }
    if (field == name_field) {
        bw_object *ob = object(shape);
        return ob && ob->edit_shape_item && ob->edit_shape_item->name_box ? ob->edit_shape_item->name_box->text()
                                                                          : QStringLiteral("(no box)");
    }
    if (field == lowest_field)
        return QString::number(editor()->min_score_spin->value(), 'f', 2);
    if (field == rename_field)
        return tree_item(first_screen) ? tree_item(first_screen)->text(0) : QStringLiteral("(no item)");
    if (field == type_field)
        return editor()->screen_type_menu->currentData().toString();
    return QString::number(editor()->max_selections_spin->value());
}

QString test_road_exam_editor_station::held(const QString &field)
{
    if (field.startsWith(QLatin1String("exam.")))
        return bw_string(station->record(QStringLiteral("content_records"), exam)).get_string(field.mid(5));
    return bw_string(station->record(QStringLiteral("content_edit"), first_screen)).get_string(field);
}

QString test_road_exam_editor_station::heard(const QString &field)
{
    if (field.startsWith(QLatin1String("exam.")))
        return dock->content_page->current_record(exam).get_string(field.mid(5));
    const bw_screen *s = screen(first_screen);
    return s ? s->saved_record.get_string(field) : QString();
}

bool test_road_exam_editor_station::set_rights(bool may_change)
{
    if (!station->amend(QStringLiteral("users"), QStringLiteral("u-admin"), QStringLiteral("edit_rs.read_only"),
                        may_change ? QStringLiteral("0") : QStringLiteral("1")))
        return false;
    return synced_until([this, may_change] {
        return dock->own_rights->read_only() != may_change && editor()->read_only != may_change;
    });
}

bool test_road_exam_editor_station::reset()
{
    // Once the station has gone no case can start: each fails at once, not
    // after every wait below.
    if (!station->running())
        return false;
    // A save of the case before has been answered: nothing still on its way
    // changes the station under this case.
    if (!synced_until([this] {
            return connection->pending_requests.isEmpty() && connection->unanswered.isEmpty()
                   && !connection->sync_running;
        }))
        return false;
    // Nor is a notice still on its way: the station's echo of that save,
    // heard after the case below has begun, would meet its edit. Until the
    // editor has heard every field as the station holds it, a value it
    // heard earlier may equal the stored one by chance.
    if (!synced_until([this] {
            for (const QString &field : every_field)
                if (!same(heard(field), held(field)))
                    return false;
            return true;
        }))
        return false;
    if (dock->message_window)
        dock->message_window->hide();
    if (window->message_window)
        window->message_window->hide();
    // A case that failed half way leaves its edits: they go as the author's No
    // to saving them takes them, so the next case starts from the station's.
    if (editor()) {
        editor()->change_queue.clear();
        editor()->wipe_screens({first_screen, second_screen});
    }
    if (!set_rights(true))
        return false;
    // A case that deleted the first screen has it made again, in its place.
    if (station->record(QStringLiteral("content_edit"), first_screen).isEmpty()
        && !station->create(QStringLiteral("content_edit"), screen_one))
        return false;
    const QString listed = first_screen + QLatin1Char(',') + second_screen;
    if (bw_string(station->record(QStringLiteral("content_records"), exam)).get_string(QStringLiteral("screen_list")) != listed
        && !station->amend(QStringLiteral("content_records"), exam, QStringLiteral("screen_list"), listed))
        return false;
    for (const QString &field : every_field) {
        const bool whole = field.startsWith(QLatin1String("exam."));
        if (held(field) != stored.value(field)
            && !station->amend(whole ? QStringLiteral("content_records") : QStringLiteral("content_edit"),
                               whole ? exam : first_screen, whole ? field.mid(5) : field, stored.value(field)))
            return false;
    }
    // The editor has heard every field back, with nothing of its own waiting.
    return synced_until([this] {
        bw_screen *s = screen(first_screen);
        if (!s || !editor()->change_queue.isEmpty() || !dock->content_page->change_queue.isEmpty())
            return false;
        for (const QString &field : every_field)
            if (!same(heard(field), stored.value(field)))
                return false;
        return true;
    });
}

void test_road_exam_editor_station::initTestCase()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    station.reset(new bw_test::station);
    QVERIFY(station->started());
    screen_one = QStringLiteral("<bwid>%1</bwid><content_id>%2</content_id><screen_id>One</screen_id>"
                                "<screen_type>0</screen_type><min_score_limit>1.00</min_score_limit>"
                                "<max_selections>2</max_selections><object_list>%3%4</object_list>")
                     .arg(first_screen, exam,
                          object_element(menu, bwob_menu, 20,
                                         QStringLiteral("<marks_array>%1</marks_array>").arg(stored_answers)),
                          object_element(shape, bwob_shape, 400, QStringLiteral("<name>Box</name>")));
    QVERIFY(station->create(QStringLiteral("content_edit"), screen_one));
    QVERIFY(station->create(QStringLiteral("content_edit"),
                            QStringLiteral("<bwid>%1</bwid><content_id>%2</content_id><screen_id>Two</screen_id>"
                                           "<object_list></object_list>")
                                .arg(second_screen, exam)));
    QVERIFY(station->create(QStringLiteral("content_records"),
                            QStringLiteral("<bwid>%1</bwid><name>Pending exam</name><c_type>1</c_type><status>1</status>"
                                           "<account_id><a>ac-1</a></account_id><screen_list>%2,%3</screen_list>"
                                           "<options_and_buttons><time_limit>1</time_limit>"
                                           "<time_limit_number>20</time_limit_number>"
                                           "<time_limit_warning>5</time_limit_warning></options_and_buttons>")
                                .arg(exam, first_screen, second_screen)));
    home.reset(new bw_test::fresh_home);
    program.reset(new bw_test::program_folder);
    station->write_profile(program->path(), home->data_folder());
    answers.reset(new bw_test::question_answerer(QMessageBox::Yes));
    window.reset(new bw4editor(nullptr, Qt::Window, home->data_folder(), QRect(0, 0, 1600, 1000)));
    window->quit_application = [] {};
    window->resize(1280, 860);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), bw_test::wait_ms));
    dock = window->docks.value(0);
    QVERIFY(dock);
    for (bw_connect *c : window->connections)
        if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
            connection = c;
    QVERIFY(connection);
    QTRY_VERIFY_WITH_TIMEOUT(connection->state == cs_connected && !connection->sync_running && dock->own_rights,
                             wait_ms);
    QVERIFY(open_exam());
    QVERIFY(choose(first_screen));
}

bool test_road_exam_editor_station::open_exam()
{
    // The exam has reached the editor's tables, and the page list offers
    // the content page, before the author chooses it and finds the exam: a
    // page not yet offered cannot be chosen.
    if (!synced_until([this] {
        return !connection->sync_running && connection->content_records
               && !connection->content_records->get_record(exam).isEmpty();
    }))
        return false;
    if (!synced_until([this] {
        if (!dock->content_page || dock->page_stack->currentWidget() != dock->content_page)
            dock->combo_change(QStringLiteral("page_content"));
        if (dock->content_page && dock->content_page->find_record(exam) < 0)
            QMetaObject::invokeMethod(dock->content_page, "find_content_slot");
        return dock->content_page && dock->page_stack->currentWidget() == dock->content_page
               && dock->content_page->find_record(exam) >= 0;
    }))
        return false;
    if (!QMetaObject::invokeMethod(dock->content_page, "view_button_slot", Q_ARG(QString, exam)))
        return false;
    bw_page_content *page = dock->content_page;
    if (!bw_test::wait_until([page] { return page->content_tabs->isTabEnabled(bw_content_page_keys::screens_tab_index); },
                             wait_ms))
        return false;
    page->content_tabs->setCurrentIndex(bw_content_page_keys::screens_tab_index);
    return bw_test::wait_until([this] { return screen(first_screen) && screen(second_screen); }, wait_ms);
}

void test_road_exam_editor_station::cleanupTestCase()
{
    if (window)
        window->close();
    window.reset();
    answers.reset();
    program.reset();
    home.reset();
    station.reset();
}

void test_road_exam_editor_station::what_the_editor_shows_is_what_the_station_holds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("between");
    QTest::addColumn<bool>("may_change");
    for (int k = 0; k < kinds().size(); ++k)
        for (int b = eb_notice_same; b <= eb_answered_no; ++b)
            for (const bool may : {true, false})
                QTest::addRow("%s, %s, %s", kinds().at(k).name, between_names[b], may ? "may change" : "read-only")
                    << k << b << may;
}

bool test_road_exam_editor_station::notice(const QString &field, const QString &value)
{
    const bool whole = field.startsWith(QLatin1String("exam."));
    if (!station->amend(whole ? QStringLiteral("content_records") : QStringLiteral("content_edit"),
                        whole ? exam : first_screen, whole ? field.mid(5) : field, value))
        return false;
    // Heard once the stored record holds it.
    return synced_until([&] {
        bw_screen *s = screen(first_screen);
        return whole ? dock->content_page->current_record(exam).get_string(field.mid(5)) == value
                     : s && s->saved_record.get_string(field) == value;
    });
}

// Types into the field's control as the author does; false when the control
// is not there.
bool test_road_exam_editor_station::type_into(const QString &field, const QString &value)
{
    if (field == answers_field) {
        bw_object *ob = object(menu);
        const QList<s_answer_row> rows = bw_answer_array::all_rows(value);
        if (!ob || !ob->edit_menu_item || ob->edit_menu_item->answer_lines.size() < rows.size())
            return false;
        // Only the rows that differ from what the rows show.
        for (int r = 0; r < rows.size(); ++r) {
            QLineEdit *line = ob->edit_menu_item->answer_lines.at(r);
            if (line->text() == rows.at(r).answer)
                continue;
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, rows.at(r).answer);
        }
        return true;
    }
    if (field == name_field) {
        bw_object *ob = object(shape);
        if (!ob || !ob->edit_shape_item || !ob->edit_shape_item->name_box)
            return false;
        ob->edit_shape_item->name_box->setFocus();
        ob->edit_shape_item->name_box->selectAll();
        QTest::keyClicks(ob->edit_shape_item->name_box, value);
        return true;
    }
    if (field == lowest_field) {
        editor()->min_score_spin->setValue(value.toDouble());
        return true;
    }
    if (field == selections_field) {
        editor()->max_selections_spin->setValue(value.toInt());
        return true;
    }
    if (field == percent_field) {
        QComboBox *menu = editor()->feedback_percent_or_score_row.combo_box;
        if (!menu)
            return false;
        menu->setCurrentIndex(menu->findData(value));
        return true;
    }
    const bw_widget &row = field == minutes_field ? editor()->time_limit_number_row : editor()->time_limit_warning_row;
    if (!row.spin_box)
        return false;
    row.spin_box->setValue(value.toInt());
    return true;
}

QWidget *test_road_exam_editor_station::control(const QString &field)
{
    if (field == answers_field) {
        bw_object *ob = object(menu);
        return ob && ob->edit_menu_item ? ob->edit_menu_item->answer_lines.value(0).data() : nullptr;
    }
    if (field == name_field) {
        bw_object *ob = object(shape);
        return ob && ob->edit_shape_item ? ob->edit_shape_item->name_box.data() : nullptr;
    }
    if (field == lowest_field)
        return editor()->min_score_spin;
    if (field == selections_field)
        return editor()->max_selections_spin;
    return field == minutes_field ? editor()->time_limit_number_row.spin_box : editor()->time_limit_warning_row.spin_box;
}

bool test_road_exam_editor_station::save()
{
    // The message window, once shown, may keep or take back the activation:
    // the author comes back to the main window, into the content page, and
    // saves from there.
    const bool in_page = QTest::qWaitFor(
        [this] {
            if (QApplication::activeWindow() != window.get())
                window->activateWindow();
            else if (window->page_in_focus() != dock->content_page)
                editor()->tree->setFocus();
            return QApplication::activeWindow() == window.get() && window->page_in_focus() == dock->content_page;
        },
        wait_ms);
    return in_page && QMetaObject::invokeMethod(window.get(), "save_slot");
}

void test_road_exam_editor_station::what_the_editor_shows_is_what_the_station_holds()
{
    QFETCH(int, kind);
    QFETCH(int, between);
    QFETCH(bool, may_change);
    const s_kind &c = kinds().at(kind);
    QVERIFY(window);
    QVERIFY(reset());
    if (!may_change)
        QVERIFY(set_rights(false));
    const bool on_exam = c.field.startsWith(QLatin1String("exam."));
    QVERIFY(choose(on_exam ? exam : first_screen));

    // The edit, through its control, as the author makes it. Content that may
    // not be changed has every control closed, and nothing is edited.
    QVERIFY(control(c.field));
    QCOMPARE(control(c.field)->isEnabled() && !editor()->read_only, may_change);
    // A step to undo ends once the typing pauses.
    const auto step_ended = [this] {
        const bw_screen *s = screen(first_screen);
        return s && (s->undo_list.isEmpty() || s->undo_list.last().edit_point);
    };
    if (may_change)
        QVERIFY(type_into(c.field, c.typed));
    QTRY_VERIFY(step_ended());
    // What the field is to show at the save, and another field that must
    // keep the station's value.
    QString expected = may_change ? c.typed : stored.value(c.field);
    QString other = c.other;
    QString other_expected = stored.value(c.other);

    switch (between) {
    case eb_notice_same:
        // The stored record takes the notice; an edit waiting stays over it.
        QVERIFY(notice(c.field, c.noticed));
        if (!may_change)
            expected = c.noticed;
        if (c.other == c.field)
            other_expected = expected;
        break;
    case eb_notice_other:
        QVERIFY(notice(c.other, c.other_value));
        other_expected = c.other_value;
        if (c.other == c.field) {
            expected = may_change ? c.merged : c.other_value;
            other_expected = expected;
        }
        break;
    case eb_notice_rights:
        // Lowered while the edit waits, the edit goes from the queue and
        // the view, and the author reads why; given back, nothing returns.
        QVERIFY(set_rights(!may_change));
        if (may_change) {
            QTRY_VERIFY(dock->message_window && dock->message_window->isVisible());
            expected = stored.value(c.field);
            QVERIFY(editor()->change_queue.isEmpty());
            QVERIFY(dock->content_page->change_queue.isEmpty());
        }
        if (c.other == c.field)
            other_expected = expected;
        break;
    case eb_undo_other: {
        // Another field edited and undone: the edit of the field stays.
        other = c.undone;
        other_expected = stored.value(other);
        QVERIFY(choose(first_screen));
        if (may_change) {
            QString value = QStringLiteral("5");
            if (other == answers_field) {
                QList<s_answer_row> rows = bw_answer_array::all_rows(shown(answers_field));
                rows[1].answer = QStringLiteral("Teal");
                value = bw_answer_array::written(rows);
            }
            QVERIFY(type_into(other, value));
            QTRY_VERIFY(step_ended());
            QCOMPARE(shown(other), value);
        }
        QVERIFY(QMetaObject::invokeMethod(editor(), "undo"));
        if (other == c.field)
            other_expected = expected;
        break;
    }
    case eb_screen_change:
        QVERIFY(choose(second_screen));
        QVERIFY(screen(second_screen)->is_selected);
        if (c.other == c.field)
            other_expected = expected;
        break;
    case eb_answered_no: {
        // Leaving asks whether to save what waits; No sets it aside, and the
        // editor shows the stored record again.
        // The author has the editor ask before it saves.
        QAction *saves_unasked = editor()->auto_save_action;
        QVERIFY(saves_unasked);
        const bool was_unasked = saves_unasked->isChecked();
        const auto put_back = qScopeGuard([saves_unasked, was_unasked] {
            if (saves_unasked && saves_unasked->isChecked() != was_unasked)
                saves_unasked->trigger();
        });
        if (was_unasked)
            saves_unasked->trigger();
        const bw_test::question_answerer no(QMessageBox::No);
        QVERIFY(choose(second_screen));
        QCOMPARE(no.asked.size(), may_change ? 1 : 0);
        // Its title names the program and the station the exam is on.
        if (!no.asked.isEmpty())
            QCOMPARE(no.asked.first().title, QStringLiteral("Brenwick Editor: Stand-in"));
        expected = stored.value(c.field);
        break;
    }
    }

    // What the editor shows at the save is what the save is to send.
    QCOMPARE(shown(c.field), expected);
    QVERIFY(save());
    // The station ends up holding, field by field, what the editor shows,
    // and no field the author did not change is changed.
    QVERIFY2(synced_until([&] { return same(held(c.field), expected); }),
             qPrintable(QStringLiteral("station holds %1, expected %2").arg(held(c.field), expected)));
    QVERIFY(synced_until([this] { return editor()->change_queue.isEmpty() && dock->content_page->change_queue.isEmpty(); }));
    QVERIFY2(same(held(other), other_expected),
             qPrintable(QStringLiteral("%1: held %2, expected %3").arg(other, held(other), other_expected)));
    for (const QString &field : every_field)
        QVERIFY2(same(shown(field), held(field)),
                 qPrintable(QStringLiteral("%1: shown %2, held %3").arg(field, shown(field), held(field))));
}

void test_road_exam_editor_station::a_screen_the_station_refuses_is_named_in_no_list_data()
{
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("a new blank screen") << false;
    QTest::newRow("a duplicate of a screen") << true;
}

// The station refuses to make a screen: no screen list the editor sends names
// it, then or after; the next screen it makes is listed with those it holds.
void test_road_exam_editor_station::a_screen_the_station_refuses_is_named_in_no_list()
{
    QFETCH(bool, duplicate);
    QVERIFY(reset());
    QVERIFY(choose(second_screen));
    QSignalSpy sent(editor(), &bw_edit::call_to_connection_signal);
    const auto created_ids = [&sent] {
        QStringList ids;
        for (const QList<QVariant> &message : std::as_const(sent))
            if (bw_string(message.at(0).toString()).get_string(QStringLiteral("cmd")) == QLatin1String("editor_c_edit_create_screen"))
                ids << bw_string(message.at(0).toString()).get_string(QStringLiteral("bwid"));
        return ids;
    };
    QVERIFY(station->misbehave(QStringLiteral("refuse"), QStringLiteral("editor_c_edit_create_screen")));
    if (duplicate)
        QVERIFY(QMetaObject::invokeMethod(editor(), "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    else
        QVERIFY(QMetaObject::invokeMethod(editor(), "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    // A duplicate sends its screens from the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(created_ids().size(), 1, wait_ms);
    const QString refused = created_ids().first();
    QVERIFY(synced_until([&] { return !station->lines().filter(QStringLiteral("refused editor_c_edit_create_screen")).isEmpty(); }));
    // The next one the station makes.
    QVERIFY(QMetaObject::invokeMethod(editor(), "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QCOMPARE(created_ids().size(), 2);
    const QString made = created_ids().last();
    QVERIFY(synced_until([&] {
        return bw_string(station->record(QStringLiteral("content_records"), exam)).get_string(QStringLiteral("screen_list")).contains(made);
    }));
    const QStringList listed = bw_string(station->record(QStringLiteral("content_records"), exam))
                                   .get_string(QStringLiteral("screen_list"))
                                   .split(QLatin1Char(','));
    QVERIFY2(!listed.contains(refused), qPrintable(listed.join(QLatin1Char(','))));
    for (const QString &id : listed)
        QVERIFY2(!station->record(QStringLiteral("content_edit"), id).isEmpty(), qPrintable(id));
    // No save the station took named it.
    for (const QString &line : station->lines().filter(QStringLiteral("content_change ")))
        QVERIFY(!QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1())).contains(refused));
    // Gone again, for the cases after.
    QVERIFY(choose(made));
    bw_test::question_answerer yes(QMessageBox::Yes);
    QVERIFY(QMetaObject::invokeMethod(editor(), "delete_screen"));
    QVERIFY(save());
    const auto held_list = [&] {
        return bw_string(station->record(QStringLiteral("content_records"), exam)).get_string(QStringLiteral("screen_list"));
    };
    // Should the station end up listing it, which of the saves it took named it, in order.
    const auto saves_naming = [&] {
        QStringList saves;
        for (const QString &line : station->lines().filter(QStringLiteral("content_change ")))
            if (const QString save = QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1()));
                save.contains(made))
                saves << save.left(400);
        return saves.join(QStringLiteral(" | "));
    };
    QVERIFY2(synced_until([&] { return held_list() == first_screen + QLatin1Char(',') + second_screen; }),
             qPrintable(QStringLiteral("station holds %1; %2 screens in the editor, %3 changes waiting, %4 on the "
                                       "content page; saves naming %5: %6")
                            .arg(held_list())
                            .arg(editor()->next_version() ? editor()->next_version()->screens.size() : -1)
                            .arg(editor()->change_queue.size())
                            .arg(dock->content_page->change_queue.size())
                            .arg(made, saves_naming())));
}

// A screen is made and deleted before the editor has heard the station take
// the list that names it: the delete's list goes all the same, once, and the
// station ends holding the list without it, as the editor shows it.
void test_road_exam_editor_station::a_screen_deleted_before_its_list_is_answered_leaves_the_list()
{
    QVERIFY(reset());
    QVERIFY(choose(second_screen));
    const QString listed = first_screen + QLatin1Char(',') + second_screen;
    const auto held_list = [&] {
        return bw_string(station->record(QStringLiteral("content_records"), exam)).get_string(QStringLiteral("screen_list"));
    };
    // The lists of the exam the station took, in order.
    const auto lists_taken = [&] {
        QStringList lists;
        for (const QString &line : station->lines().filter(QStringLiteral("content_change "))) {
            const bw_string save(QString::fromUtf8(QByteArray::fromBase64(line.mid(15).toLatin1())));
            if (save.get_string(QStringLiteral("bwid")) == exam
                && save.text.contains(QLatin1String("<tag>screen_list</tag>")))
                lists << save.get_string(QStringLiteral("screen_list"));
        }
        return lists;
    };
    const qsizetype lists_before = lists_taken().size();
    // The station's answer to the list's save, and every sync and stay-alive
    // that would bring its notice, wait until the author has deleted the screen.
    const auto release = qScopeGuard([this] { QVERIFY(station->release()); });
    for (const QString &command :
         {QStringLiteral("editor_content_change"), QStringLiteral("sync_database"), QStringLiteral("stay_alive")})
        QVERIFY(station->misbehave(QStringLiteral("held"), command, 1000));
    QVERIFY(QMetaObject::invokeMethod(editor(), "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QVERIFY(bw_test::wait_until([&] { return held_list().startsWith(listed + QLatin1Char(',')); }));
    const QString made = held_list().mid(listed.size() + 1);
    // Unheard: the editor's list save still waits for its answer.
    QString sent;
    QVERIFY(dock->content_page->save_answer->sent_value(exam, QStringLiteral("screen_list"), sent));
    QCOMPARE(sent, held_list());
    QVERIFY(choose(made));
    bw_test::question_answerer yes(QMessageBox::Yes);
    QVERIFY(QMetaObject::invokeMethod(editor(), "delete_screen"));
    // The delete's list is on its way at once, whatever the editor hears later.
    QVERIFY(dock->content_page->save_answer->sent_value(exam, QStringLiteral("screen_list"), sent));
    QCOMPARE(sent, listed);
    QVERIFY(station->release());
    QVERIFY2(synced_until([&] {
                 return held_list() == listed && dock->content_page->change_queue.isEmpty()
                        && !dock->content_page->save_answer->waiting()
                        && dock->content_page->current_record(exam).get_string(QStringLiteral("screen_list")) == listed;
             }),
             qPrintable(QStringLiteral("station holds %1; lists taken: %2")
                            .arg(held_list(), lists_taken().mid(lists_before).join(QStringLiteral(" | ")))));
    // Each list went once: the one naming the screen, then the one without it.
    QCOMPARE(lists_taken().mid(lists_before), QStringList({listed + QLatin1Char(',') + made, listed}));
    QCOMPARE(editor()->next_version()->screens.size(), 2);
}

// An edit waiting to be saved meets what comes between it and the save: the
// rename of a screen, and a refused text being corrected in an answer row
// and in a shape's name. What the editor shows is drawn from the stored
// record and the edit through it all; a change of the station's to the same
// field is told where the field stands and the save asks whose value to
// keep; a screen deleted under the edit takes it with it and says so. At
// the end the station holds what the editor shows.
namespace {

struct s_waiting
{
    const char *name;
    QString field;
    QString typed;      // what the author types, refused where it holds "<"
    QString corrected;  // the field's value once a refused text is corrected
    QString noticed;    // another author's value of the same field
};

const QList<s_waiting> &waiting_kinds()
{
    static const QList<s_waiting> list = {
        {"rename", rename_field, QStringLiteral("Renamed"), QStringLiteral("Renamed"), QStringLiteral("Theirs")},
        {"refused answer row", answers_field, QStringLiteral("Gree<"), QStringLiteral("Green<q3m>100<b6w>Blue<q3m>0"),
         QStringLiteral("Rose<q3m>100<b6w>Blue<q3m>0")},
        {"refused shape name", name_field, QStringLiteral("Crate<"), QStringLiteral("Crater"), QStringLiteral("Chest")},
    };
    return list;
}

// With BW_ROAD_PNG_DIR set, the whole screen as it stands, for a look (on X).
void picture(const QString &name)
{
    bw_test::screen_picture(QStringLiteral("exam_editor_") + name);
}

enum e_meets { em_undo_other, em_notice_same, em_notice_other, em_notice_type, em_deleted, em_save_refused };
const char *const meets_names[] = {"an undo of another edit",       "a notice of that field",
                                   "a notice of another field",     "a notice of the screen's type",
                                   "the screen deleted",            "the save refused"};

}  // namespace

void test_road_exam_editor_station::a_waiting_edit_meets_the_station_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("meets");
    QTest::addColumn<bool>("keep_mine");
    for (int k = 0; k < waiting_kinds().size(); ++k)
        for (int m = em_undo_other; m <= em_save_refused; ++m)
            for (const bool mine : {true, false})
                if (mine || m == em_notice_same)
                    QTest::addRow("%s, %s%s", waiting_kinds().at(k).name, meets_names[m],
                                  m != em_notice_same ? "" : mine ? ", theirs replaced" : ", theirs kept")
                        << k << m << mine;
}

void test_road_exam_editor_station::a_waiting_edit_meets_the_station()
{
    QFETCH(int, kind);
    QFETCH(int, meets);
    QFETCH(bool, keep_mine);
    const s_waiting &c = waiting_kinds().at(kind);
    QVERIFY(window);
    QVERIFY(reset());
    QVERIFY(choose(first_screen));
    const bool refused = c.typed.contains(QLatin1Char('<'));
    // The control of the field: its tree item's tree, the first answer row or the name box.
    const auto field = [&]() -> QWidget * {
        if (c.field == rename_field)
            return editor()->tree;
        return control(c.field);
    };
    const auto field_text = [&]() -> QString {
        if (c.field == rename_field)
            return tree_item(first_screen) ? tree_item(first_screen)->text(0) : QString();
        auto *line = qobject_cast<QLineEdit *>(field());
        return line ? line->text() : QString();
    };
    const auto step_ended = [this] {
        const bw_screen *s = screen(first_screen);
        return s && (s->undo_list.isEmpty() || s->undo_list.last().edit_point);
    };

    // The edit, as the author makes it: in the tree, or in the panel of the
    // object clicked.
    if (c.field == rename_field) {
        QVERIFY(tree_item(first_screen));
        tree_item(first_screen)->setText(0, c.typed);
    } else {
        QVERIFY(object(c.field == name_field ? shape : menu));
        object(c.field == name_field ? shape : menu)->come_forward();
        auto *line = qobject_cast<QLineEdit *>(field());
        QVERIFY(line);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, c.typed);
        QVERIFY(bw_refusal::note(line));
    }
    QTRY_VERIFY(step_ended());
    QCOMPARE(field_text(), c.typed);

    QString other;
    QString other_value;
    switch (meets) {
    case em_undo_other:
        editor()->max_selections_spin->setValue(5);
        QVERIFY(QMetaObject::invokeMethod(editor(), "undo"));
        QCOMPARE(editor()->max_selections_spin->value(), 2);
        break;
    case em_notice_same:
        QVERIFY(notice(c.field, c.noticed));
        break;
    case em_notice_other:
        other = lowest_field;
        other_value = QStringLiteral("6.00");
        QVERIFY(notice(other, other_value));
        break;
    case em_notice_type:
        other = type_field;
        other_value = QStringLiteral("2");
        QVERIFY(notice(other, other_value));
        break;
    case em_deleted: {
        const qsizetype changes_before = station->changes(QStringLiteral("content_edit")).size();
        QVERIFY(station->remove(QStringLiteral("content_edit"), first_screen));
        QVERIFY(synced_until([this] { return !screen(first_screen) && !tree_item(first_screen); }));
        // The author reads that the edit went with the screen; it is not sent.
        QTRY_VERIFY(dock->message_window && dock->message_window->isVisible());
        QVERIFY2(dock->message_window->label->text().contains(QStringLiteral("deleted")),
                 qPrintable(dock->message_window->label->text()));
        QVERIFY(editor()->change_queue.isEmpty());
        QVERIFY(save());
        QVERIFY(synced_until([this] { return connection->pending_requests.isEmpty() && connection->unanswered.isEmpty(); }));
        QCOMPARE(station->changes(QStringLiteral("content_edit")).size(), changes_before);
        QVERIFY(station->record(QStringLiteral("content_edit"), first_screen).isEmpty());
        return;
    }
    case em_save_refused:
        break;
    }

    // Whatever came between, the field shows the author's edit, a refused
    // text with its note still, in view.
    QCOMPARE(field_text(), c.typed);
    if (refused) {
        QVERIFY(bw_refusal::note(field()));
        QVERIFY(bw_refusal::note(field())->isVisible());
    }
    if (!other.isEmpty())
        QVERIFY2(same(shown(other), other_value), qPrintable(shown(other)));
    // A change of the same field by another author is told where it stands.
    picture(QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^a-z]+")),
                                                                 QStringLiteral("_")));
    const QLabel *told = bw_conflict_note::note(field());
    QCOMPARE(told != nullptr, meets == em_notice_same);
    if (told) {
        QVERIFY(told->isVisible());
        const QString theirs = c.field == answers_field ? bw_answer_array::all_rows(c.noticed).at(0).answer : c.noticed;
        QVERIFY2(told->text().contains(theirs), qPrintable(told->text()));
    }

    // A refused text is corrected where it stands.
    if (refused) {
        object(c.field == name_field ? shape : menu)->come_forward();
        auto *line = qobject_cast<QLineEdit *>(field());
        QVERIFY(line);
        line->setFocus();
        // Left earlier, the field shows its start: the author goes to its end.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, c.field == answers_field ? QStringLiteral("n") : QStringLiteral("r"));
        QVERIFY(!bw_refusal::note(line));
    }
    QCOMPARE(shown(c.field), c.corrected);

    if (meets == em_save_refused) {
        // Refused, the edit waits in the editor again as it is shown, and
        // the author reads why; the next save sends it.
        QVERIFY(station->misbehave(QStringLiteral("refuse"), QStringLiteral("editor_c_edit_change")));
        QVERIFY(save());
        QVERIFY(synced_until([this] { return !editor()->change_queue.isEmpty(); }));
        QTRY_VERIFY(dock->message_window && dock->message_window->isVisible());
        QVERIFY(same(held(c.field), stored.value(c.field)));
        QCOMPARE(shown(c.field), c.corrected);
    }

    // The save asks whose value a conflict keeps; nothing else asks.
    {
        const bw_test::question_answerer answer(keep_mine ? QMessageBox::Yes : QMessageBox::No);
        QVERIFY(save());
        QCOMPARE(answer.asked.size(), meets == em_notice_same ? 1 : 0);
    }
    const QString expected = keep_mine ? c.corrected : c.noticed;
    QVERIFY2(synced_until([&] { return held(c.field) == expected; }),
             qPrintable(QStringLiteral("station holds %1, expected %2").arg(held(c.field), expected)));
    QVERIFY(synced_until([this] { return editor()->change_queue.isEmpty(); }));
    QVERIFY(!bw_conflict_note::note(field()));
    for (const QString &f : every_field)
        QVERIFY2(same(shown(f), held(f)), qPrintable(QStringLiteral("%1: shown %2, held %3").arg(f, shown(f), held(f))));
}

namespace {

// The roads of the exam editor that ask the station to make a record, each
// for one record here: the roads of several (a duplicate or an import of
// many) send each as these send theirs.
enum e_road { er_blank, er_template, er_duplicate, er_paste, er_import, er_new_version };
const char *const road_names[] = {"a blank screen", "a screen from a template", "a screen duplicated",
                                  "a screen pasted", "a screen imported",        "a new version"};
const QString offered_template = QStringLiteral("Offered template");

}  // namespace

void test_road_exam_editor_station::a_creation_without_its_answer_is_told_and_made_once_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("silent");  // else the station closes the connection before its answer
    for (int road = er_blank; road <= er_new_version; ++road)
        for (const bool silent : {false, true})
            QTest::addRow("%s, %s", road_names[road], silent ? "the station falls silent" : "the connection closes")
                << road << silent;
}

// A road of the exam editor asks the station to make a record, and the
// station makes it: then it closes the connection before its answer, or
// falls silent until the editor gives up on it and the author logs on
// again. The record goes once, and nothing goes again by itself; nothing
// waits on an answer that will not come; the author reads that it may have
// been made; and the screen the station made joins the exam once its record
// comes, in the tree and in the list the station holds, as it would have
// with its answer.
void test_road_exam_editor_station::a_creation_without_its_answer_is_told_and_made_once()
{
    QFETCH(int, road);
    QFETCH(bool, silent);
    QVERIFY(reset());
    QVERIFY(choose(second_screen));
    const bool version = road == er_new_version;
    const QString command = version ? QStringLiteral("editor_c_edit_new_version_settings")
                                    : QStringLiteral("editor_c_edit_create_screen");
    const auto asked = [&] { return station->received().count(command); };
    const qsizetype asked_before = asked();
    const qsizetype lines_before = station->lines().size();
    // The screens the station made on this road.
    const auto made = [&] {
        QStringList ids;
        for (const QString &line : station->lines().mid(lines_before))
            if (line.startsWith(QLatin1String("new_screen ")))
                ids << line.mid(11);
        return ids;
    };
    QStringList told;
    QObject context;
    connect(connection, &bw_connect::warning_message, &context, [&told](const QString &text) { told << text; });
    const bw_dialog_hooks::files_hook old_open = bw_dialog_hooks::open_files;
    const auto hook_back = qScopeGuard([&] { bw_dialog_hooks::open_files = old_open; });
    if (road == er_template && editor()->screen_templates.isEmpty()) {
        QVERIFY(station->create(QStringLiteral("content_edit"),
                                QStringLiteral("<bwid>%1</bwid><content_id>bw_special_template</content_id><screen_id>"
                                               "From template</screen_id><object_list></object_list>")
                                    .arg(offered_template)));
        QVERIFY(synced_until([this] { return !editor()->screen_templates.isEmpty(); }));
    } else if (road == er_paste || road == er_import) {
        // The copy's file is a file of screens as an export writes one.
        editor()->copy_screens({second_screen});
        bw_dialog_hooks::open_files = [](QWidget *, const QString &, const QString &, const QString &, bool) {
            return QStringList{bw_edit::paste_file_path()};
        };
    } else if (version) {
        // A finished build, its pages as the build leaves them.
        s_build &b = editor()->build_state;
        b.work_folder = home->data_folder() + QStringLiteral("/publication/");
        for (const auto &[name, bytes] : {std::pair{"out/index.html", QByteArray("P")},
                                           std::pair{"style/style.txt", QByteArray("<css>x</css>")},
                                           std::pair{"in/screen_0", QByteArray("<bwid>s1</bwid>")}})
            QVERIFY(bw_test::write_file(b.work_folder + QLatin1String(name), bytes));
        b.arriving_names = QStringList{QStringLiteral("/index.html")};
        b.arriving_style = QStringList{QStringLiteral("/style.txt")};
        b.screens_left = 1;
        b.publish_type = ep_publish_version;
        QVERIFY(QDir().mkpath(bw_edit::builds_folder()));
    }

    // Fallen silent, the station takes the request and answers nothing, nor
    // any request behind it, as a station that stopped does. A publication's
    // settings follow its upload, which the station answers first.
    if (silent && !version) {
        // Nothing of the editor's is on its way to be caught in it.
        QVERIFY(bw_test::wait_until([this] {
            return connection->unanswered.isEmpty() && connection->pending_requests.isEmpty();
        }));
        QVERIFY(station->freeze(true));
    } else {
        QVERIFY(station->misbehave(silent ? QStringLiteral("silent") : QStringLiteral("close"), command));
    }
    switch (road) {
    case er_blank:
    case er_template:
        QVERIFY(QMetaObject::invokeMethod(editor(), "create_screen",
                                          Q_ARG(QString, road == er_template ? offered_template : QString()),
                                          Q_ARG(int, 0)));
        break;
    case er_duplicate:
        QVERIFY(QMetaObject::invokeMethod(editor(), "duplicate_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
        break;
    case er_paste: editor()->paste_screens(false); break;
    case er_import: editor()->import_screens(); break;
    case er_new_version:
        QVERIFY(editor()->publish_to_station(bw_string(
            QStringLiteral("<cmd>build_finished</cmd><bw_content_record><pass_rules>R</pass_rules></bw_content_record>"))));
        break;
    }
    if (silent) {
        // Its bytes have left for the station; the connection gives up on
        // it, the station makes what it was asked after all, and the author
        // logs on again.
        if (version) {
            QVERIFY(bw_test::wait_until([&] { return asked() > asked_before; }));
            QVERIFY(station->freeze(true));
        }
        QVERIFY(bw_test::wait_until([&] {
            return connection->socket && connection->socket->bytesToWrite() == 0
                   && std::any_of(connection->unanswered.cbegin(), connection->unanswered.cend(),
                                  [&](const s_sent_request &request) {
                                      return bw_string(request.message).get_string(QStringLiteral("cmd")) == command;
                                  });
        }));
        QVERIFY(bw_test::give_up_on_station(connection));
        QVERIFY(bw_test::wait_until([this] { return dock->pages_kept_after_loss; }));
        QVERIFY(station->freeze(false));
        QVERIFY(bw_test::wait_until([&] { return asked() > asked_before; }));
        dock->connection_button->click();
        QVERIFY(bw_test::wait_until([this] {
            return connection->state == cs_connected && !connection->sync_running && !dock->pages_kept_after_loss;
        }));
        QVERIFY(open_exam());
    }

    // The station made it once; it is where the author sees it, and the
    // list the station holds names it; nothing waits on its answer.
    const auto joined = [&] {
        if (version)
            return true;
        const QStringList ids = made();
        const QString list = bw_string(station->record(QStringLiteral("content_records"), exam))
                                 .get_string(QStringLiteral("screen_list"));
        return ids.size() == 1 && tree_item(ids.first()) && list.split(QLatin1Char(',')).contains(ids.first());
    };
    const auto settled = [&] {
        if (version)
            return !editor()->build_state.upload_handed_on && editor()->build_state.pending_settings_message.isEmpty();
        return editor()->creations_awaited.isEmpty() && !editor()->screen_copy.running
               && !editor()->import_progress_active && dock->content_page->change_queue.isEmpty()
               && !dock->content_page->save_answer->waiting();
    };
    QVERIFY2(synced_until([&] { return asked() == asked_before + 1 && joined() && settled(); }),
             qPrintable(QStringLiteral("made %1; listed %2; %3 awaited")
                            .arg(made().join(QLatin1Char(',')),
                                 bw_string(station->record(QStringLiteral("content_records"), exam))
                                     .get_string(QStringLiteral("screen_list")))
                            .arg(editor()->creations_awaited.size())));
    QVERIFY(!dock->progress_window || !dock->progress_window->isVisible());
    // Nothing goes again while the editor goes on hearing the station.
    for (int i = 0; i < 5; ++i) {
        connection->activity_timer_slot();
        QTest::qWait(sync_every_ms);
    }
    QCOMPARE(asked(), asked_before + 1);
    // The author read that it may have been made, and which.
    const QString may_be_made = connection->label(QStringLiteral("unsure_change_warning"));
    const QString which = connection->label(QStringLiteral("sent_") + command);
    QVERIFY(!may_be_made.isEmpty() && !which.isEmpty());
    QVERIFY2(std::any_of(told.cbegin(), told.cend(),
                         [&](const QString &text) { return text.contains(may_be_made) && text.contains(which); }),
             qPrintable(told.join(QStringLiteral(" | "))));

    // Gone again, for the cases after.
    for (const QString &id : made())
        QVERIFY(station->remove(QStringLiteral("content_edit"), id));
}

// A command on several objects is one step, undone and redone whole, and
// after each save the station holds the objects the layout shows, each
// once, in the screen's order and at its place: a deletion of the first,
// brought back in its place; keys moving both and one of them deleted at
// once, then both undone without a save between; keys moving both and a
// save at once.
void test_road_exam_editor_station::a_command_on_several_objects_is_undone_whole_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("the first deleted, undone and redone") << QStringLiteral("delete");
    QTest::newRow("both moved by keys, one deleted, both undone") << QStringLiteral("keys, delete");
    QTest::newRow("both moved by keys, saved at once") << QStringLiteral("keys, save");
}

void test_road_exam_editor_station::a_command_on_several_objects_is_undone_whole()
{
    QFETCH(QString, road);
    QVERIFY(window);
    QVERIFY(reset());
    QVERIFY(choose(first_screen));
    editor()->tab_widget->setCurrentWidget(editor()->layout_tab);
    bw_screen *s = screen(first_screen);
    QVERIFY(s && s->is_selected);
    // Each object by its id and place, in the screen's order.
    const auto shown_objects = [this] {
        QStringList lines;
        bw_screen *shown = screen(first_screen);
        for (const QPointer<bw_object> &ob : shown ? shown->objects : QList<QPointer<bw_object> >())
            if (ob && ob->layout_item()) {
                const QPointF at = ob->layout_item()->graphics_item()->pos();
                lines << QStringLiteral("%1 at %2,%3").arg(ob->object_id).arg(qRound(at.x())).arg(qRound(at.y()));
            }
        return lines;
    };
    const auto held_objects = [this] {
        const bw_string list(held(QStringLiteral("object_list")));
        QStringList lines;
        long long position = 0;
        for (int n = 0; n < bw_screen::most_objects; ++n) {
            QString id = QString::fromLatin1(bw_screen::object_prefix);
            const bw_string ob(list.get_string_part_tag(position, id));
            if (ob.is_empty())
                break;
            lines << QStringLiteral("%1 at %2,%3")
                         .arg(id)
                         .arg(ob.get_int(QStringLiteral("position.left")))
                         .arg(ob.get_int(QStringLiteral("position.top")));
        }
        return lines;
    };
    const auto settled = [this] {
        bw_screen *shown = screen(first_screen);
        for (const QPointer<bw_object> &ob : shown ? shown->objects : QList<QPointer<bw_object> >())
            if (ob && ob->animation_group && ob->animation_group->state() == QAbstractAnimation::Running)
                return false;
        return true;
    };
    const auto press = [&](const char *button) {
        QVERIFY(QMetaObject::invokeMethod(editor(), button));
        QTRY_VERIFY(settled());
    };
    // Saved, the station ends up holding what the layout shows.
    const auto saved = [&] {
        const QStringList expected = shown_objects();
        return save() && synced_until([&] {
                   return editor()->change_queue.isEmpty() && editor()->awaiting_answer.isEmpty()
                          && connection->pending_requests.isEmpty() && connection->unanswered.isEmpty()
                          && held_objects() == expected;
               });
    };
    const auto keys = [&] {
        s->select_items({menu, shape});
        editor()->layout_view->setFocus();
        editor()->layout_scene->setFocusItem(object(shape)->layout_item()->graphics_item());
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
            QTest::keyClick(editor()->layout_view->viewport(), key);
    };
    const QStringList stored = shown_objects();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(held_objects(), stored);

    if (road == QLatin1String("delete")) {
        s->select_items({menu});
        press("delete_object");
        QCOMPARE(shown_objects(), stored.mid(1));
        QVERIFY2(saved(), qPrintable(held_objects().join(QStringLiteral(" | "))));
        press("undo");
        QCOMPARE(shown_objects(), stored);
        QVERIFY2(saved(), qPrintable(held_objects().join(QStringLiteral(" | "))));
        press("redo");
        QCOMPARE(shown_objects(), stored.mid(1));
        QVERIFY2(saved(), qPrintable(held_objects().join(QStringLiteral(" | "))));
        press("undo");
    } else if (road == QLatin1String("keys, delete")) {
        keys();
        const QStringList moved = shown_objects();
        QVERIFY(moved != stored);
        s->select_items({menu});
        press("delete_object");
        QCOMPARE(shown_objects(), moved.mid(1));
        press("undo");
        QCOMPARE(shown_objects(), moved);
        press("undo");
    } else {
        keys();
        QVERIFY(shown_objects() != stored);
        QVERIFY2(saved(), qPrintable(held_objects().join(QStringLiteral(" | "))));
        press("undo");
    }
    // Back where they were: one undo a command.
    QCOMPARE(shown_objects(), stored);
    QVERIFY2(saved(), qPrintable(held_objects().join(QStringLiteral(" | "))));
}

namespace {

// A field the author saves twice: first with nothing between, then after
// another author's value of it reached the station unheard by this editor.
struct s_overtaking
{
    const char *name;
    QString field;
    QString first;   // the author's first value, saved with nothing between
    QString theirs;  // the other author's value, taken by the station first
    QString second;  // the author's value saved over theirs
    QString told;    // how the message names their value; empty: not named
    QString named;   // how the message names the field; empty: not checked
};

const QString place_field = shape + QStringLiteral(".position");

QString place(int left)
{
    return QStringLiteral("<left>%1</left><top>40</top><width>160</width><height>30</height>").arg(left);
}

const QList<s_overtaking> &overtaking_kinds()
{
    static const QList<s_overtaking> list = {
        {"screen name", rename_field, QStringLiteral("First"), QStringLiteral("Theirs"), QStringLiteral("Second"),
         QStringLiteral("\"Theirs\"")},
        {"shape name", name_field, QStringLiteral("Crate"), QStringLiteral("Chest"), QStringLiteral("Trunk"),
         QStringLiteral("\"Chest\"")},
        {"answer row", answers_field, QStringLiteral("Green<q3m>100<b6w>Blue<q3m>0"),
         QStringLiteral("Rose<q3m>100<b6w>Blue<q3m>0"), QStringLiteral("Lime<q3m>100<b6w>Blue<q3m>0"),
         QStringLiteral("\"Rose\"")},
        // A place in words, never its markup.
        {"shape place", place_field, place(401), place(300), place(402),
         QStringLiteral("\"left 300, top 40, 160 x 30\""), QStringLiteral("place")},
        {"screen setting", lowest_field, QStringLiteral("4.00"), QStringLiteral("6.00"), QStringLiteral("3.00"),
         QStringLiteral("\"6.00\"")},
        // The exam's settings by their labels, a menu's value by its entry.
        {"exam setting", minutes_field, QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("35"),
         QStringLiteral("\"30\""), QStringLiteral("Time limit, minutes allowed")},
        {"exam menu", percent_field, QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"),
         QStringLiteral("\"Answer scores on the left\""), QStringLiteral("Feedback after marking, answer scores")},
    };
    return list;
}

}  // namespace

void test_road_exam_editor_station::a_save_over_a_change_made_elsewhere_is_told_data()
{
    QTest::addColumn<int>("kind");
    for (int k = 0; k < overtaking_kinds().size(); ++k)
        QTest::newRow(overtaking_kinds().at(k).name) << k;
}

// Another author's change of a field reaches the station after this editor
// last heard from it, and the author's save of the same field follows: the
// station takes both, the author's last. The author reads whose value the
// save replaced; a save with nothing between tells nothing.
void test_road_exam_editor_station::a_save_over_a_change_made_elsewhere_is_told()
{
    QFETCH(int, kind);
    const s_overtaking &c = overtaking_kinds().at(kind);
    QVERIFY(window);
    QVERIFY(reset());
    const bool on_exam = c.field.startsWith(QLatin1String("exam."));
    const auto table = [&] { return on_exam ? QStringLiteral("content_records") : QStringLiteral("content_edit"); };
    const auto record = [&] { return on_exam ? exam : first_screen; };
    const auto tag = [&] { return on_exam ? c.field.mid(5) : c.field; };
    // The edit as the author makes it: in the tree, a panel or by keys.
    const auto edit = [&](const QString &value) {
        QVERIFY(choose(on_exam ? exam : first_screen));
        if (c.field == rename_field) {
            QVERIFY(tree_item(first_screen));
            tree_item(first_screen)->setText(0, value);
        } else if (c.field == place_field) {
            editor()->tab_widget->setCurrentWidget(editor()->layout_tab);
            QVERIFY(screen(first_screen) && object(shape) && object(shape)->layout_item());
            screen(first_screen)->select_items({shape});
            editor()->layout_view->setFocus();
            editor()->layout_scene->setFocusItem(object(shape)->layout_item()->graphics_item());
            const int from = int(bw_string(screen(first_screen)->live_record.get_string(c.field)).get_int(QStringLiteral("left")));
            const int to = int(bw_string(value).get_int(QStringLiteral("left")));
            QVERIFY(to > from);
            for (int i = from; i < to; ++i)
                QTest::keyClick(editor()->layout_view->viewport(), Qt::Key_Right);
        } else {
            if (c.field == name_field)
                object(shape)->come_forward();
            QVERIFY(type_into(c.field, value));
        }
        QTRY_VERIFY(screen(first_screen)
                    && (screen(first_screen)->undo_list.isEmpty() || screen(first_screen)->undo_list.last().edit_point));
    };
    const auto told = [&] {
        return dock->message_window && dock->message_window->isVisible() ? dock->message_window->label->text()
                                                                         : QString();
    };
    // A place compares by where it puts the object.
    const auto equal = [&](const QString &a, const QString &b) {
        if (c.field != place_field)
            return same(a, b);
        return bw_string(a).get_int(QStringLiteral("left"), -1) == bw_string(b).get_int(QStringLiteral("left"), -2);
    };
    const auto answered = [&](const QString &value) {
        return synced_until([&] {
            return equal(held(c.field), value) && equal(heard(c.field), value) && editor()->change_queue.isEmpty()
                   && editor()->awaiting_answer.isEmpty() && dock->content_page->change_queue.isEmpty()
                   && connection->pending_requests.isEmpty() && connection->unanswered.isEmpty()
                   && !connection->sync_running;
        });
    };

    // The shape stands where the places below start from.
    if (c.field == place_field && !equal(held(c.field), place(400))) {
        QVERIFY(station->amend(table(), record(), tag(), place(400)));
        QVERIFY(answered(place(400)));
    }

    // Nothing between: nothing to tell.
    edit(c.first);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(save());
    QVERIFY2(answered(c.first), qPrintable(held(c.field)));
    QVERIFY2(!told().contains(QStringLiteral("just before your save")), qPrintable(told()));

    // The other author's value reaches the station, unheard here; the
    // author's edit follows and is saved over it.
    QVERIFY(station->amend(table(), record(), tag(), c.theirs));
    edit(c.second);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(save());
    QVERIFY2(answered(c.second), qPrintable(held(c.field)));
    QTRY_VERIFY2(told().contains(QStringLiteral("just before your save")), qPrintable(told()));
    if (!c.told.isEmpty())
        QVERIFY2(told().contains(c.told), qPrintable(told()));
    if (!c.named.isEmpty())
        QVERIFY2(told().contains(QStringLiteral(", %1: ").arg(c.named)), qPrintable(told()));
    // Neither the record's tag nor a value's markup reaches the author.
    QVERIFY2(!told().contains(tag()) && !told().contains(QLatin1Char('<')), qPrintable(told()));
    // What the message window shows is plain text, naming the record.
    QCOMPARE(dock->message_window->label->textFormat(), Qt::PlainText);
    // A panel's label loses its colon, which the line gives.
    QVERIFY2(!told().contains(QStringLiteral("::")), qPrintable(told()));
    const QString named = on_exam ? QStringLiteral("Pending exam")
                                  : screen(first_screen)->live_record.get_string(rename_field);
    QVERIFY2(told().contains(named), qPrintable(told()));
}

void test_road_exam_editor_station::a_stopped_station_takes_each_edit_once_data()
{
    QTest::addColumn<bool>("saved");  // saved, the station taking it and stopping before its answer
    QTest::newRow("an edit not yet saved") << false;
    QTest::newRow("a save whose answer never came") << true;
}

// The station stops in the middle of an edit of a screen and starts again on
// its port; the author logs on again. The edit reaches the station once: one
// not yet saved is kept and goes after the log-on; one the station took
// without answering is told as one it may hold, and never goes again. The
// editor shows what the station holds.
void test_road_exam_editor_station::a_stopped_station_takes_each_edit_once()
{
    QFETCH(bool, saved);
    QVERIFY(window);
    QVERIFY(reset());
    QVERIFY(choose(first_screen));
    const QString command = QStringLiteral("editor_c_edit_change");
    const qsizetype sent_before = station->received().count(command);
    QStringList told;
    QObject context;
    connect(connection, &bw_connect::warning_message, &context, [&told](const QString &text) { told << text; });
    QVERIFY(type_into(lowest_field, QStringLiteral("4.00")));
    if (saved) {
        QVERIFY(station->misbehave(QStringLiteral("held"), command));
        QVERIFY(save());
        QVERIFY(bw_test::wait_until([&] { return station->received().count(command) == sent_before + 1; }, wait_ms));
        QVERIFY(same(held(lowest_field), QStringLiteral("4.00")));
    }
    QVERIFY(station->command(QStringLiteral("<cmd>stop</cmd>")));
    // Without a save on its way the next request finds the station gone.
    if (!saved)
        connection->activity_timer_slot();
    QVERIFY(bw_test::wait_until([this] { return dock->pages_kept_after_loss; }, wait_ms));
    QVERIFY(same(shown(lowest_field), QStringLiteral("4.00")));
    QVERIFY(station->command(QStringLiteral("<cmd>start</cmd>")));
    QVERIFY(station->release());
    dock->connection_button->click();
    QVERIFY(bw_test::wait_until([this] {
        return connection->state == cs_connected && !connection->sync_running && !dock->pages_kept_after_loss;
    }, wait_ms));
    QVERIFY(open_exam());
    QVERIFY(synced_until([this] {
        return same(held(lowest_field), QStringLiteral("4.00")) && same(heard(lowest_field), QStringLiteral("4.00"))
               && connection->unanswered.isEmpty() && connection->pending_requests.isEmpty();
    }));
    // Nothing goes again while the editor goes on hearing the station.
    for (int i = 0; i < 5; ++i) {
        connection->activity_timer_slot();
        QTest::qWait(sync_every_ms);
    }
    QCOMPARE(station->received().count(command), sent_before + 1);
    QVERIFY(choose(first_screen));
    QVERIFY(same(shown(lowest_field), QStringLiteral("4.00")));
    QVERIFY(editor()->change_queue.isEmpty());
    const QString may_be_held = connection->label(QStringLiteral("unsure_change_warning"));
    QCOMPARE(std::any_of(told.cbegin(), told.cend(), [&](const QString &text) { return text.contains(may_be_held); }),
             saved);
}

BW_TEST_MAIN(test_road_exam_editor_station)
#include "test_road_exam_editor_station.moc"
