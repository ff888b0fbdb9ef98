// The first road through the whole program, on the personal database of a
// fresh HOME and the shipped data: the home page, an exam made on the content
// page with a named pass level, every kind of object added in the exam editor
// with its marks and a pass rule giving that level, all kept over a restart; the preview built by the real build
// program, answered in a headless browser and marked as the shared marking
// table marks. The second road: the same exam exported and answered from disk.
#include "bw4editor/widgets/bw_browser.h"
#include <QDir>
#include <QJsonObject>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>
#include "bw_test_main.h"

#include <functional>

#include <memory>

#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_check_box.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_text_edit.h"
#include "bw_test_rows.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_browser.h"
#include "bw_test_questions.h"
#include "marking_cases.h"

namespace {

const QRect screen_rect(0, 0, 1600, 1000);
const int build_wait_ms = 120000;  // a loaded machine builds slowly
// The exam's first pass level, reached by the rule.
const QString pass_description = QStringLiteral("Passed the road");

// The rule's score to reach, in whole marks.
const int pass_score = 5;

// Opens addresses for the editor while it lives, keeping each one.
class url_catcher
{
public:
    QList<QUrl> urls;
    const bw_browser::hook previous = bw_browser::open;
    url_catcher()
    {
        bw_browser::open = [this](const QUrl &url, std::function<void()>) { urls << url; };
    }
    ~url_catcher() { bw_browser::open = previous; }
};

}  // namespace

class test_road_personal_database : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void an_exam_made_kept_previewed_answered_and_marked();
    void the_exam_exported_runs_from_disk();
    void the_first_exam_of_the_readme();

private:
    std::unique_ptr<bw_test::fresh_home> home;
    std::unique_ptr<bw_test::program_folder> program;
    std::unique_ptr<bw_test::question_answerer> answers;
    std::unique_ptr<bw4editor> window;
    int expected_total = 0;
    QStringList expected_lines;  // each answer's line on the results page, up to its mark
    QString out_of;              // the word between an answer's mark and its best
    QStringList tabs_opened;  // the tab each click of the walk opened, before the walk's own tab click

    void open_window();
    void window_picture(const QString &name);
    bw_page_content *content_page();
    bw_edit *open_exam(bw_page_content *page);
    void make_exam();
    void check_exam(bw_edit *editor);
    void readme_exam(const QString &name);
};

void test_road_personal_database::init()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    home.reset(new bw_test::fresh_home);
    home->create_editor_log();
    program.reset(new bw_test::program_folder);
    program->write(QStringLiteral("ports.txt"),
                   QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                       .arg(bw_test::free_port())
                       .arg(bw_test::free_port())
                       .toUtf8());
    answers.reset(new bw_test::question_answerer(QMessageBox::Yes));
}

void test_road_personal_database::cleanup()
{
    window.reset();
    answers.reset();
    program.reset();
    home.reset();
}

void test_road_personal_database::open_window()
{
    window.reset(new bw4editor(nullptr, Qt::Window, home->data_folder(), screen_rect));
    window->quit_application = [] {};
    window->resize(1500, 950);
    window->show();
}

// With BW_ROAD_PNG_DIR set, a picture of the main window as it stands, for a look.
void test_road_personal_database::window_picture(const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_ROAD_PNG_DIR");
    if (folder.isEmpty())
        return;
    QTest::qWait(1500);  // the objects' entry animations have ended
    window->grab().save(folder + QStringLiteral("/window_") + name + QStringLiteral(".png"));
}

bw_page_content *test_road_personal_database::content_page()
{
    bw_dock *dock = window->docks.value(0);
    if (!dock)
        return nullptr;
    const int entry = dock->view_list->findData(QStringLiteral("page_content"));
    if (entry < 0)
        return nullptr;
    dock->view_list->setCurrentIndex(entry);
    return dock->page_stack->currentWidget() == dock->content_page ? dock->content_page.data() : nullptr;
}


// The page's first found record opened on its screens tab, the first screen shown.
bw_edit *test_road_personal_database::open_exam(bw_page_content *page)
{
    page->find_name.line_edit->setText(QStringLiteral("New exam"));
    page->find_content_slot();
    if (page->found_content_table->rowCount() != 1)
        return nullptr;
    if (!bw_test::click_row_button(page->found_content_table, 0, 6))
        return nullptr;
    if (!page->content_tabs->isTabEnabled(3))
        return nullptr;
    page->content_tabs->setCurrentIndex(3);
    bw_edit *editor = page->editor;
    if (!editor->tree || editor->tree->topLevelItemCount() == 0 || editor->tree->topLevelItem(0)->childCount() == 0)
        return nullptr;
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    return editor->shown_screen() ? editor : nullptr;
}

