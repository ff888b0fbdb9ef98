#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_conflict_note.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_picture_item.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "edit_fixture.h"
#include "core/text/bw_answer_array.h"
#include "core/text/bw_request_answer.h"

// What the editor shows of a screen is its stored record with the author's
// pending edits laid over it, whatever comes between the edit and the save:
// a notice, an undo, a screen change, a change of rights.
class test_bw_edit_pending : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void a_repeated_create_adds_no_second_screen_data();
    void a_repeated_create_adds_no_second_screen();
    void each_panel_edit_is_a_step_and_the_panel_follows_undo();
    void an_undo_keeps_a_refused_answer_in_another_row_data();
    void an_undo_keeps_a_refused_answer_in_another_row();
    void leaving_a_screen_keeps_a_refused_text_data();
    void leaving_a_screen_keeps_a_refused_text();
    void a_notice_keeps_a_pending_edit_in_view_data();
    void a_notice_keeps_a_pending_edit_in_view();
    void the_conflict_question_quotes_names_and_values_as_they_are_data();
    void the_conflict_question_quotes_names_and_values_as_they_are();
    void a_place_in_conflict_is_asked_in_words();
    void each_object_field_in_conflict_is_asked_in_words_data();
    void each_object_field_in_conflict_is_asked_in_words();
    void each_field_in_conflict_is_told_where_it_stands_data();
    void each_field_in_conflict_is_told_where_it_stands();
    void an_objects_conflicts_are_told_in_one_note_data();
    void an_objects_conflicts_are_told_in_one_note();
    void the_station_answers_a_save_by_its_notice_or_a_refusal_data();
    void the_station_answers_a_save_by_its_notice_or_a_refusal();
    void a_screen_deleted_under_an_edit_is_told_data();
    void a_screen_deleted_under_an_edit_is_told();
    void a_screen_made_here_is_no_deletion_before_a_list_names_it();
    void screen_names_are_unique_among_every_name_known_data();
    void screen_names_are_unique_among_every_name_known();
    void content_that_may_not_be_changed_is_read_only_in_every_control();
    void the_screens_drawn_anew_show_the_waiting_edits();

private:
    bw_test::fresh_home *home = nullptr;
    edit_fixture::table *table = nullptr;
    bw_edit *editor = nullptr;
    bw_screen *screen(const QString &id) const;
    bw_object *object(const QString &id) const;
    bool choose(const QString &id);
    QLineEdit *answer_line(int row) const;
    QLineEdit *name_box() const;
    void edit_field(const QString &tag);
    void move_by_key(bw_object *moved, Qt::Key key);
    const QLabel *note_at(const QString &place, const QString &tag) const;
};

namespace {

const QString menu = QStringLiteral("bw_object-menu");
const QString shape = QStringLiteral("bw_object-shape");
const QString picture = QStringLiteral("bw_object-picture");
const QString field_answer = QStringLiteral("bw_object-field");
const QString feedback = QStringLiteral("bw_object-feedback");
const QString drag = QStringLiteral("bw_object-drag");

QString built_specification()
{
    QFile file(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return bw_test::decipher(file.readAll());
}

using edit_fixture::object_element;

const QString first_screen =
    edit_fixture::screen(QStringLiteral("s1"), QStringLiteral("c1"), QStringLiteral("One"),
                         QStringLiteral("<min_score_limit>1.00</min_score_limit><max_score_limit>3.00</max_score_limit>"
                                        "<score_max_type>1</score_max_type><flagged_by>Bo</flagged_by>"),
                         object_element(menu, bwob_menu, 20,
                                        QStringLiteral("<marks_array>Red<q3m>100<b6w>Blue<q3m>0</marks_array>"))
                             + object_element(shape, bwob_shape, 400, QStringLiteral("<name>Box</name>"))
                             + object_element(picture, bwob_picture, 700, QStringLiteral("<style>0</style>"))
                             + object_element(field_answer, bwob_field, 200, QStringLiteral("<field_type>0</field_type>"))
                             + object_element(feedback, bwob_feedback, 900,
                                              QStringLiteral("<display_link_0>%1</display_link_0>").arg(picture))
                             + object_element(drag, bwob_drag, 1100,
                                              QStringLiteral("<marks_array><sid>%1</sid><mk>100</mk><tg>2</tg></marks_array>")
                                                  .arg(shape)));

QString notice(const QString &bwid, const QString &tag, const QString &value)
{
    bw_string data;
    data.set(tag, value);
    return QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed><data_changed>%3</data_changed>")
        .arg(bwid, tag, data.text);
}

QString queued(const bw_edit &editor, const QString &bwid, const QString &tag)
{
    QString value;
    return bw_change_queue::queued_value(editor.change_queue, bwid, tag, value) ? value : QStringLiteral("(none)");
}

// What of a field's record a text shows, which it never should: markup, a
// picture's key, an object's id, a tag (one of more than one word, which no
// caption is); empty when none.
QString raw_word(const QString &text, const QString &tag)
{
    const QString field = tag.section(QLatin1Char('.'), 1);
    const QString tag_word = field.isEmpty() ? tag : field;
    for (const QString &raw : {QStringLiteral("<"), QStringLiteral("bwpicture"), QStringLiteral("bw_object"),
                               QStringLiteral("text_link"), QStringLiteral("cf0"),
                               tag_word.contains(QLatin1Char('_')) ? tag_word : QStringLiteral("<")})
        if (text.contains(raw))
            return raw;
    return QString();
}

}  // namespace

void test_bw_edit_pending::init()
{
    home = new bw_test::fresh_home;
    table = new edit_fixture::table(
        {first_screen, edit_fixture::screen(QStringLiteral("s2"), QStringLiteral("c1"), QStringLiteral("Two"))});
    const QString specification = built_specification();
    QVERIFY(!specification.isEmpty());
    editor = new bw_edit(nullptr, specification, QString());
    editor->resize(1400, 900);
    editor->data_path = table->dir.path() + QStringLiteral("/");
    edit_fixture::load(*editor, table->store, {QStringLiteral("c1")},
                       QStringLiteral("<bwid>u1</bwid><first_name>Ann</first_name><last_name>Lee</last_name>"));
    editor->update_live_controls(true);
    editor->display_versions_and_questions(edit_fixture::content(QStringLiteral("c1"), QStringLiteral("s1,s2")));
    QVERIFY(choose(QStringLiteral("s1")));
}

void test_bw_edit_pending::cleanup()
{
    for (QWidget *field : bw_refusal::refused_fields(editor))
        bw_refusal::clear(field);
    delete editor;
    editor = nullptr;
    delete table;
    table = nullptr;
    delete home;
}

bw_screen *test_bw_edit_pending::screen(const QString &id) const
{
    for (const QPointer<bw_screen> &s : editor->versions.value(0).screens)
        if (s && s->screen_bwid == id)
            return s;
    return nullptr;
}

bw_object *test_bw_edit_pending::object(const QString &id) const
{
    bw_screen *s = screen(QStringLiteral("s1"));
    for (const QPointer<bw_object> &ob : s ? s->objects : QList<QPointer<bw_object> >())
        if (ob && ob->object_id == id)
            return ob;
    return nullptr;
}

// Chooses the screen in the tree as the author clicks it; on the first
// screen the menu is selected, so that its rows show.
bool test_bw_edit_pending::choose(const QString &id)
{
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    for (int i = 0; top && i < top->childCount(); ++i) {
        auto *item = dynamic_cast<bw_tree_item *>(top->child(i));
        if (!item || item->id != id)
            continue;
        editor->tree->setCurrentItem(item);
        if (id == QLatin1String("s1") && screen(id)->is_selected) {
            screen(id)->select_items({menu});
            if (bw_object *ob = object(menu); ob && ob->edit_menu_item)
                ob->edit_menu_item->set_selected(true, true);
        }
        return true;
    }
    return false;
}

QLineEdit *test_bw_edit_pending::answer_line(int row) const
{
    bw_object *ob = object(menu);
    return ob && ob->edit_menu_item ? ob->edit_menu_item->answer_lines.value(row).data() : nullptr;
}

QLineEdit *test_bw_edit_pending::name_box() const
{
    bw_object *ob = object(shape);
    return ob && ob->edit_shape_item ? ob->edit_shape_item->name_box.data() : nullptr;
}

void test_bw_edit_pending::a_repeated_create_adds_no_second_screen_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("heard");
    QTest::newRow("a screen already loaded") << "s1" << 3;
    QTest::newRow("a new screen heard again") << "s3" << 3;
}

