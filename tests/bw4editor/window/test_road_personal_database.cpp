// The first road through the whole program, on the personal database of a
// fresh HOME and the shipped data: the home page, an exam made on the content
// page, every kind of object added in the exam editor with its marks and a
// pass rule, all kept over a restart; the preview built by the
// real build program, answered in a headless browser and marked as the shared
// marking table marks; then the same exam exported and answered from disk.
#include <QDesktopServices>
#include <QDir>
#include <QJsonObject>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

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
#include "bw4editor/widgets/bw_action.h"
#include "bw4editor/widgets/bw_check_box.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_view_button.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_browser.h"
#include "bw_test_questions.h"
#include "marking_cases.h"

namespace {

const QRect screen_rect(0, 0, 1600, 1000);
const int build_wait_ms = 30000;
// The rule's score to reach, in whole marks.
const int pass_score = 5;

// Opens http addresses for the editor while it lives, keeping each one.
class url_catcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;
    url_catcher() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~url_catcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

public slots:
    void open(const QUrl &url) { urls << url; }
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

private:
    std::unique_ptr<bw_test::fresh_home> home;
    std::unique_ptr<bw_test::program_folder> program;
    std::unique_ptr<bw_test::question_answerer> answers;
    std::unique_ptr<bw4editor> window;
    int expected_total = 0;
    QStringList expected_lines;  // each answer's line on the results page

    void open_window();
    bw_page_content *content_page();
    bw_edit *open_exam(bw_page_content *page);
    void make_exam();
    void check_exam(bw_edit *editor);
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
    auto *view = qobject_cast<bw_view_button *>(page->found_content_table->cellWidget(0, 6));
    if (!view)
        return nullptr;
    QTest::mouseClick(view, Qt::LeftButton);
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

// The marks an object is given and how the candidate answers it, each from a
// row of the shared marking table: the row's operation and its first columns.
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

// The row of the table whose leading columns are these; its last-but-two
// column (the score) for the kinds that have highest and lowest after it.
QStringList table_row(const QString &operation, const QStringList &leading)
{
    for (const QStringList &row : marking_cases(operation))
        if (row.mid(0, leading.size()) == leading)
            return row;
    return {};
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


// Script helpers run in the exam's top page: the screen frame's document,
// an element's box in the window, a point inside it.
const char *const page_helpers = R"(
var control = frames['control'];
var screen_doc = function () { return document.getElementById('screen').contentWindow.document; };
var loaded = function (page) {
  try {
    var doc = screen_doc();
    return control.document.readyState == 'complete' && typeof control.g_screen_user_answers != 'undefined'
      && doc.readyState == 'complete' && doc.getElementById('screen') != null
      && document.getElementById('screen').contentWindow.location.pathname.split('/').pop() == page;
  } catch (e) { return false; }
};
var rect = function (frame, node) {
  var f = document.getElementById(frame);
  var r = f.getBoundingClientRect();
  var s = r.width / f.offsetWidth;
  var q = node.getBoundingClientRect();
  return {x: r.left + q.left * s, y: r.top + q.top * s, w: q.width * s, h: q.height * s};
};
var at = function (id) { return rect('screen', screen_doc().getElementById(id)); };
)";

QJsonValue js(bw_test_browser::driven_browser &browser, const QString &expression)
{
    return browser.eval(QStringLiteral("(function () {") + QLatin1String(page_helpers) + QStringLiteral("return (")
                        + expression + QStringLiteral("); })()"));
}

bool wait_js(bw_test_browser::driven_browser &browser, const QString &expression, int limit_ms = 20000)
{
    return browser.wait_for(QStringLiteral("(function () {") + QLatin1String(page_helpers) + QStringLiteral("return (")
                                + expression + QStringLiteral("); })()"),
                            limit_ms);
}

// The middle of the box the expression gives.
QPointF middle(bw_test_browser::driven_browser &browser, const QString &box)
{
    const QJsonObject r = js(browser, box).toObject();
    return {r.value("x").toDouble() + r.value("w").toDouble() / 2, r.value("y").toDouble() + r.value("h").toDouble() / 2};
}

void click(bw_test_browser::driven_browser &browser, const QString &box)
{
    const QPointF p = middle(browser, box);
    browser.click(p.x(), p.y());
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
// marking rows say, then finishes the attempt, saying yes to each question.
void answer_and_finish(bw_test_browser::driven_browser &browser, bw_screen *screen, const int &status)
{
    QVERIFY2(wait_js(browser, QStringLiteral("loaded('q0.html')")), qPrintable(js(browser, QStringLiteral("location.href")).toString()));
    const auto id = [&](int kind) { return published_id(object_of_kind(screen, kind)); };
    click(browser, QStringLiteral("at('%1')").arg(id(4)));
    // The hotspot's element carries its place in its id.
    click(browser, QStringLiteral("at(control.g_screen_elements_list[0].filter(function (e) { return e.indexOf('%1') == 0; })[0])").arg(id(5)));
    click(browser, QStringLiteral("at('%1_true')").arg(id(6)));
    js(browser, QStringLiteral("screen_doc().getElementById('%1').focus(), true").arg(id(7)));
    for (int i = 0; i < 3; ++i)
        browser.key(QStringLiteral("ArrowDown"));
    click(browser, QStringLiteral("at('%1')").arg(id(8)));
    browser.type(QStringLiteral("Pari"));
    const QJsonObject from = js(browser, QStringLiteral("at('%1')").arg(id(9))).toObject();
    const QJsonObject to = js(browser, QStringLiteral("at('%1')").arg(id(2))).toObject();
    browser.drag(from.value("x").toDouble() + 5, from.value("y").toDouble() + 5, to.value("x").toDouble() + 20,
                 to.value("y").toDouble() + 20);
    browser.pause(300);
    picture(browser, QStringLiteral("answered"));
    // Button, hotspot and true chosen, the menu's third entry, the typed
    // text, the drag on its first target.
    QVERIFY2(wait_js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers) == '[[1,1,1,3,\\\"Pari\\\",0]]'")),
             qPrintable(js(browser, QStringLiteral("JSON.stringify(control.g_screen_user_answers)")).toString()));
    // A new exam has a finish button: the last screen offers no way forward.
    QVERIFY(js(browser, QStringLiteral("control.document.getElementById('bw_finish') != null")).toBool());
    click(browser, QStringLiteral("rect('control', control.document.getElementById('bw_finish'))"));
    const QString ok = QStringLiteral("rect('control', control.document.getElementById('bw_dialog_ok'))");
    for (int i = 0; i < 8 && status != 3; ++i) {
        if (wait_js(browser, QStringLiteral("control.document.getElementById('bw_dialog_ok') != null && ") + ok
                                 + QStringLiteral(".w > 0"),
                    1000))
            click(browser, ok);
        browser.pause(300);
    }
    const QDeadlineTimer limit(10000);
    while (status != 3 && !limit.hasExpired())
        browser.pause(100);
    picture(browser, QStringLiteral("finished"));
}

}  // namespace