namespace {

// Each kind of object the editor creates: its create slot, its kind number and
// where it is moved, apart from the others so that each can be clicked.
struct s_marked_kind
{
    const char *slot;
    int kind;
    QPoint place;
};

const s_marked_kind every_kind[] = {
    {"create_text_area", 1, {40, 30}},      {"create_select_button", 4, {40, 90}},
    {"create_hotspot_button", 5, {200, 90}}, {"create_true_false_button", 6, {40, 190}},
    {"create_menu", 7, {40, 250}},           {"create_field", 8, {40, 310}},
    {"create_shape", 2, {420, 380}},          {"create_drag", 9, {40, 400}},
    {"create_picture", 3, {420, 90}},        {"create_feedback", 10, {260, 250}},
    {"create_start_button", 11, {620, 520}},
};

// The row of the shared marking table whose leading columns are these (the
// operation left out), or none.
QStringList table_row(const QString &operation, const QStringList &leading)
{
    for (const QStringList &row : marking_cases(operation))
        if (row.mid(0, leading.size()) == leading)
            return row;
    return {};
}

// The publish menu's entry of that number, in the desktop's default browser where it has one.
QAction *publish_entry(bw_edit *editor, int number)
{
    for (QAction *action : editor->publish_menu->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->number == number && entry->name.isEmpty())
            return action;
    return nullptr;
}

bw_object *object_of_kind(bw_screen *screen, int kind)
{
    for (const QPointer<bw_object> &ob : screen->objects)
        if (ob && int(ob->object_type) == kind)
            return ob;
    return nullptr;
}

void set_mark(QDoubleSpinBox *box, int hundredths)
{
    QVERIFY(box);
    box->setValue(hundredths / 100.0);
}

// Types over the answer line as the author does, key by key.
void type_answer(QLineEdit *line, const QString &text)
{
    QVERIFY(line);
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}


// The candidate's browser seen frame by frame: served by the preview, the
// frames share the top page's origin; opened from disk, each page is of an
// origin of its own, so every look goes into the frame's own script world.
QJsonValue in_frame(bw_test_browser::driven_browser &browser, const char *frame, const QString &expression)
{
    return browser.eval_in_frame(QLatin1String(frame), QStringLiteral("(function () { try { return (") + expression
                                                           + QStringLiteral("); } catch (e) { return null; } })()"));
}

bool wait_in_frame(bw_test_browser::driven_browser &browser, const char *frame, const QString &expression,
                   int limit_ms = bw_test_browser::run_limit_ms)
{
    const QDeadlineTimer limit(limit_ms);
    while (!limit.hasExpired()) {
        if (in_frame(browser, frame, expression).toBool())
            return true;
        browser.pause(100);
    }
    qWarning("Waited %d s in the %s frame for %s", limit_ms / 1000, frame, qPrintable(expression));
    return false;
}

// The box in the window of the element the expression gives in the frame.
QRectF box(bw_test_browser::driven_browser &browser, const char *frame, const QString &element)
{
    const QJsonObject f = browser.eval(QStringLiteral("(function () { var f = document.getElementById('%1');"
                                                      " var r = f.getBoundingClientRect();"
                                                      " return {x: r.left, y: r.top, s: r.width / f.offsetWidth}; })()")
                                           .arg(QLatin1String(frame)))
                              .toObject();
    const QJsonObject e = in_frame(browser, frame,
                                   QStringLiteral("(function () { var q = (") + element
                                       + QStringLiteral(").getBoundingClientRect(); return {x: q.left, y: q.top, w: q.width, h: q.height}; })()"))
                              .toObject();
    const double scale = f.value("s").toDouble();
    return QRectF(f.value("x").toDouble() + e.value("x").toDouble() * scale, f.value("y").toDouble() + e.value("y").toDouble() * scale,
                  e.value("w").toDouble() * scale, e.value("h").toDouble() * scale);
}

void click(bw_test_browser::driven_browser &browser, const char *frame, const QString &element)
{
    const QRectF r = box(browser, frame, element);
    QVERIFY2(r.width() > 0, qPrintable(element));
    browser.click(r.center().x(), r.center().y());
}

QString by_id(const QString &id)
{
    return QStringLiteral("document.getElementById('%1')").arg(id);
}

// With BW_ROAD_PNG_DIR set, a picture of the browser as it stands, for a look.
void picture(bw_test_browser::driven_browser &browser, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_ROAD_PNG_DIR");
    if (!folder.isEmpty())
        bw_test::write_file(folder + QStringLiteral("/browser_") + name + QStringLiteral(".png"), browser.screenshot());
}

// The id an object's element has in the built pages.
QString published_id(const bw_object *ob)
{
    return QStringLiteral("bw") + ob->object_id.mid(QStringLiteral("bw_object-").size()).remove(QLatin1Char('-'));
}

// The candidate answers the one screen with the mouse and keys as the
// marking rows say, then finishes the attempt, saying yes to each question,
// until the attempt is ended.
void answer_and_finish(bw_test_browser::driven_browser &browser, bw_screen *screen, const std::function<bool()> &ended)
{
    QVERIFY2(wait_in_frame(browser, "screen", QStringLiteral("location.pathname.split('/').pop() == 'q0.html' && document.readyState == 'complete'"))
                 && wait_in_frame(browser, "control", QStringLiteral("document.readyState == 'complete' && typeof g_screen_user_answers != 'undefined'")),
             qPrintable(browser.eval(QStringLiteral("location.href + ' ' + document.documentElement.outerHTML.slice(0, 2000)")).toString()));
    const auto id = [&](int kind) { return published_id(object_of_kind(screen, kind)); };
    click(browser, "screen", by_id(id(4)));
    // The hotspot's element carries its place in its id.
    click(browser, "screen", QStringLiteral("document.querySelector('[id^=\"%1_\"]:not([id$=\"_tick\"])')").arg(id(5)));
    click(browser, "screen", by_id(id(6) + QStringLiteral("_true")));
    // The closed menu steps through its entries by the arrow key, one entry a press.
    in_frame(browser, "screen", by_id(id(7)) + QStringLiteral(".focus()"));
    QVERIFY(wait_in_frame(browser, "screen", QStringLiteral("document.activeElement.id == '%1'").arg(id(7))));
    for (int entry = 1; entry <= 3; ++entry) {
        browser.key(QStringLiteral("ArrowDown"));
        // Failing, it says where the key went: the focus and the menu's entry in the screen.
        QVERIFY2(wait_in_frame(browser, "control", QStringLiteral("g_screen_user_answers[0][3] == %1").arg(entry)),
                 qPrintable(in_frame(browser, "control", QStringLiteral("JSON.stringify(g_screen_user_answers)")).toString()
                            + QLatin1Char(' ')
                            + in_frame(browser, "screen", QStringLiteral("document.activeElement.id + ' ' + %1.selectedIndex"
                                                                         " + ' ' + document.hasFocus()")
                                                              .arg(by_id(id(7))))
                                  .toString()));
    }
    click(browser, "screen", by_id(id(8)));
    browser.type(QStringLiteral("Pari"));
    const QRectF from = box(browser, "screen", by_id(id(9)));
    const QRectF to = box(browser, "screen", by_id(id(2)));
    browser.drag(from.x() + 5, from.y() + 5, to.x() + 20, to.y() + 20);
    picture(browser, QStringLiteral("answered"));
    // Button, hotspot and true chosen, the menu's third entry, the typed
    // text, the drag on its first target.
    QVERIFY2(wait_in_frame(browser, "control", QStringLiteral("JSON.stringify(g_screen_user_answers) == '[[1,1,1,3,\"Pari\",0]]'")),
             qPrintable(in_frame(browser, "control", QStringLiteral("JSON.stringify(g_screen_user_answers)")).toString()));
    // A new exam has a finish button: the last screen offers no way forward.
    click(browser, "control", by_id(QStringLiteral("bw_finish")));
    bw_test_browser::answer_questions(
        browser, [&](const QString &expression) { return in_frame(browser, "control", expression); },
        [&] { click(browser, "control", by_id(QStringLiteral("bw_dialog_ok"))); }, ended);
    picture(browser, QStringLiteral("finished"));
}

}  // namespace