void test_bw_edit_pending::a_repeated_create_adds_no_second_screen()
{
    QFETCH(QString, id);
    QFETCH(int, heard);
    for (int n = 0; n < heard; ++n)
        editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>create</tag></tags_changed>"
                                           "<data_changed><bwid>%1</bwid><content_id>c1</content_id>"
                                           "<screen_id>New</screen_id><object_list></object_list></data_changed>")
                                .arg(id));
    int screens = 0;
    for (const QPointer<bw_screen> &s : editor->versions.value(0).screens)
        screens += s && s->screen_bwid == id;
    QCOMPARE(screens, 1);
    int items = 0;
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i)
        items += dynamic_cast<bw_tree_item *>(top->child(i))->id == id;
    QCOMPARE(items, 1);
    QCOMPARE(editor->screen_order.count(id), 1);
    QCOMPARE(editor->next_version_screen_ids().count(id), 1);
}

// Every edit of the screen settings panel is a step to undo of its own, and
// after each undo or redo the panel shows the screen's record, which is what
// waits to be sent.
void test_bw_edit_pending::each_panel_edit_is_a_step_and_the_panel_follows_undo()
{
    bw_screen *s = screen(QStringLiteral("s1"));
    const QStringList tags{QStringLiteral("min_score_limit"), QStringLiteral("max_score_limit"),
                           QStringLiteral("max_selections"), QStringLiteral("flagged")};
    const auto panel = [this] {
        return QStringList{QString::number(editor->min_score_spin->value(), 'f', 2),
                           QString::number(editor->max_score_spin->value(), 'f', 2),
                           QString::number(editor->max_selections_spin->value()),
                           QString::number(int(editor->flagged_box->checkState()))};
    };
    const auto record = [&] {
        QStringList values;
        for (const QString &tag : tags) {
            const QString value = s->live_record.get_string(tag);
            values << (tag.endsWith(QLatin1String("limit")) ? QString::number(value.toDouble(), 'f', 2)
                                                            : QString::number(value.toInt()));
        }
        return values;
    };
    const QList<QStringList> states{{"1.00", "3.00", "0", "0"},
                                    {"4.00", "3.00", "0", "0"},
                                    {"4.00", "7.50", "0", "0"},
                                    {"4.00", "7.50", "2", "0"},
                                    {"4.00", "7.50", "2", "2"}};
    QCOMPARE(panel(), states.at(0));
    editor->min_score_spin->setValue(4);
    editor->max_score_spin->setValue(7.5);
    editor->max_selections_spin->setValue(2);
    editor->flagged_box->setCheckState(Qt::Checked);
    QCOMPARE(panel(), states.at(4));
    QCOMPARE(record(), states.at(4));
    const auto check = [&](int state) {
        QCOMPARE(panel(), states.at(state));
        QCOMPARE(record(), states.at(state));
        // What the queue sends of each field is what the panel shows; the
        // flag's stamp is the author's only while the flag is, and nothing
        // the author did not touch is queued (a redrawn tree item is no rename).
        for (int n = 0; n < tags.size(); ++n) {
            const QString sent = queued(*editor, QStringLiteral("s1"), tags.at(n));
            if (sent != QLatin1String("(none)"))
                QCOMPARE(n < 2 ? QString::number(sent.toDouble(), 'f', 2) : QString::number(sent.toInt()),
                         states.at(state).at(n));
        }
        QCOMPARE(s->live_record.get_string(QStringLiteral("flagged_by")) == QLatin1String("Bo"), state < 4);
        const QString stamp = queued(*editor, QStringLiteral("s1"), QStringLiteral("flagged_by"));
        QVERIFY2(stamp == QLatin1String("(none)") || stamp == s->live_record.get_string(QStringLiteral("flagged_by")),
                 qPrintable(stamp));
        QCOMPARE(queued(*editor, QStringLiteral("s1"), QStringLiteral("screen_id")), QStringLiteral("(none)"));
    };
    for (int state = 3; state >= 0; --state) {
        QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
        check(state);
    }
    QVERIFY(!editor->undo_button->isEnabled());
    for (int state = 1; state <= 4; ++state) {
        QVERIFY(QMetaObject::invokeMethod(editor, "redo"));
        check(state);
    }
}

void test_bw_edit_pending::an_undo_keeps_a_refused_answer_in_another_row_data()
{
    QTest::addColumn<int>("undone");  // the row of the step undone
    QTest::newRow("another row") << 0;
    QTest::newRow("the same row") << 1;
}

// An undo of one answer row leaves a refused text standing in another row
// as it was, with its note: it is the author's, still to be corrected. An
// undo of its own row is the author's latest edit of the row, and the row
// shows what it brings back.
void test_bw_edit_pending::an_undo_keeps_a_refused_answer_in_another_row()
{
    QFETCH(int, undone);
    bw_screen *s = screen(QStringLiteral("s1"));
    QLineEdit *first = answer_line(0);
    QLineEdit *second = answer_line(1);
    QVERIFY(first && second);
    QLineEdit *stepped = undone == 0 ? first : second;
    stepped->selectAll();
    QTest::keyClicks(stepped, QStringLiteral("Green"));
    QTRY_VERIFY(!s->undo_list.isEmpty() && s->undo_list.last().edit_point);
    // Pasted over the row at once: no part of it is a step of its own.
    second->selectAll();
    second->insert(QStringLiteral("x<y"));
    const QLabel *note = bw_refusal::note(second);
    QVERIFY(note);
    const QString note_text = note->text();

    QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
    QCOMPARE(first->text(), QStringLiteral("Red"));
    if (undone == 1) {
        QCOMPARE(second->text(), QStringLiteral("Blue"));
        QVERIFY(!bw_refusal::note(second));
        QVERIFY(!bw_refusal::refused_field(editor));
        QVERIFY(object(menu)->refused_texts.isEmpty());
        return;
    }
    QCOMPARE(second->text(), QStringLiteral("x<y"));
    QVERIFY(bw_refusal::note(second));
    QCOMPARE(bw_refusal::note(second)->text(), note_text);
    QCOMPARE(bw_refusal::refused_field(editor), second);
    // Corrected, it takes its row.
    second->selectAll();
    QTest::keyClicks(second, QStringLiteral("Teal"));
    QVERIFY(!bw_refusal::note(second));
    QCOMPARE(queued(*editor, QStringLiteral("s1"), menu + QStringLiteral(".marks_array")),
             QStringLiteral("Red<q3m>100<b6w>Teal<q3m>0"));
}

void test_bw_edit_pending::leaving_a_screen_keeps_a_refused_text_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("answer row") << true;
    QTest::newRow("shape name") << false;
}