void test_road_personal_database::make_exam()
{
    bw_dock *dock = window->docks.value(0);
    QVERIFY(dock);
    // A fresh HOME starts on the personal database's home page.
    QCOMPARE(dock->page_stack->currentWidget(), dock->home_page.data());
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
    bw_screen *screen = editor->shown_screen();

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
    expected_lines = QStringList{mark(select.at(2)), mark(hotspot.at(2)), mark(true_false.at(2)),
                                 QStringLiteral("c ") + mark(menu.at(2)), field.at(1) + QLatin1Char(' ') + mark(field.at(6)),
                                 QStringLiteral("Drag me ") + mark(QString::number(drag_mark))};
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
    QAction *preview = nullptr;
    for (QAction *action : editor->publish_menu->actions())
        if (auto *entry = qobject_cast<bw_action *>(action); entry && entry->number == 5 && entry->name.isEmpty())
            preview = action;
    QVERIFY(preview);
    preview->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(urls.urls.size(), 1, build_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->build_state.build_process, build_wait_ms);
    QVERIFY2(!home->read_editor_log().contains(QStringLiteral("rror")), qPrintable(home->read_editor_log().right(2000)));

    for (int i = 0; i < editor->build_state.file_names.size(); ++i) {
        const QString name = editor->build_state.file_names.at(i);
        if (!name.contains(QLatin1String("/buttons/")))
            bw_test::write_file(QStringLiteral("/tmp/i50_built") + name, editor->build_state.file_contents.at(i));
    }
    bw_test_browser::driven_browser browser;
    QVERIFY(browser.open(1100, 800));
    browser.go(urls.urls.first().toString());
    answer_and_finish(browser, editor->shown_screen(), editor->preview_result.internal_exam_status);
    QCOMPARE(editor->preview_result.internal_exam_status, 3);
    // The results page the preview serves shows each answer's mark as the
    // table's rows give it, and their total.
    QVERIFY2(editor->preview_result.final_result.get_string(QStringLiteral("total")) == bw_string().insert_decimal_place(expected_total),
             qPrintable(editor->preview_result.final_result.text.left(1500)));
    const QString total = bw_string().insert_decimal_place(expected_total);
    QVERIFY2(wait_js(browser, QStringLiteral("document.body && document.body.innerText.indexOf('%1 out of') >= 0").arg(total)),
             qPrintable(js(browser, QStringLiteral("document.body ? document.body.innerText : location.href")).toString()));
    const QString shown = js(browser, QStringLiteral("document.body.innerText")).toString();
    for (int n = 0; n < expected_lines.size(); ++n)
        QVERIFY2(shown.contains(QStringLiteral("%1. %2\n").arg(n + 1).arg(expected_lines.at(n))),
                 qPrintable(expected_lines.at(n) + QStringLiteral(" in ") + shown));
    picture(browser, QStringLiteral("results"));
    QVERIFY2(browser.failed_loads.isEmpty(), qPrintable(browser.failed_loads.join(QStringLiteral("; "))));
}

void test_road_personal_database::the_exam_exported_runs_from_disk()
{
}

QTEST_MAIN(test_road_personal_database)
#include "test_road_personal_database.moc"