void test_road_personal_database::make_exam()
{
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    // A fresh HOME starts on the personal database's home page.
    QCOMPARE(dock->page_stack->currentWidget(), dock->home_page.data());
    window_picture(QStringLiteral("home"));
    bw_page_content *page = content_page();
    QVERIFY(page);
    QAction *exam = nullptr;
    for (QAction *action : page->create_button->menu()->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
            exam = action;
    QVERIFY(exam);
    exam->trigger();
    QTRY_COMPARE(page->found_content_table->rowCount(), 1);
    bw_edit *editor = open_exam(page);
    QVERIFY(editor);

    // The exam's first pass category level, named and counted as a pass, on
    // the tab that holds the levels; saved before the screens are made.
    bw_table_widget *levels = page->individual_pass_category.pass_category_table;
    QVERIFY(levels);
    for (int tab = 0; tab < page->content_tabs->count(); ++tab)
        if (page->content_tabs->widget(tab)->isAncestorOf(levels))
            page->content_tabs->setCurrentIndex(tab);
    // The levels are a detail of the record: shown once its details are opened out.
    for (int press = 0; press < 4 && !levels->isVisible() && page->individual_show_button->isEnabled(); ++press)
        page->individual_show_button->click();
    QVERIFY(levels->isVisible());
    QTableWidgetItem *description = levels->item(0, 2);
    QVERIFY(description && (description->flags() & Qt::ItemIsEditable));
    description->setText(pass_description);
    levels->item(0, 0)->setCheckState(Qt::Checked);
    page->ic_result_pass_cat_clicked_slot(0, 0);
    QVERIFY(!page->change_queue.isEmpty());
    page->save_button->click();
    QVERIFY(page->change_queue.isEmpty());
    page->content_tabs->setCurrentIndex(3);
    // The personal database's change reaches the pages as a queued call.
    QTRY_COMPARE(bw_string(editor->content_record.get_string(QStringLiteral("pass_category")))
                     .get_string(QStringLiteral("level_1.result_description")),
                 pass_description);
    bw_screen *screen = editor->shown_screen();
    QVERIFY(screen);

    for (const s_marked_kind &k : every_kind) {
        QVERIFY2(QMetaObject::invokeMethod(editor, k.slot), k.slot);
        bw_object *ob = screen->objects.isEmpty() ? nullptr : screen->objects.last().data();
        QVERIFY2(ob && int(ob->object_type) == k.kind, k.slot);
        const QPoint at(int(ob->record.get_int(QStringLiteral("position.left"))),
                        int(ob->record.get_int(QStringLiteral("position.top"))));
        ob->move_object(k.place.x() - at.x(), k.place.y() - at.y(), true);
        QCOMPARE(ob->record.get_int(QStringLiteral("position.left")), qint64(k.place.x()));
    }
    QCOMPARE(screen->objects.size(), int(std::size(every_kind)));

    // Marks as the table's rows give them; the total is what the table scores.
    const QStringList select = table_row(QStringLiteral("select"), {QStringLiteral("200,0"), QStringLiteral("1")});
    const QStringList hotspot = table_row(QStringLiteral("select"), {QStringLiteral("-50,100"), QStringLiteral("1")});
    const QStringList true_false = table_row(QStringLiteral("true_false"), {QStringLiteral("100,-50,0"), QStringLiteral("1")});
    const QStringList menu = table_row(QStringLiteral("choice"), {QStringLiteral("0,100,50"), QStringLiteral("2")});
    const QStringList field = table_row(QStringLiteral("field"), {QStringLiteral("flexible"), QStringLiteral("Pari")});
    QVERIFY(!select.isEmpty() && !hotspot.isEmpty() && !true_false.isEmpty() && !menu.isEmpty() && !field.isEmpty());
    const int drag_mark = 100;
    const auto mark = [](const QString &hundredths) { return bw_string().insert_decimal_place(hundredths.toLongLong()); };
    // Each answer's line as the Preview tab shows it: the choice, then its
    // mark out of its best.
    const bw_string words(editor->settings.get_string(QStringLiteral("ob_results_text")));
    const QString chosen = words.get_string(QStringLiteral("selected_bold"));
    expected_lines = QStringList{chosen + QStringLiteral(" (") + mark(select.at(2)), chosen + QStringLiteral(" (") + mark(hotspot.at(2)),
                                 words.get_string(QStringLiteral("true_selected_bold")) + QStringLiteral(" (") + mark(true_false.at(2)),
                                 QStringLiteral("c (") + mark(menu.at(2)), field.at(1) + QStringLiteral(" (") + mark(field.at(6)),
                                 QStringLiteral("Drag me (") + mark(QString::number(drag_mark))};
    out_of = words.get_string(QStringLiteral("out_of"));
    expected_total = select.at(2).toInt() + hotspot.at(2).toInt() + true_false.at(2).toInt() + menu.at(2).toInt()
                     + field.at(6).toInt() + drag_mark;

    bw_object *ob = object_of_kind(screen, 4);
    set_mark(ob->edit_button_item->mark_if_selected_box, marking_marks(select.at(0)).at(0));
    set_mark(ob->edit_button_item->mark_if_not_selected_box, marking_marks(select.at(0)).at(1));
    ob = object_of_kind(screen, 5);
    set_mark(ob->edit_hotspot_item->mark_if_selected_box, marking_marks(hotspot.at(0)).at(0));
    set_mark(ob->edit_hotspot_item->mark_if_not_selected_box, marking_marks(hotspot.at(0)).at(1));
    ob = object_of_kind(screen, 6);
    set_mark(ob->edit_true_false_item->mark_if_true_selected_box, marking_marks(true_false.at(0)).at(0));
    set_mark(ob->edit_true_false_item->mark_if_false_selected_box, marking_marks(true_false.at(0)).at(1));
    set_mark(ob->edit_true_false_item->mark_if_not_selected_box, marking_marks(true_false.at(0)).at(2));

    ob = object_of_kind(screen, 7);
    bw_graphics_menu_item *menu_item = ob->edit_menu_item;
    menu_item->create_marks_area();
    const QList<int> menu_marks = marking_marks(menu.at(0));
    for (int r = 0; r < menu_marks.size(); ++r) {
        type_answer(menu_item->answer_lines.value(r), QString(QChar('a' + r)));
        set_mark(menu_item->mark_boxes.value(r), menu_marks.at(r));
    }
    ob = object_of_kind(screen, 8);
    bw_graphics_field_item *field_item = ob->edit_field_item;
    field_item->create_marks_area();
    type_answer(field_item->answer_lines.value(0), field.at(4));
    set_mark(field_item->mark_boxes.value(0), field.at(5).toInt());
    set_mark(field_item->mark_if_not_selected_box, field.at(2).toInt());
    set_mark(field_item->mark_if_unmatched_box, field.at(3).toInt());

    ob = object_of_kind(screen, 9);
    bw_graphics_drag_item *drag_item = ob->edit_drag_item;
    QVERIFY(!drag_item->target_boxes.isEmpty());
    drag_item->target_boxes.first()->setChecked(true);
    set_mark(drag_item->mark_boxes.first(), drag_mark);

    // A pass rule on the score. Categories need a station: on the personal
    // database their table is disabled and the screens' box hidden.
    QVERIFY(!editor->categories_table->isEnabled());
    QVERIFY(!editor->categories_box->isVisible());
    bw_table_widget *rules = editor->rules_table;
    rules->item(0, 1)->setCheckState(Qt::Checked);
    emit rules->cellClicked(0, 1);
    emit rules->cellClicked(0, 2);
    QVERIFY(editor->rule_type_combo.combo);
    editor->rule_type_combo.combo->setCurrentIndex(1);  // score
    emit rules->cellClicked(0, 5);
    QVERIFY(editor->rule_comparison_combo.combo);
    editor->rule_comparison_combo.combo->setCurrentIndex(3);  // at least
    emit rules->cellClicked(0, 6);
    QVERIFY(editor->rule_number_spin.spin);
    editor->rule_number_spin.spin->setValue(pass_score);
    emit rules->cellClicked(0, 7);
    QVERIFY(editor->rule_level_combo.combo);
    const int level = editor->rule_level_combo.combo->findText(pass_description);
    QVERIFY(level > 0);
    editor->rule_level_combo.combo->setCurrentIndex(level);

    window_picture(QStringLiteral("editor"));
    QVERIFY(editor->save_button->isEnabled());
    editor->save_button->click();
    QVERIFY(editor->change_queue.isEmpty());
    QVERIFY(page->change_queue.isEmpty());
}

// What the exam must hold after a restart: each kind with its marks, the
// rule.
void test_road_personal_database::check_exam(bw_edit *editor)
{
    bw_screen *screen = editor->shown_screen();
    QVERIFY(screen);
    QList<int> kinds, wanted;
    for (const QPointer<bw_object> &ob : screen->objects)
        kinds << int(ob->object_type);
    for (const s_marked_kind &k : every_kind)
        wanted << k.kind;
    std::sort(kinds.begin(), kinds.end());
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(kinds, wanted);
    for (const s_marked_kind &k : every_kind)
        QCOMPARE(object_of_kind(screen, k.kind)->record.get_int(QStringLiteral("position.top")), qint64(k.place.y()));
    QCOMPARE(object_of_kind(screen, 4)->record.get_string(QStringLiteral("mark_if_selected")), QStringLiteral("200"));
    QCOMPARE(object_of_kind(screen, 5)->record.get_string(QStringLiteral("mark_if_selected")), QStringLiteral("-50"));
    QCOMPARE(object_of_kind(screen, 6)->record.get_string(QStringLiteral("mark_if_false_selected")), QStringLiteral("-50"));
    QCOMPARE(object_of_kind(screen, 7)->record.get_string(QStringLiteral("marks_array")),
             QStringLiteral("a<q3m>0<b6w>b<q3m>100<b6w>c<q3m>50"));
    QCOMPARE(object_of_kind(screen, 8)->record.get_string(QStringLiteral("marks_array")), QStringLiteral("Paris<q3m>150"));
    QVERIFY(object_of_kind(screen, 9)->record.get_string(QStringLiteral("marks_array"))
                .contains(QStringLiteral("<sid>") + object_of_kind(screen, 2)->object_id + QStringLiteral("</sid><mk>100</mk>")));
    const bw_string rules(editor->content_record.get_string(QStringLiteral("pass_rules")));
    const QString rule = rules.get_string(QStringLiteral("rule_list")).section(QLatin1Char(','), 0, 0);
    QCOMPARE(rules.get_string(rule + QStringLiteral(".rule_type")), QStringLiteral("1"));
    QCOMPARE(rules.get_string(rule + QStringLiteral(".comp")), QStringLiteral("3"));
    QCOMPARE(rules.get_int(rule + QStringLiteral(".num")), qint64(pass_score));
    QCOMPARE(rules.get_string(rule + QStringLiteral(".level")), QStringLiteral("1"));
}

void test_road_personal_database::an_exam_made_kept_previewed_answered_and_marked()
{
    open_window();
    make_exam();
    if (QTest::currentTestFailed())
        return;
    // Closed and started again: everything is there.
    window.reset();
    open_window();
    bw_page_content *page = content_page();
    QVERIFY(page);
    bw_edit *editor = open_exam(page);
    QVERIFY(editor);
    check_exam(editor);
    if (QTest::currentTestFailed())
        return;

    // The preview: the real build program makes the pages and the editor serves them.
    url_catcher urls;
    QAction *preview = publish_entry(editor, 5);
    QVERIFY(preview);
    preview->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, build_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process, build_wait_ms);
    QVERIFY2(!home->read_editor_log().contains(QStringLiteral("rror")), qPrintable(home->read_editor_log().right(2000)));

    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(1100, 800));
    browser.go(urls.urls.first().toString());
    answer_and_finish(browser, editor->shown_screen(), [editor] { return editor->preview_result.internal_exam_status == 3; });
    QCOMPARE(editor->preview_result.internal_exam_status, 3);
    // The results page the preview serves shows each answer's mark as the
    // table's rows give it, and their total.
    QVERIFY2(editor->preview_result.final_result.get_string(QStringLiteral("total")) == bw_string().insert_decimal_place(expected_total),
             qPrintable(editor->preview_result.final_result.text.left(1500)));
    const QString total = bw_string().insert_decimal_place(expected_total);
    QVERIFY2(browser.wait_for(QStringLiteral("document.body != null && document.body.innerText.indexOf('%1 out of') >= 0").arg(total)),
             qPrintable(browser.eval(QStringLiteral("document.body ? document.body.innerText : location.href")).toString()));
    // The answers are read as shown, without the marks that set them apart from the figures.
    const QString shown = browser.eval(QStringLiteral("document.body.innerText.replace(/[\\u2066-\\u2069]/g, '')")).toString();
    for (int n = 0; n < expected_lines.size(); ++n)
        QVERIFY2(shown.contains(QStringLiteral("%1. %2 %3 ").arg(n + 1).arg(expected_lines.at(n), out_of)),
                 qPrintable(expected_lines.at(n) + QStringLiteral(" in ") + shown));
    // The score reaches the rule, so the page names the level it gives.
    QVERIFY2(shown.contains(pass_description), qPrintable(shown));
    picture(browser, QStringLiteral("results"));
    QVERIFY2(browser.failed_loads.filter(QRegularExpression(QStringLiteral("^(?!net::ERR_ABORTED )"))).isEmpty(),
             qPrintable(browser.failed_loads.join(QStringLiteral("; "))));

    // Every page the personal database offers is reached from the view list.
    bw_dock *dock = window->docks.value(0);
    window_picture(QStringLiteral("screens"));
    QVERIFY(dock->view_list->count() >= 2);
    for (int entry = 0; entry < dock->view_list->count(); ++entry) {
        dock->view_list->setCurrentIndex(entry);
        QWidget *shown = dock->page_stack->currentWidget();
        QVERIFY(shown);
        QCOMPARE(shown->objectName(), dock->view_list->itemData(entry).toString());
        window_picture(QStringLiteral("page_%1").arg(shown->objectName()));
    }
}