// Another screen chosen while a refused text stands: the screen stays with
// the text and its note in view, as a save waits for it; corrected, the
// screen may be left, and back on it the field shows what was typed.
void test_bw_edit_pending::leaving_a_screen_keeps_a_refused_text()
{
    QFETCH(bool, answer);
    const auto field = [&]() -> QLineEdit * { return answer ? answer_line(1) : name_box(); };
    QVERIFY(field());
    field()->setFocus();
    field()->selectAll();
    QTest::keyClicks(field(), QStringLiteral("a<b"));
    QVERIFY(bw_refusal::note(field()));

    QVERIFY(choose(QStringLiteral("s2")));
    QVERIFY(screen(QStringLiteral("s1"))->is_selected);
    QVERIFY(!screen(QStringLiteral("s2"))->is_selected);
    QCOMPARE(dynamic_cast<bw_tree_item *>(editor->tree->currentItem())->id, QStringLiteral("s1"));
    QVERIFY(field());
    QCOMPARE(field()->text(), QStringLiteral("a<b"));
    QVERIFY(bw_refusal::note(field()));

    field()->selectAll();
    QTest::keyClicks(field(), QStringLiteral("Crate"));
    QVERIFY(!bw_refusal::note(field()));
    QVERIFY(choose(QStringLiteral("s2")));
    QVERIFY(screen(QStringLiteral("s2"))->is_selected);
    QVERIFY(choose(QStringLiteral("s1")));
    QVERIFY(field());
    QCOMPARE(field()->text(), QStringLiteral("Crate"));
}

void test_bw_edit_pending::a_notice_keeps_a_pending_edit_in_view_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("noticed");
    QTest::addColumn<QString>("shown");  // the record shown, and queued, once the notice is heard
    QTest::addColumn<bool>("conflict");  // another value than the author's: told, and asked at the save
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("sent");  // what the save sends of the field; empty: nothing
    const QString answers = menu + ".marks_array";
    QTest::newRow("screen setting, theirs replaced")
        << "min_score_limit" << "6.00" << "4.00" << true << int(QMessageBox::Yes) << "4.00";
    QTest::newRow("screen setting, theirs kept")
        << "min_score_limit" << "6.00" << "4.00" << true << int(QMessageBox::No) << "";
    QTest::newRow("screen setting, the save not made yet")
        << "min_score_limit" << "6.00" << "4.00" << true << int(QMessageBox::Cancel) << "";
    QTest::newRow("screen setting, the author's own value") << "min_score_limit" << "4.00" << "4.00" << false
                                                            << int(QMessageBox::Yes) << "";
    QTest::newRow("answer row, a notice of that row, theirs replaced")
        << answers << "Rose<q3m>100<b6w>Blue<q3m>0" << "Green<q3m>100<b6w>Blue<q3m>0" << true << int(QMessageBox::Yes)
        << "Green<q3m>100<b6w>Blue<q3m>0";
    QTest::newRow("answer row, a notice of that row, theirs kept")
        << answers << "Rose<q3m>100<b6w>Navy<q3m>0" << "Green<q3m>100<b6w>Navy<q3m>0" << true << int(QMessageBox::No)
        << "";
    QTest::newRow("answer row, a notice of another row") << answers << "Red<q3m>100<b6w>Navy<q3m>0"
                                                         << "Green<q3m>100<b6w>Navy<q3m>0" << false
                                                         << int(QMessageBox::Yes) << "Green<q3m>100<b6w>Navy<q3m>0";
}

// A notice of a field the author has a pending edit of: the stored record
// takes the station's value and the field keeps showing the edit; rows of an
// answer list the author did not touch take the notice's. Another value
// than the author's is a conflict, told under the field with the station's
// value: the save asks, Yes sends the author's value, No shows and keeps the
// station's and sends nothing of it, Cancel sends nothing and asks again.
void test_bw_edit_pending::a_notice_keeps_a_pending_edit_in_view()
{
    QFETCH(QString, tag);
    QFETCH(QString, noticed);
    QFETCH(QString, shown);
    QFETCH(bool, conflict);
    QFETCH(int, answer);
    QFETCH(QString, sent);
    bw_screen *s = screen(QStringLiteral("s1"));
    const bool answers = tag.endsWith(QLatin1String("marks_array"));
    if (answers) {
        answer_line(0)->selectAll();
        QTest::keyClicks(answer_line(0), QStringLiteral("Green"));
    } else {
        editor->min_score_spin->setValue(4);
    }
    editor->update_data(notice(QStringLiteral("s1"), tag, noticed));
    QCOMPARE(s->saved_record.get_string(tag), noticed);
    QCOMPARE(s->live_record.get_string(tag), shown);
    QCOMPARE(queued(*editor, QStringLiteral("s1"), tag), noticed == shown ? QStringLiteral("(none)") : shown);
    const auto field_shows = [&](const QString &record) {
        if (!answers)
            return QString::number(editor->min_score_spin->value(), 'f', 2) == record;
        const QList<s_answer_row> rows = bw_answer_array::all_rows(record);
        return answer_line(0)->text() == rows.at(0).answer && answer_line(1)->text() == rows.at(1).answer;
    };
    QVERIFY(field_shows(shown));
    QWidget *field = answers ? static_cast<QWidget *>(answer_line(0)) : editor->min_score_spin;
    const QLabel *note = bw_conflict_note::note(field);
    QCOMPARE(note != nullptr, conflict);
    if (note) {
        const QString theirs = answers ? bw_answer_array::all_rows(noticed).at(0).answer : noticed;
        QVERIFY2(note->text().contains(QLatin1Char('"') + theirs + QLatin1Char('"')), qPrintable(note->text()));
    }

    QSignalSpy sent_spy(editor, &bw_edit::call_to_connection_signal);
    bw_test::question_answerer asked{QMessageBox::StandardButton(answer)};
    const bool saved = editor->check_for_save(false);
    QCOMPARE(asked.asked.size(), conflict ? 1 : 0);
    if (conflict) {
        // The question names the field, the station's value and the author's.
        const QString question = asked.asked.first().text;
        QVERIFY2(question.contains(QStringLiteral("One")) && question.contains(answers ? "Rose" : "6.00")
                     && question.contains(answers ? "Green" : "4.00"),
                 qPrintable(question));
    }
    bw_string expected;
    expected.set(tag, sent);
    const QString message = sent_spy.isEmpty() ? QString() : sent_spy.first().first().toString();
    QCOMPARE(saved, !sent_spy.isEmpty());
    QVERIFY2(sent.isEmpty() ? !message.contains(QStringLiteral("<tag>") + tag + QStringLiteral("</tag>"))
                            : message.contains(expected.text),
             qPrintable(message));
    // Kept, the station's value shows; either way the note has gone, unless
    // the author has not chosen yet.
    if (answer == QMessageBox::No)
        QVERIFY(field_shows(s->saved_record.get_string(tag)));
    QCOMPARE(bw_conflict_note::note(field) != nullptr, answer == QMessageBox::Cancel && conflict);
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(queued(*editor, QStringLiteral("s1"), tag), shown);
        const bw_test::question_answerer again(QMessageBox::Yes);
        QVERIFY(editor->check_for_save(false));
        QCOMPARE(again.asked.size(), 1);
    }
}

void test_bw_edit_pending::the_conflict_question_quotes_names_and_values_as_they_are_data()
{
    QTest::addColumn<QString>("screen_name");  // the screen's name another author gave it
    QTest::addColumn<QString>("theirs");       // the first answer another author saved
    QTest::newRow("a screen name holding the other placeholders")
        << "Plan __field__ __theirs__ __yours__" << "Rose";
    QTest::newRow("another author's answer holding the author's placeholder") << "One" << "Rose __yours__";
    QTest::newRow("both, with the line's own quotes") << "\"__theirs__\"" << "__yours__ \"and\" __field__";
}

// The question at the save quotes the screen's name, the station's value and
// the author's as they are: words in them that look like the line's own
// placeholders are never filled with another value, so the author reads
// what another author saved, not their own words in its place.
void test_bw_edit_pending::the_conflict_question_quotes_names_and_values_as_they_are()
{
    QFETCH(QString, screen_name);
    QFETCH(QString, theirs);
    answer_line(0)->selectAll();
    QTest::keyClicks(answer_line(0), QStringLiteral("Green"));
    const QString answers = menu + QStringLiteral(".marks_array");
    editor->update_data(notice(QStringLiteral("s1"), QStringLiteral("screen_id"), screen_name));
    editor->update_data(notice(QStringLiteral("s1"), answers, theirs + QStringLiteral("<q3m>100<b6w>Blue<q3m>0")));
    QCOMPARE(editor->conflicts.size(), 1);

    const bw_test::question_answerer asked{QMessageBox::Cancel};
    QVERIFY(!editor->check_for_save(false));
    QCOMPARE(asked.asked.size(), 1);
    const QString question = asked.asked.first().text;
    const QString line = editor->settings.get_string(QStringLiteral("screen_conflicts.line"));
    const QString field = editor->settings.get_string(QStringLiteral("screen_conflicts.marks_array"))
                              .replace(QStringLiteral("__row__"), QStringLiteral("1"));
    // The line as the shipped words have it, each part put in by hand.
    const qsizetype screen_at = line.indexOf(QStringLiteral("__screen__"));
    const qsizetype field_at = line.indexOf(QStringLiteral("__field__"));
    const qsizetype theirs_at = line.indexOf(QStringLiteral("__theirs__"));
    const qsizetype yours_at = line.indexOf(QStringLiteral("__yours__"));
    QVERIFY(screen_at >= 0 && screen_at < field_at && field_at < theirs_at && theirs_at < yours_at);
    const QString expected = line.left(screen_at) + screen_name + line.mid(screen_at + 10, field_at - screen_at - 10)
                             + field + line.mid(field_at + 9, theirs_at - field_at - 9) + theirs
                             + line.mid(theirs_at + 10, yours_at - theirs_at - 10) + QStringLiteral("Green")
                             + line.mid(yours_at + 9);
    QVERIFY2(question.contains(expected), qPrintable(question + QStringLiteral("\n---\n") + expected));
}

// Another author moves a shape the author has resized meanwhile: the save's
// question tells both places in words, never in the record's markup.
void test_bw_edit_pending::a_place_in_conflict_is_asked_in_words()
{
    const QString tag = shape + QStringLiteral(".position");
    editor->tab_widget->setCurrentWidget(editor->layout_tab);
    screen(QStringLiteral("s1"))->select_items({shape});
    QVERIFY(object(shape) && object(shape)->layout_item());
    // Moved by keys, as the author moves it.
    editor->layout_view->setFocus();
    editor->layout_scene->setFocusItem(object(shape)->layout_item()->graphics_item());
    QTest::keyClick(editor->layout_view->viewport(), Qt::Key_Right);
    QTRY_VERIFY(queued(*editor, QStringLiteral("s1"), tag) != QLatin1String("(none)"));
    editor->update_data(notice(QStringLiteral("s1"), tag,
                               QStringLiteral("<left>300</left><top>40</top><width>160</width><height>30</height>")));
    QCOMPARE(editor->conflicts.size(), 1);

    bw_test::question_answerer asked{QMessageBox::Cancel};
    QVERIFY(!editor->check_for_save(false));
    QCOMPARE(asked.asked.size(), 1);
    const QString question = asked.asked.first().text;
    QVERIFY2(question.contains(QStringLiteral(
                 "Screen \"One\", place: theirs \"left 300, top 40, 160 x 30\", yours \"left 401, top 40, 160 x 30\"")),
             qPrintable(question));
    QVERIFY2(!question.contains(QLatin1Char('<')), qPrintable(question));
}

void test_bw_edit_pending::each_object_field_in_conflict_is_asked_in_words_data()
{
    QTest::addColumn<QString>("tag");     // the field of an object both authors changed
    QTest::addColumn<QString>("theirs");  // another author's value, as the station sends it
    QTest::addColumn<QString>("words");   // the line as the author reads it
    const QString face = QString::fromLatin1(QByteArray(1500, 'f').toBase64());
    QTest::newRow("a layer, as its menu shows it")
        << shape + QStringLiteral(".layer") << QStringLiteral("10")
        << QStringLiteral("layer: theirs \"Layer 10 \u2191\", yours \"Layer 3\"");
    QTest::newRow("a link, by the object it leads to")
        << menu + QStringLiteral(".text_link") << picture
        << QStringLiteral("link: theirs \"object 3\", yours \"Box\"");
    QTest::newRow("a picture, and a button's own pictures, by their size")
        << shape + QStringLiteral(".image") << QStringLiteral("<cf0>%1</cf0><cf1>%1</cf1><cf2>%1</cf2>").arg(face)
        << QStringLiteral("picture: theirs \"3 pictures of 5 KB together\", yours \"a picture of 3 KB\"");
    QTest::newRow("a picture's size, as its menu shows it")
        << picture + QStringLiteral(".style") << QStringLiteral("2")
        << QStringLiteral("style: theirs \"Stretch to the box\", yours \"Fit in the box\"");
    QTest::newRow("a shape's style, by its name")
        << shape + QStringLiteral(".style") << QStringLiteral("1")
        << QStringLiteral("style: theirs \"Bold\", yours \"Dotted\"");
    QTest::newRow("no link") << feedback + QStringLiteral(".display_link_0") << shape
                             << QStringLiteral("feedback link 1: theirs \"Box\", yours \"no link\"");
    QTest::newRow("a link whose object is gone")
        << menu + QStringLiteral(".text_link") << QStringLiteral("bw_object-gone")
        << QStringLiteral("link: theirs \"an object no longer on the screen\", yours \"Box\"");
    QTest::newRow("a tick, by its caption and as ticked or not")
        << shape + QStringLiteral(".locked") << QStringLiteral("0")
        << QStringLiteral("Lock: theirs \"not ticked\", yours \"ticked\"");
    QTest::newRow("a field's answer type, with a caption of its own, by its menu's entry")
        << field_answer + QStringLiteral(".field_type") << QStringLiteral("4")
        << QStringLiteral("answer type: theirs \"Whole number\", yours \"Number\"");
    QTest::newRow("a feedback's score and test, by their menus' entries")
        << feedback + QStringLiteral(".fb_condition") << QStringLiteral("4")
        << QStringLiteral("feedback when: theirs \"Is between\", yours \"Is the maximum\"");
    QTest::newRow("a mark, by its box's label and as the box shows it")
        << menu + QStringLiteral(".mark_if_not_selected") << QStringLiteral("150")
        << QStringLiteral("If none chosen: theirs \"1.50\", yours \"-2.25\"");
    QTest::newRow("an answer's mark, beside its answer, as its box shows it")
        << menu + QStringLiteral(".marks_array") << QStringLiteral("Red<q3m>50<b6w>Blue<q3m>0")
        << QStringLiteral("answer 1: theirs \"Red, mark 0.50\", yours \"Red, mark 2.00\"");
    QTest::newRow("a drag's targets and their marks, by the targets' names")
        << drag + QStringLiteral(".marks_array") << QStringLiteral("<sid>%1</sid><mk>50</mk><tg>2</tg>").arg(shape)
        << QStringLiteral("targets and marks: theirs \"Box: 0.50\", yours \"Box: 2.00\"");
    QTest::newRow("the results text's order, by its objects")
        << QStringLiteral("results_text_list") << QStringLiteral("%1;%2").arg(picture, shape)
        << QStringLiteral("order in the results text: theirs \"object 3, Box\", yours \"object 1\"");
    QTest::newRow("a screen's score limit, as its box shows it")
        << QStringLiteral("min_score_limit") << QStringLiteral("2")
        << QStringLiteral("Minimum: theirs \"2.00\", yours \"0.50\"");
}

// The object moved by a key, as the author moves it.
void test_bw_edit_pending::move_by_key(bw_object *moved, Qt::Key key)
{
    QVERIFY(moved);
    screen(QStringLiteral("s1"))->select_items({moved->object_id});
    QVERIFY(moved->layout_item());
    editor->layout_view->setFocus();
    editor->layout_scene->setFocusItem(moved->layout_item()->graphics_item());
    QTest::keyClick(editor->layout_view->viewport(), key);
}