// The second road: the same exam exported to a folder and opened from disk.
void test_road_personal_database::the_exam_exported_runs_from_disk()
{
    open_window();
    make_exam();
    if (QTest::currentTestFailed())
        return;
    bw_edit *editor = content_page()->editor;
    QTemporaryDir out;
    const QString folder = out.path() + QStringLiteral("/export");
    bw_dialog_hooks::choose_folder = [&](QWidget *, const QString &, const QString &) { return folder; };
    QAction *publish = publish_entry(editor, 7);
    QVERIFY(publish);
    publish->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process, build_wait_ms);
    bw_dialog_hooks::choose_folder = bw_dialog_hooks::standard_folder;
    QVERIFY2(QFile::exists(folder + QStringLiteral("/index.html")), qPrintable(home->read_editor_log().right(2000)));

    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(1100, 800));
    browser.go(QUrl::fromLocalFile(folder + QStringLiteral("/index.html")).toString());
    const QString shown_total = QStringLiteral("document.querySelector('.bw_total') ? document.querySelector('.bw_total').textContent : ''");
    answer_and_finish(browser, editor->shown_screen(),
                      [&] { return !in_frame(browser, "screen", shown_total).toString().isEmpty(); });
    // The page marks the answers itself, as the table's rows do, and shows
    // them as the preview's results page does.
    const QString total = in_frame(browser, "screen", shown_total).toString();
    QVERIFY2(total.contains(QLatin1Char(' ') + bw_string().insert_decimal_place(expected_total) + QLatin1Char(' ') + out_of + QLatin1Char(' ')),
             qPrintable(total));
    const QString shown = in_frame(browser, "screen", QStringLiteral("document.body.innerText.replace(/[\\u2066-\\u2069]/g, '')")).toString();
    for (int n = 0; n < expected_lines.size(); ++n)
        QVERIFY2(shown.contains(QStringLiteral("%1. %2 %3 ").arg(n + 1).arg(expected_lines.at(n), out_of)),
                 qPrintable(expected_lines.at(n) + QStringLiteral(" in ") + shown));
    picture(browser, QStringLiteral("export_results"));
    // A load the page itself replaced by a newer one is no failure.
    const QStringList failed = browser.failed_loads.filter(QRegularExpression(QStringLiteral("^(?!net::ERR_ABORTED )")));
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("; "))));
}