// The author's edit of an object's field (or of a screen's), made in its
// panel as the author makes it; it waits in the queue.
void test_bw_edit_pending::edit_field(const QString &tag)
{
    editor->tab_widget->setCurrentWidget(editor->layout_tab);
    const QString field = tag.section(QLatin1Char('.'), 1);
    bw_object *changed = object(tag.section(QLatin1Char('.'), 0, 0));
    QVERIFY(changed || field.isEmpty());
    if (tag == QLatin1String("results_text_list")) {
        // The menu put first by its results text menu.
        QVERIFY(object(menu) && object(menu)->layout_item() && object(menu)->layout_item()->results_text_menu);
        object(menu)->layout_item()->results_text_menu->setCurrentIndex(1);
    } else if (field.isEmpty()) {
        // The screen's own field, in its settings.
        QVERIFY(editor->min_score_spin && editor->min_score_spin->isEnabled());
        editor->min_score_spin->setValue(0.5);
    } else if (field == QLatin1String("locked")) {
        QVERIFY(changed->layout_item() && changed->layout_item()->lock_box);
        changed->layout_item()->lock_box->setChecked(true);
    } else if (field == QLatin1String("field_type")) {
        QVERIFY(changed->edit_field_item && changed->edit_field_item->field_type_menu);
        changed->edit_field_item->field_type_menu->setCurrentIndex(5);
    } else if (field == QLatin1String("fb_condition")) {
        QVERIFY(changed->feedback_item && changed->feedback_item->condition_menu);
        changed->feedback_item->condition_menu->setCurrentIndex(0);
    } else if (field == QLatin1String("mark_if_not_selected")) {
        QVERIFY(changed->edit_menu_item);
        changed->edit_menu_item->create_marks_area();
        QVERIFY(changed->edit_menu_item->mark_if_not_selected_box);
        changed->edit_menu_item->mark_if_not_selected_box->setValue(-2.25);
    } else if (field == QLatin1String("marks_array") && changed->object_type == bwob_drag) {
        QVERIFY(changed->edit_drag_item);
        changed->item_mouse_press(true);
        QTRY_VERIFY(!changed->edit_drag_item->mark_boxes.isEmpty() && changed->edit_drag_item->mark_boxes.first()
                    && changed->edit_drag_item->mark_boxes.first()->isEnabled());
        changed->edit_drag_item->mark_boxes.first()->setValue(2.0);
    } else if (field == QLatin1String("marks_array")) {
        QVERIFY(changed->edit_menu_item);
        changed->edit_menu_item->create_marks_area();
        QVERIFY(!changed->edit_menu_item->mark_boxes.isEmpty() && changed->edit_menu_item->mark_boxes.first());
        changed->edit_menu_item->mark_boxes.first()->setValue(2.0);
    } else if (field == QLatin1String("style") && changed->object_type == bwob_shape) {
        // A visual style with shape styles, as loading one gives the screen.
        screen(QStringLiteral("s1"))->update_style(
            QString(), QStringLiteral("<shape_styles><ss0><name>Plain</name></ss0><ss1><name>Bold</name></ss1>"
                                      "<ss2><name>Dotted</name></ss2></shape_styles>"));
        QVERIFY(changed->layout_item() && changed->layout_item()->style_menu);
        changed->layout_item()->style_menu->setCurrentIndex(2);
    } else if (field == QLatin1String("layer")) {
        QVERIFY(changed->layout_item() && changed->layout_item()->layer_menu);
        changed->layout_item()->layer_menu->setCurrentIndex(2);
    } else if (field == QLatin1String("text_link")) {
        // As the link's marker sets it, dropped on the shape.
        changed->update_link(shape, lt_text, QString());
    } else if (field == QLatin1String("display_link_0")) {
        // Its marker clicked without a drag.
        QVERIFY(!changed->record.get_string(field).isEmpty());
        changed->update_link(QString(), lt_display, QStringLiteral("0"));
    } else if (field == QLatin1String("image")) {
        changed->check_new_image(QString::fromLatin1(QByteArray(3000, 'p').toBase64()));
    } else if (field == QLatin1String("position")) {
        move_by_key(changed, Qt::Key_Right);
    } else {
        // Chosen in the picture's size menu.
        QVERIFY(changed->layout_item());
        changed->style_menu_changed(1);
    }
    QTRY_VERIFY(queued(*editor, QStringLiteral("s1"), tag) != QLatin1String("(none)"));
}

// Another author saves a field of an object the author has changed in its
// panel: the save's question names the field and both values as the panel
// shows them, never a tag, a picture's key or markup.
void test_bw_edit_pending::each_object_field_in_conflict_is_asked_in_words()
{
    QFETCH(QString, tag);
    QFETCH(QString, theirs);
    QFETCH(QString, words);
    bw_object *changed = object(tag.section(QLatin1Char('.'), 0, 0));
    edit_field(tag);
    if (QTest::currentTestFailed())
        return;
    const QString yours = queued(*editor, QStringLiteral("s1"), tag);
    editor->update_data(notice(QStringLiteral("s1"), tag, theirs));
    QCOMPARE(editor->conflicts.size(), 1);
    // The author's edit waits as it was made.
    QCOMPARE(queued(*editor, QStringLiteral("s1"), tag), yours);

    bw_test::question_answerer asked{QMessageBox::Cancel};
    QVERIFY(!editor->check_for_save(false));
    QCOMPARE(asked.asked.size(), 1);
    const QString question = asked.asked.first().text;
    QVERIFY2(question.contains(QStringLiteral("Screen \"One\", ") + words), qPrintable(question));
    QVERIFY2(raw_word(question, tag).isEmpty(), qPrintable(raw_word(question, tag) + QStringLiteral(": ") + question));
    if (!changed)
        return;

    // Another author deletes the object: what is not saved of it is named as
    // the question named it (an answer list as a whole).
    QString caption = words.section(QStringLiteral(": theirs"), 0, 0);
    if (editor->is_answer_list(screen(QStringLiteral("s1")), tag))
        caption = editor->settings.get_string(QStringLiteral("screen_conflicts.answers"));
    QSignalSpy told(editor, &bw_edit::msg_display);
    QString list = screen(QStringLiteral("s1"))->live_record.get_string(QStringLiteral("object_list"));
    list.remove(QRegularExpression(QStringLiteral("<(%1)>.*</\\1>").arg(changed->object_id),
                                   QRegularExpression::DotMatchesEverythingOption
                                       | QRegularExpression::InvertedGreedinessOption));
    editor->update_data(notice(QStringLiteral("s1"), QStringLiteral("object_list"), list));
    QCOMPARE(queued(*editor, QStringLiteral("s1"), tag), QStringLiteral("(none)"));
    QStringList notes;
    QStringList named;
    for (const QList<QVariant> &message : std::as_const(told)) {
        notes << message.first().toString();
        const QString fields = notes.last().section(QStringLiteral("Not saved: its "), 1);
        named << fields.left(fields.size() - 1).split(QStringLiteral(", "));
    }
    QVERIFY2(named.contains(caption), qPrintable(caption + QStringLiteral(": ") + notes.join(QLatin1Char('\n'))));
}

// The conflict note standing at a place the author sees: a control of the
// panels by its name, the object of the tag itself ("object").
const QLabel *test_bw_edit_pending::note_at(const QString &place, const QString &tag) const
{
    bw_object *ob = object(tag.section(QLatin1Char('.'), 0, 0));
    bw_scene_item *item = ob ? ob->layout_item() : nullptr;
    if (place == QLatin1String("object"))
        return item ? bw_conflict_note::note_on_item(item->graphics_item()) : nullptr;
    const QHash<QString, std::function<QWidget *()>> controls{
        {QStringLiteral("name box"), [this] { return name_box(); }},
        {QStringLiteral("answer row"), [this] { return answer_line(0); }},
        {QStringLiteral("settings"), [this] { return editor->min_score_spin.data(); }},
        {QStringLiteral("layer menu"), [item] { return item ? item->layer_menu.data() : nullptr; }},
        {QStringLiteral("lock box"), [item] { return item ? item->lock_box.data() : nullptr; }},
        {QStringLiteral("style menu"), [item] { return item ? item->style_menu.data() : nullptr; }},
        {QStringLiteral("size menu"), [ob] { return ob && ob->edit_picture_item ? ob->edit_picture_item->size_menu.data() : nullptr; }},
        {QStringLiteral("answer type menu"),
         [ob] { return ob && ob->edit_field_item ? ob->edit_field_item->field_type_menu.data() : nullptr; }},
        {QStringLiteral("condition menu"),
         [ob] { return ob && ob->feedback_item ? ob->feedback_item->condition_menu.data() : nullptr; }},
        {QStringLiteral("mark box"), [item] { return item ? item->mark_if_not_selected_box.data() : nullptr; }},
        {QStringLiteral("results menu"), [this] {
             bw_object *first = object(menu);
             return first && first->layout_item() ? first->layout_item()->results_text_menu.data() : nullptr;
         }}};
    const QWidget *control = controls.contains(place) ? controls.value(place)() : nullptr;
    return control ? bw_conflict_note::note(control) : nullptr;
}

void test_bw_edit_pending::each_field_in_conflict_is_told_where_it_stands_data()
{
    QTest::addColumn<QString>("tag");     // the field of an object both authors changed
    QTest::addColumn<QString>("theirs");  // another author's value, as the station sends it
    QTest::addColumn<QString>("place");   // where the note stands
    QTest::addColumn<QString>("line");    // the note's line as the author reads it
    QTest::addColumn<int>("answer");      // the save's answer, once the save has been put off
    const QString face = QString::fromLatin1(QByteArray(1500, 'f').toBase64());
    const QString saved = QStringLiteral(": another author has saved ");
    const auto row = [&](const char *name, const QString &tag, const QString &theirs, const char *place,
                         const QString &line, QMessageBox::StandardButton answer) {
        QTest::newRow(name) << tag << theirs << QString::fromLatin1(place) << line << int(answer);
    };
    row("a layer, under its menu", shape + ".layer", "10", "layer menu", "layer" + saved + "\"Layer 10 \u2191\"",
        QMessageBox::Yes);
    row("a tick, under its box", shape + ".locked", "0", "lock box", "Lock" + saved + "\"not ticked\"", QMessageBox::No);
    row("a shape's style, under its menu", shape + ".style", "1", "style menu", "style" + saved + "\"Bold\"",
        QMessageBox::Yes);
    row("a picture's size, under its menu", picture + ".style", "2", "size menu",
        "style" + saved + "\"Stretch to the box\"", QMessageBox::No);
    row("a field's answer type, under its menu", field_answer + ".field_type", "4", "answer type menu",
        "answer type" + saved + "\"Whole number\"", QMessageBox::Yes);
    row("a feedback's test, under its menu", feedback + ".fb_condition", "4", "condition menu",
        "feedback when" + saved + "\"Is between\"", QMessageBox::No);
    row("a mark, under its box", menu + ".mark_if_not_selected", "150", "mark box",
        "If none chosen" + saved + "\"1.50\"", QMessageBox::Yes);
    row("an answer, under its row", menu + ".marks_array", "Red<q3m>50<b6w>Blue<q3m>0", "answer row",
        "answer 1" + saved + "\"Red, mark 0.50\"", QMessageBox::No);
    row("the results text's order, under the menu of the object it moves", "results_text_list",
        picture + ";" + shape, "results menu", "order in the results text" + saved + "\"object 3, Box\"",
        QMessageBox::Yes);
    row("a screen's score limit, under its box", "min_score_limit", "2", "settings", "Minimum" + saved + "\"2.00\"",
        QMessageBox::No);
    row("a picture of an object with a name, at its name box", shape + ".image",
        QStringLiteral("<cf0>%1</cf0><cf1>%1</cf1><cf2>%1</cf2>").arg(face), "name box",
        "picture" + saved + "\"3 pictures of 5 KB together\"", QMessageBox::Yes);
    row("a place of an object with a name, at its name box", shape + ".position",
        "<left>300</left><top>40</top><width>160</width><height>30</height>", "name box",
        "place" + saved + "\"left 300, top 40, 160 x 30\"", QMessageBox::No);
    row("a place, at the object", field_answer + ".position",
        "<left>300</left><top>40</top><width>160</width><height>30</height>", "object",
        "place" + saved + "\"left 300, top 40, 160 x 30\"", QMessageBox::Yes);
    row("a link, at the object", menu + ".text_link", picture, "object", "link" + saved + "\"object 3\"",
        QMessageBox::No);
    row("a feedback's link, at the object", feedback + ".display_link_0", shape, "object",
        "feedback link 1" + saved + "\"Box\"", QMessageBox::Yes);
    row("a drag's targets, at the object", drag + ".marks_array",
        QStringLiteral("<sid>%1</sid><mk>50</mk><tg>2</tg>").arg(shape), "object",
        "targets and marks" + saved + "\"Box: 0.50\"", QMessageBox::No);
}

// Another author saves a field the author has changed: while the screen is
// shown, a note tells it under the field's control, or at the object where
// no control shows it, naming the field and their value in the author's
// words. It stands while the save is put off and goes once the save's
// question is answered, either way.
void test_bw_edit_pending::each_field_in_conflict_is_told_where_it_stands()
{
    QFETCH(QString, tag);
    QFETCH(QString, theirs);
    QFETCH(QString, place);
    QFETCH(QString, line);
    QFETCH(int, answer);
    edit_field(tag);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!note_at(place, tag));
    editor->update_data(notice(QStringLiteral("s1"), tag, theirs));
    QCOMPARE(editor->conflicts.size(), 1);
    const QLabel *note = note_at(place, tag);
    QVERIFY2(note, qPrintable(place));
    QVERIFY2(note->text().contains(line), qPrintable(note->text()));
    QVERIFY2(raw_word(note->text(), tag).isEmpty(), qPrintable(raw_word(note->text(), tag) + ": " + note->text()));
    // At the object, it shows whether the object is chosen or not.
    if (place == QLatin1String("object"))
        QVERIFY(note->isVisible());

    {
        const bw_test::question_answerer put_off{QMessageBox::Cancel};
        QVERIFY(!editor->check_for_save(false));
        QCOMPARE(put_off.asked.size(), 1);
    }
    QCOMPARE(note_at(place, tag), note);
    const bw_test::question_answerer asked{QMessageBox::StandardButton(answer)};
    QVERIFY(editor->check_for_save(false) || answer == QMessageBox::No);
    QCOMPARE(asked.asked.size(), 1);
    QVERIFY2(!note_at(place, tag), qPrintable(place));
}

void test_bw_edit_pending::an_objects_conflicts_are_told_in_one_note_data()
{
    QTest::addColumn<QString>("first");   // a field of an object that no control shows, and their value
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<int>("left");        // their place for the object, a key move beyond the author's
    QTest::addColumn<QString>("place");   // where the one note stands
    QTest::addColumn<QString>("line");
    const QString face = QString::fromLatin1(QByteArray(1500, 'f').toBase64());
    QTest::newRow("on the scene") << menu + ".text_link" << picture << 22 << "object"
                                  << "link: another author has saved \"object 3\"";
    QTest::newRow("at the name box") << shape + ".image" << QStringLiteral("<cf0>%1</cf0><cf1>%1</cf1>").arg(face)
                                     << 402 << "name box" << "picture: another author has saved \"2 pictures of";
}