namespace {

// A step that failed ends the walk there.
#define BW_STEP(step) \
    do { \
        step; \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

// The tab of that title clicked on its bar, as the user picks a tab.
void click_tab(QTabWidget *tabs, const QString &title)
{
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == title) {
            QVERIFY2(tabs->isTabEnabled(i), qPrintable(title));
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            QCOMPARE(tabs->currentIndex(), i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("No tab ") + title));
}

QString tab_title(QTabWidget *tabs)
{
    return tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&'));
}

// The cell's tick clicked where the style draws it.
void click_tick(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    QVERIFY(item && (item->flags() & Qt::ItemIsUserCheckable));
    table->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect tick = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    const Qt::CheckState was = item->checkState();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, tick.center());
    QVERIFY(item->checkState() != was);
}

void click_cell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    QVERIFY(item);
    table->scrollToItem(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
}

// A person's double-click: a click, then a second press read as the double-click, and its release.
void double_click(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// A double-click on the cell opens its editor; the text is typed and Return ends it.
void type_in_cell(QTableWidget *table, int row, int column, const QString &text)
{
    QTableWidgetItem *item = table->item(row, column);
    QVERIFY(item);
    table->scrollToItem(item);
    const QPoint at = table->visualItemRect(item).center();
    double_click(table->viewport(), at);
    QLineEdit *line = nullptr;
    for (QLineEdit *open : table->viewport()->findChildren<QLineEdit *>())
        if (open->isVisible())
            line = open;
    QVERIFY(line);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(item->text(), text);  // the delegate commits on its next turn
}

// The open list's entry of that text clicked.
void choose_in_list(QComboBox *combo, const QString &text)
{
    QVERIFY(combo);
    const int entry = combo->findText(text);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    QVERIFY2(entry >= 0, qPrintable(text + QStringLiteral(" among ") + entries.join(QStringLiteral(", "))));
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex index = list->model()->index(entry, combo->modelColumn(), list->rootIndex());
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QCOMPARE(combo->currentIndex(), entry);
}

// The visible button of that text in the widget, clicked.
void click_button(QWidget *within, const QString &text)
{
    for (QPushButton *button : within->findChildren<QPushButton *>())
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text) {
            QVERIFY2(button->isEnabled(), qPrintable(text));
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("No button ") + text));
}

void click_tree_item(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QCOMPARE(tree->currentItem(), item);
}

}  // namespace

// The README's first exam (and the help's walk), word by word through what
// the user clicks: the exam made and opened by its arrow, two pass levels
// named on the Details tab and a rule giving Pass on the Screens tab; the
// question in a text area, a select button for each choice with its words
// in a text area beside it, each button's link icon dragged onto its words,
// the question made the results' title, the screen marked on the Preview tab.
// Previewed with Return pressed at every question, no warning stops it, and
// the browser reaches a scored result with its pass level.
void test_road_personal_database::readme_exam(const QString &name)
{
    QList<bw_question::s_question> asked;
    const bw_question::hook previous = bw_question::ask;
    bw_question::ask = [&asked](const bw_question::s_question &question) {
        asked << question;
        return int(question.default_button != QMessageBox::NoButton ? question.default_button : QMessageBox::Ok);
    };
    const std::unique_ptr<int, std::function<void(int *)>> put_back(new int(0), [previous](int *p) {
        bw_question::ask = previous;
        delete p;
    });
    // 2. Content, Create, Exam; the green arrow of the new exam's row.
    bw_page_content *page = content_page();
    QVERIFY(page);
    // The new exam's row is the one whose record the page did not have.
    const auto records = [page] {
        QStringList ids;
        for (const s_content_record_details &record : page->content_list)
            ids << record.bwid;
        return ids;
    };
    const QStringList before = records();
    for (QAction *action : page->create_button->menu()->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->name == QLatin1String("exam"))
            action->trigger();
    int row = -1;
    QTRY_VERIFY([&] {
        for (int r = 0; r < page->found_content_model->rowCount(); ++r)
            if (!page->found_content_model->bwid(r).isEmpty() && !before.contains(page->found_content_model->bwid(r)))
                row = r;
        return row >= 0;
    }());
    QCOMPARE(records().size(), before.size() + 1);
    // Named as the README says: "New exam", then "New exam 2", "New exam 3".
    const QHash<QString, QString> readme_names = {{QStringLiteral("first"), QStringLiteral("New exam")},
                                                  {QStringLiteral("second"), QStringLiteral("New exam 2")},
                                                  {QStringLiteral("third"), QStringLiteral("New exam 3")}};
    for (const s_content_record_details &record : page->content_list)
        if (record.bwid == page->found_content_model->bwid(row))
            QCOMPARE(record.name, readme_names.value(name));
    QVERIFY(bw_test::click_row_button(page->found_content_table, row, 6));
    const QString details = page->content_tabs->tabText(bw_content_page_keys::view_tab_index).remove(QLatin1Char('&'));
    tabs_opened << tab_title(page->content_tabs);
    if (tab_title(page->content_tabs) != details)
        BW_STEP(click_tab(page->content_tabs, details));

    // 3. "+" until the Pass categories table shows; Level 1 Fail, unticked;
    // Level 2 Pass, ticked as a pass; Save.
    bw_table_widget *levels = page->individual_pass_category.pass_category_table;
    QVERIFY(levels);
    for (int press = 0; press < 2 && !levels->isVisible(); ++press)
        QTest::mouseClick(page->individual_show_button, Qt::LeftButton);
    QVERIFY(levels->isVisible());
    BW_STEP(type_in_cell(levels, 0, 2, QStringLiteral("Fail")));
    BW_STEP(click_tick(levels, 1, 0));
    BW_STEP(type_in_cell(levels, 1, 2, QStringLiteral("Pass")));
    BW_STEP(click_button(page->content_tabs->currentWidget(), QStringLiteral("Save")));
    QVERIFY(page->change_queue.isEmpty());
    // The personal database's change reaches the exam's editor as a queued call.
    QTRY_COMPARE(bw_string(page->editor->content_record.get_string(QStringLiteral("pass_category")))
                     .get_string(QStringLiteral("level_2.result_description")),
                 QStringLiteral("Pass"));
    const bw_string saved_levels(page->editor->content_record.get_string(QStringLiteral("pass_category")));
    QCOMPARE(saved_levels.get_int(QStringLiteral("level_1.pass")), 0);
    QCOMPARE(saved_levels.get_int(QStringLiteral("level_2.pass")), 1);

    // 4. Screens; Next version; on Settings the rule: at least 50, Pass; Save.
    BW_STEP(click_tab(page->content_tabs, page->content_tabs->tabText(bw_content_page_keys::screens_tab_index).remove(QLatin1Char('&'))));
    bw_edit *editor = page->editor;
    QVERIFY(editor && editor->tree && editor->tree->topLevelItemCount() == 1);
    QTreeWidgetItem *version = editor->tree->topLevelItem(0);
    QCOMPARE(version->text(0), QStringLiteral("Next version"));
    QVERIFY(version->childCount() == 1 && version->child(0)->text(0).startsWith(QLatin1String("001")));
    BW_STEP(click_tree_item(editor->tree, version));
    QCOMPARE(tab_title(editor->tab_widget), QStringLiteral("Settings"));
    bw_table_widget *rules = editor->rules_table;
    QVERIFY(rules && rules->isVisible());
    BW_STEP(click_tick(rules, 0, 1));
    BW_STEP(click_cell(rules, 0, 5));
    BW_STEP(choose_in_list(editor->rule_comparison_combo.combo, QStringLiteral("at least")));
    BW_STEP(click_cell(rules, 0, 6));
    QSpinBox *number = editor->rule_number_spin.spin;
    QVERIFY(number);
    QLineEdit *typed = number->findChild<QLineEdit *>();
    QVERIFY(typed);
    QTest::mouseClick(typed, Qt::LeftButton, {}, typed->rect().center());
    QTest::keyClicks(typed, QStringLiteral("50"));
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(number->value(), 50);
    BW_STEP(click_cell(rules, 0, 7));
    BW_STEP(choose_in_list(editor->rule_level_combo.combo, QStringLiteral("Pass")));
    QTest::mouseClick(editor->save_button, Qt::LeftButton);
    QTRY_VERIFY(page->change_queue.isEmpty() && editor->change_queue.isEmpty());
    {
        const bw_string kept(editor->content_record.get_string(QStringLiteral("pass_rules")));
        const QString rule = kept.get_string(QStringLiteral("rule_list")).section(QLatin1Char(','), 0, 0);
        QCOMPARE(kept.get_int(rule + QStringLiteral(".num")), qint64(50));
        QCOMPARE(kept.get_string(rule + QStringLiteral(".level")), QStringLiteral("2"));
    }

    // 5. "001", on Layout; the question, two choices with their words.
    BW_STEP(click_tree_item(editor->tree, version->child(0)));
    tabs_opened << tab_title(editor->tab_widget);
    if (tab_title(editor->tab_widget) != QLatin1String("Layout"))
        BW_STEP(click_tab(editor->tab_widget, QStringLiteral("Layout")));
    bw_screen *screen = editor->shown_screen();
    QVERIFY(screen);
    const auto create = [&](const char *slot, const QPoint &at) -> bw_object * {
        if (!QMetaObject::invokeMethod(editor, slot))
            return nullptr;
        bw_object *made = screen->objects.isEmpty() ? nullptr : screen->objects.last().data();
        if (made)
            made->move_object(at.x() - int(made->record.get_int(QStringLiteral("position.left"))),
                              at.y() - int(made->record.get_int(QStringLiteral("position.top"))), true);
        return made;
    };
    // Each choice's words beside its button, past the dashed box at the button's side.
    bw_object *question = create("create_text_area", {40, 20});
    bw_object *right = create("create_select_button", {40, 220});
    bw_object *right_words = create("create_text_area", {300, 220});
    bw_object *wrong = create("create_select_button", {40, 420});
    bw_object *wrong_words = create("create_text_area", {300, 420});
    QVERIFY(question && right && right_words && wrong && wrong_words);
    // Each comes to its place (they enter the screen drawn larger), apart, as a person lays them out.
    const QList<bw_object *> laid{question, right, right_words, wrong, wrong_words};
    const auto placed = [](bw_object *one) {
        return one->get_rect().topLeft() == QPoint(int(one->record.get_int(QStringLiteral("position.left"))),
                                                   int(one->record.get_int(QStringLiteral("position.top"))));
    };
    QTRY_VERIFY(std::all_of(laid.begin(), laid.end(), placed));
    for (bw_object *one : laid)
        for (bw_object *other : laid)
            QVERIFY(one == other || !one->get_rect().intersects(other->get_rect()));
    // The dashed box where a button's mark shows once marked covers no words.
    const auto dashed_box = [](bw_object *button) {
        bw_scene_item *item = button->layout_item();
        for (QGraphicsItem *child : item ? item->graphics_item()->childItems() : QList<QGraphicsItem *>())
            if (child->data(bw_score_space::item_data).toBool())
                return child->sceneBoundingRect();
        return QRectF();
    };
    for (bw_object *button : {right, wrong}) {
        QTRY_VERIFY(!dashed_box(button).isEmpty());
        for (bw_object *words : {question, right_words, wrong_words})
            QVERIFY(!dashed_box(button).intersects(QRectF(words->get_rect())));
    }
    // Each text area double-clicked, its words typed over the first ones, a click beside it to finish.
    QGraphicsView *view = editor->layout_view;
    QVERIFY(view && view->isVisible());
    for (const auto &[area, words] : {std::pair{question, QStringLiteral("What is 2 + 2?")}, std::pair{right_words, QStringLiteral("Four")},
                                      std::pair{wrong_words, QStringLiteral("Five")}}) {
        double_click(view->viewport(), view->mapFromScene(area->get_rect().center()));
        bw_graphics_text_item *item = area->edit_text_item;
        QVERIFY(item && item->editor);
        QTest::keyClick(item->editor.data(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(item->editor.data(), words);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(650, 150)));
        QTRY_VERIFY(!item->editor);
        QVERIFY2(item->bwml_text.contains(words), qPrintable(item->bwml_text));
    }
    // The right choice keeps its 1.00; the wrong one is given 0.
    QCOMPARE(right->record.get_int(QStringLiteral("mark_if_selected")), qint64(100));
    BW_STEP(set_mark(wrong->edit_button_item->mark_if_selected_box, 0));

    // Show text links and Show advanced controls ticked, as they stay once ticked; with
    // nothing selected, each button's icon is dragged onto its words.
    for (QAction *tick : {editor->text_links_action.data(), editor->advanced_controls_action.data()}) {
        QVERIFY(tick);
        QCOMPARE(tick->isChecked(), name != QLatin1String("first"));
        if (!tick->isChecked())
            tick->trigger();
    }
    screen->select_items({});
    for (const auto &pair : {std::pair{right, right_words}, std::pair{wrong, wrong_words}}) {
        bw_text_link *icon = pair.first->edit_button_item->text_link;
        QVERIFY(icon && icon->isVisible());
        // Once the objects have come to their places, the icon is where a click finds it.
        QTRY_VERIFY(view->itemAt(view->mapFromScene(icon->sceneBoundingRect().center())) == icon);
        const QPoint from = view->mapFromScene(icon->sceneBoundingRect().center());
        const QPoint to = view->mapFromScene(pair.second->get_rect().center());
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, view->viewport()->mapToGlobal(from + (to - from) * step / 4),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &move);
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(pair.first->record.get_string(QStringLiteral("text_link")), pair.second->object_id);
    }
    // Show advanced controls; the question's place in the results text: Position 1.
    QComboBox *place = question->edit_text_item->results_text_menu;
    QVERIFY(place);
    QVERIFY2(place->itemText(1).endsWith(QLatin1String(" 1")), qPrintable(place->itemText(1)));
    place->setCurrentIndex(1);
    QCOMPARE(screen->results_text_order.value(0), question->object_id);
    // The Preview tab marks the screen; Save.
    BW_STEP(click_tab(editor->tab_widget, QStringLiteral("Preview")));
    QTest::mouseClick(editor->mark_button, Qt::LeftButton);
    QTRY_VERIFY(!editor->results_view->toPlainText().trimmed().isEmpty());
    QTest::mouseClick(editor->save_button, Qt::LeftButton);
    QTRY_VERIFY(page->change_queue.isEmpty() && editor->change_queue.isEmpty());
    window_picture(name);

    // 6. Publish, Preview exam in the web browser: Return at every question.
    url_catcher urls;
    QAction *preview = publish_entry(editor, 5);
    QVERIFY(preview);
    asked.clear();
    preview->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(urls.urls.size() == 1 || !editor->build_state.progress_dialog, build_wait_ms);
    const QString anyway = editor->settings.get_string(QStringLiteral("publish.warning"));
    for (const bw_question::s_question &question_asked : std::as_const(asked))
        QVERIFY2(!question_asked.text.contains(anyway), qPrintable(question_asked.text));
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, build_wait_ms);

    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(1100, 800));
    browser.go(urls.urls.first().toString());
    QVERIFY(wait_in_frame(browser, "screen", QStringLiteral("location.pathname.split('/').pop() == 'q0.html' && document.readyState == 'complete'")));
    QVERIFY(wait_in_frame(browser, "control", QStringLiteral("document.readyState == 'complete' && typeof g_screen_user_answers != 'undefined'")));
    click(browser, "screen", by_id(published_id(right)));
    QVERIFY(wait_in_frame(browser, "control", QStringLiteral("JSON.stringify(g_screen_user_answers) == '[[1,0]]'")));
    const auto ended = [editor] { return editor->preview_result.internal_exam_status == 3; };
    click(browser, "control", by_id(QStringLiteral("bw_finish")));
    for (int i = 0; i < 8 && !ended(); ++i) {
        if (wait_in_frame(browser, "control", by_id(QStringLiteral("bw_dialog_ok")) + QStringLiteral(".offsetWidth > 0"), 1000))
            click(browser, "control", by_id(QStringLiteral("bw_dialog_ok")));
        browser.pause(300);
    }
    QTRY_VERIFY(ended());
    QCOMPARE(editor->preview_result.final_result.get_string(QStringLiteral("total")), QStringLiteral("1.00"));
    // The whole mark reaches the rule's 50: the page names the level it gives.
    QVERIFY2(browser.wait_for(QStringLiteral("document.body != null && document.body.innerText.indexOf('1.00 out of 1.00') >= 0")),
             qPrintable(browser.eval(QStringLiteral("document.body ? document.body.innerText : location.href")).toString()));
    // Read as shown, without the marks that set the author's words apart from the figures.
    const QString shown = browser.eval(QStringLiteral("document.body.innerText.replace(/[\\u2066-\\u2069]/g, '')")).toString();
    // Each answer as the Preview tab shows it: whether chosen, its mark out of its best.
    const bw_string words(editor->settings.get_string(QStringLiteral("ob_results_text")));
    const QString out_of = words.get_string(QStringLiteral("out_of"));
    for (const QString &line : {QStringLiteral("\nPass\n"), QStringLiteral("\nWhat is 2 + 2?\n"),
                                QStringLiteral("\n1. Four ") + words.get_string(QStringLiteral("selected_bold")) + QStringLiteral(" (1.00 ")
                                    + out_of + QStringLiteral(" 1.00)\n"),
                                QStringLiteral("\n2. Five ") + words.get_string(QStringLiteral("not_selected_italic")) + QStringLiteral(" (0.00 ")
                                    + out_of + QStringLiteral(" 0.00)\n")})
        QVERIFY2(shown.contains(line), qPrintable(line + QStringLiteral(" in ") + shown));
    QVERIFY2(!shown.contains(QStringLiteral("Fail")), qPrintable(shown));
    picture(browser, name + QStringLiteral("_exam_results"));
}

// The README's first exam made three times on one profile: twice in one
// window, then once more after the window was closed and opened again, as on
// the user's next day. Each later exam finds the tabs used last.
void test_road_personal_database::the_first_exam_of_the_readme()
{
    open_window();
    BW_STEP(readme_exam(QStringLiteral("first")));
    BW_STEP(readme_exam(QStringLiteral("second")));
    // Closed as the user closes it, which keeps the tabs used last.
    bool quit = false;
    window->quit_application = [&quit] { quit = true; };
    window->close();
    QTRY_VERIFY(quit);
    window.reset();
    open_window();
    BW_STEP(readme_exam(QStringLiteral("third")));
    // As the README warns: later, the arrow and "001" open the tabs used last.
    QCOMPARE(tabs_opened, QStringList({QStringLiteral("Details"), QStringLiteral("Layout"), QStringLiteral("Screens"),
                                       QStringLiteral("Preview"), QStringLiteral("Screens"), QStringLiteral("Preview")}));
}

BW_TEST_MAIN(test_road_personal_database)
#include "test_road_personal_database.moc"