// Another author saves two fields of an object that no control shows: one
// note at the object tells both, a line each; a field the author sets to
// their value takes its line away.
void test_bw_edit_pending::an_objects_conflicts_are_told_in_one_note()
{
    QFETCH(QString, first);
    QFETCH(QString, theirs);
    QFETCH(int, left);
    QFETCH(QString, place);
    QFETCH(QString, line);
    const QString moved = first.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".position");
    edit_field(first);
    edit_field(moved);
    if (QTest::currentTestFailed())
        return;
    editor->update_data(notice(QStringLiteral("s1"), first, theirs));
    editor->update_data(
        notice(QStringLiteral("s1"), moved,
               QStringLiteral("<left>%1</left><top>40</top><width>160</width><height>30</height>").arg(left)));
    QCOMPARE(editor->conflicts.size(), 2);
    const QLabel *note = note_at(place, first);
    QVERIFY(note);
    const QString place_line = QStringLiteral("place: another author has saved \"left %1, top 40, 160 x 30\"").arg(left);
    const auto lines = [&](const QString &start) {
        const QLabel *now = note_at(place, first);
        return now ? now->text().split(QLatin1Char('\n')).filter(start).size() : -1;
    };
    QCOMPARE(note->text().split(QLatin1Char('\n')).size(), 3);
    QCOMPARE(lines(line), 1);
    QCOMPARE(lines(place_line), 1);

    // Moved on to their place, the object's place is no conflict: its line goes.
    move_by_key(object(moved.section(QLatin1Char('.'), 0, 0)), Qt::Key_Right);
    QTRY_COMPARE(lines(place_line), 0);
    QCOMPARE(lines(line), 1);
    QCOMPARE(editor->conflicts.size(), 1);
}

void test_bw_edit_pending::the_station_answers_a_save_by_its_notice_or_a_refusal_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("its notice, under a newer edit") << false;
    QTest::newRow("a refusal") << true;
}

// The station's notice of what a save sent, heard under a newer edit of the
// same field, is no conflict. A refused save puts what it sent back in the
// queue, where a newer edit of a field stays the one to send, and the author
// is told.
void test_bw_edit_pending::the_station_answers_a_save_by_its_notice_or_a_refusal()
{
    QFETCH(bool, refused);
    editor->min_score_spin->setValue(4);
    editor->max_selections_spin->setValue(3);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QVERIFY(editor->check_for_save(false));
    QCOMPARE(sent.size(), 1);
    QVERIFY(editor->change_queue.isEmpty());
    editor->min_score_spin->setValue(5);
    QSignalSpy told(editor, &bw_edit::msg_display);
    if (refused) {
        const QString refusal = bw_request_answer::refused_data(sent.first().first().toString(),
                                                                QStringLiteral("The station refused editor_c_edit_change"));
        QVERIFY(editor->request_answer(QLatin1String(bw_request_answer::refused), refusal));
        QCOMPARE(queued(*editor, QStringLiteral("s1"), QStringLiteral("min_score_limit")), QStringLiteral("5.00"));
        QCOMPARE(queued(*editor, QStringLiteral("s1"), QStringLiteral("max_selections")), QStringLiteral("3"));
        QCOMPARE(told.size(), 1);
        // Told once: the same refusal again puts back nothing more.
        QVERIFY(!editor->request_answer(QLatin1String(bw_request_answer::refused), refusal));
        QCOMPARE(told.size(), 1);
        return;
    }
    editor->update_data(notice(QStringLiteral("s1"), QStringLiteral("min_score_limit"), QStringLiteral("4.00")));
    QVERIFY(editor->conflicts.isEmpty());
    QVERIFY(!bw_conflict_note::note(editor->min_score_spin));
    QCOMPARE(queued(*editor, QStringLiteral("s1"), QStringLiteral("min_score_limit")), QStringLiteral("5.00"));
    // Another author's value after it is a conflict again.
    editor->update_data(notice(QStringLiteral("s1"), QStringLiteral("min_score_limit"), QStringLiteral("6.00")));
    QCOMPARE(editor->conflicts.size(), 1);
    QVERIFY(told.isEmpty());
}

void test_bw_edit_pending::a_screen_deleted_under_an_edit_is_told_data()
{
    QTest::addColumn<bool>("listed");  // deleted by leaving the content's list, or its record
    QTest::addColumn<bool>("edited");
    QTest::newRow("its record deleted, an edit waiting") << false << true;
    QTest::newRow("left out of the list, an edit waiting") << true << true;
    QTest::newRow("its record deleted, nothing waiting") << false << false;
}

// A screen the station deletes goes from the tree and the scenes; an edit of
// it that waited is not sent, and the author reads that it went.
void test_bw_edit_pending::a_screen_deleted_under_an_edit_is_told()
{
    QFETCH(bool, listed);
    QFETCH(bool, edited);
    if (edited) {
        editor->min_score_spin->setValue(4);
        name_box()->setFocus();
        QTest::keyClicks(name_box(), QStringLiteral("<"));
        QVERIFY(bw_refusal::note(name_box()));
    }
    QSignalSpy told(editor, &bw_edit::msg_display);
    if (listed) {
        editor->content_record.set(bw_edit_keys::screen_list, QStringLiteral("s2"));
        editor->apply_screen_list();
    } else {
        editor->update_data(QStringLiteral("<bwid>s1</bwid><tags_changed><tag>delete_record</tag></tags_changed>"
                                           "<data_changed></data_changed>"));
    }
    QVERIFY(!screen(QStringLiteral("s1")));
    QCOMPARE(editor->next_version_screen_ids(), QStringList{QStringLiteral("s2")});
    QVERIFY(editor->change_queue.isEmpty());
    QVERIFY(!bw_refusal::refused_field(editor));
    QCOMPARE(told.size(), edited ? 1 : 0);
    if (edited)
        QVERIFY2(told.first().first().toString().contains(QStringLiteral("\"One\"")),
                 qPrintable(told.first().first().toString()));
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QVERIFY(!editor->check_for_save(false));
    QVERIFY(sent.isEmpty());
}

// A screen made here joins the content's list once the station has made it;
// until a list names it, a list that does not (another author's, or the one
// before ours) leaves it and the author's edit of it as they are. Once
// named, a list that leaves it out deletes it, as any screen.
void test_bw_edit_pending::a_screen_made_here_is_no_deletion_before_a_list_names_it()
{
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QSignalSpy listed(editor, &bw_edit::add_change_to_content_record_queue);
    QVERIFY(QMetaObject::invokeMethod(editor, "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
    QCOMPARE(sent.size(), 1);
    const bw_string asked(sent.takeFirst().first().toString());
    const QString made = asked.get_string(QStringLiteral("bwid"));
    editor->update_data(QStringLiteral("<bwid>%1</bwid><tags_changed><tag>create</tag></tags_changed>"
                                       "<data_changed>%2</data_changed>")
                            .arg(made, asked.get_string(QStringLiteral("new_screen_data"))));
    QVERIFY(bw_test::wait_until([&] { return !listed.isEmpty(); }));
    const QStringList ours{QStringLiteral("s1"), QStringLiteral("s2"), made};
    QCOMPARE(listed.last().at(2).toString(), ours.join(QLatin1Char(',')));
    QVERIFY(choose(made));
    editor->min_score_spin->setValue(4);
    QCOMPARE(queued(*editor, made, QStringLiteral("min_score_limit")), QStringLiteral("4.00"));

    QSignalSpy told(editor, &bw_edit::msg_display);
    editor->content_record.set(bw_edit_keys::screen_list, QStringLiteral("s2,s1"));
    editor->apply_screen_list();
    QVERIFY(screen(made));
    QCOMPARE(editor->next_version_screen_ids(), (QStringList{QStringLiteral("s2"), QStringLiteral("s1"), made}));
    QCOMPARE(queued(*editor, made, QStringLiteral("min_score_limit")), QStringLiteral("4.00"));
    QVERIFY(told.isEmpty());

    editor->content_record.set(bw_edit_keys::screen_list, ours.join(QLatin1Char(',')));
    editor->apply_screen_list();
    QCOMPARE(editor->next_version_screen_ids(), ours);
    editor->content_record.set(bw_edit_keys::screen_list, QStringLiteral("s1,s2"));
    editor->apply_screen_list();
    QVERIFY(!screen(made));
    QCOMPARE(editor->next_version_screen_ids(), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
    QCOMPARE(queued(*editor, made, QStringLiteral("min_score_limit")), QStringLiteral("(none)"));
    QCOMPARE(told.size(), 1);
}

void test_bw_edit_pending::screen_names_are_unique_among_every_name_known_data()
{
    QTest::addColumn<QStringList>("steps");  // "rename <id> <name>" or "create"
    QTest::addColumn<QStringList>("names");  // the names sent, in order
    QTest::newRow("two screens renamed to one name")
        << QStringList{"rename s1 Same", "rename s2 Same"} << QStringList{"Same", "Same Copy"};
    QTest::newRow("renamed to a name a screen had before its own rename")
        << QStringList{"rename s1 Start", "rename s2 One"} << QStringList{"Start", "One"};
    QTest::newRow("renamed to the name of a screen asked for")
        << QStringList{"create", "rename s1 002"} << QStringList{"002", "002 Copy"};
    QTest::newRow("two screens asked for before either is heard")
        << QStringList{"create", "create"} << QStringList{"002", "003"};
}

// The names the station keeps unique are checked against every name the
// editor knows: the screens' names with the renames waiting, and the
// screens asked for that the station has not yet told of.
void test_bw_edit_pending::screen_names_are_unique_among_every_name_known()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, names);
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QStringList given;
    for (const QString &step : std::as_const(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("create")) {
            QVERIFY(QMetaObject::invokeMethod(editor, "create_screen", Q_ARG(QString, QString()), Q_ARG(int, 0)));
            QVERIFY(!sent.isEmpty());
            const bw_string message(sent.takeLast().first().toString());
            given << bw_string(message.get_string(QStringLiteral("new_screen_data"))).get_string(QStringLiteral("screen_id"));
            continue;
        }
        QTreeWidgetItem *top = editor->tree->topLevelItem(0);
        for (int i = 0; i < top->childCount(); ++i)
            if (auto *item = dynamic_cast<bw_tree_item *>(top->child(i)); item->id == words.at(1))
                item->setText(0, words.at(2));
        given << queued(*editor, words.at(1), QStringLiteral("screen_id"));
    }
    QCOMPARE(given, names);
}

// Content the user may not change is read-only in every control; edits
// that waited leave the queue and the view together, and the author reads
// which screens lost them and why. Given back, the controls open again.
void test_bw_edit_pending::content_that_may_not_be_changed_is_read_only_in_every_control()
{
    bw_screen *s = screen(QStringLiteral("s1"));
    editor->min_score_spin->setValue(4);
    answer_line(0)->selectAll();
    QTest::keyClicks(answer_line(0), QStringLiteral("Green"));
    QVERIFY(!editor->change_queue.isEmpty());

    QSignalSpy told(editor, &bw_edit::msg_display);
    editor->set_may_change(QStringLiteral("c1"), false, QStringLiteral("Not yours."),
                           edit_fixture::content(QStringLiteral("c1"), QStringLiteral("s1,s2")));
    QVERIFY(editor->change_queue.isEmpty());
    QCOMPARE(told.size(), 1);
    const QString words = told.first().first().toString();
    QVERIFY2(words.startsWith(QStringLiteral("Not yours.")) && words.contains(QStringLiteral("One"))
                 && !words.contains(QStringLiteral("Two")),
             qPrintable(words));
    // The same screen stays chosen, showing the stored record.
    s = screen(QStringLiteral("s1"));
    QVERIFY(s && s->is_selected);
    QCOMPARE(s->live_record.text, s->saved_record.text);
    QCOMPARE(editor->min_score_spin->value(), 1.0);
    QVERIFY(choose(QStringLiteral("s1")));
    QCOMPARE(answer_line(0)->text(), QStringLiteral("Red"));
    const QList<QWidget *> closed{editor->min_score_spin,  editor->max_score_spin,    editor->max_selections_spin,
                                  editor->flagged_box,     editor->screen_type_menu,  editor->create_button,
                                  editor->screen_button,   editor->align_button,      editor->save_button,
                                  answer_line(0),          name_box()};
    for (int n = 0; n < closed.size(); ++n)
        QVERIFY2(closed.at(n) && !closed.at(n)->isEnabled(), qPrintable(QString::number(n)));
    QVERIFY(s->read_only);
    // Whatever reaches the editor anyway is not queued.
    editor->flagged_box->setCheckState(Qt::Checked);
    QVERIFY(QMetaObject::invokeMethod(editor, "delete_object"));
    QVERIFY(editor->change_queue.isEmpty());
    // The exam's settings too.
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0));
    QVERIFY(!editor->time_limit_number_row.spin_box->isEnabled());
    QVERIFY(!editor->cuid_row.line_edit->isEnabled());

    editor->set_may_change(QStringLiteral("c1"), true, QString(), QString());
    QCOMPARE(told.size(), 1);
    QVERIFY(choose(QStringLiteral("s1")));
    QVERIFY(editor->min_score_spin->isEnabled() && answer_line(0)->isEnabled() && name_box()->isEnabled());
    editor->min_score_spin->setValue(5);
    QCOMPARE(queued(*editor, QStringLiteral("s1"), QStringLiteral("min_score_limit")), QStringLiteral("5.00"));
}

// The screens are made anew from the stored records when another author
// publishes a version: each shows the author's waiting edits over its
// record, a rename and a refused text too, and the save sends what shows.
void test_bw_edit_pending::the_screens_drawn_anew_show_the_waiting_edits()
{
    editor->min_score_spin->setValue(4);
    name_box()->setFocus();
    name_box()->selectAll();
    QTest::keyClicks(name_box(), QStringLiteral("a<b"));
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    top->child(1)->setText(0, QStringLiteral("Second"));

    editor->clear(false);
    editor->display_versions_and_questions(edit_fixture::content(QStringLiteral("c1"), QStringLiteral("s1,s2")));
    top = editor->tree->topLevelItem(0);
    QCOMPARE(top->child(0)->text(0), QStringLiteral("One"));
    QCOMPARE(top->child(1)->text(0), QStringLiteral("Second"));
    QVERIFY(choose(QStringLiteral("s1")));
    QCOMPARE(editor->min_score_spin->value(), 4.0);
    object(shape)->come_forward();
    QVERIFY(name_box());
    QCOMPARE(name_box()->text(), QStringLiteral("a<b"));
    QVERIFY(bw_refusal::note(name_box()));
    // Nothing goes while the refused text stands; corrected, what shows goes.
    QSignalSpy sent(editor, &bw_edit::call_to_connection_signal);
    QVERIFY(!editor->check_for_save(false));
    QVERIFY(sent.isEmpty());
    name_box()->selectAll();
    QTest::keyClicks(name_box(), QStringLiteral("Crate"));
    QVERIFY(editor->check_for_save(false));
    const QString message = sent.first().first().toString();
    for (const QString &element : {QStringLiteral("<min_score_limit>4.00</min_score_limit>"),
                                   QStringLiteral("<screen_id>Second</screen_id>"), QStringLiteral("<name>Crate</name>")})
        QVERIFY2(message.contains(element), qPrintable(message));
}

BW_TEST_MAIN(test_bw_edit_pending)
#include "test_bw_edit_pending.moc"
