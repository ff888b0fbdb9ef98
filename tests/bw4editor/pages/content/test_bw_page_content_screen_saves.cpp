#include <QGraphicsSceneMouseEvent>
#include <QSpinBox>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/widgets/bw_text_edit.h"
#include "bw4editor/widgets/bw_line_edit.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_conflict_note.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test.h"
#include "bw_test_questions.h"
#include "content_page_fixture.h"
#include "core/text/bw_request_answer.h"

using namespace content_page;

// The exam editor's saves of its screens through the content page, as the
// connection tells of them: each save is settled by its own answer, named
// by its message, whatever comes between the edit and that answer.
class test_bw_page_content_screen_saves : public QObject
{
    Q_OBJECT

private slots:
    void a_screen_edit_meets_the_station_data();
    void a_screen_edit_meets_the_station();
    void a_deleted_object_takes_its_edits_with_it_data();
    void a_deleted_object_takes_its_edits_with_it();
    void an_edit_still_being_made_is_an_edit_data();
    void an_edit_still_being_made_is_an_edit();
    void a_refused_text_meets_the_station_data();
    void a_refused_text_meets_the_station();
    void a_waiting_name_another_author_takes_stays_unique();
};

namespace {

const QString field = QStringLiteral("max_selections");

enum e_stage { st_waiting, st_sent, st_two_saves, st_back_to_stored };
enum e_event { ev_notice_same, ev_notice_other, ev_screen_deleted, ev_refused, ev_notice_then_refused, ev_answers_late };

QString notice_of(const QString &tag, const QString &value)
{
    bw_string data;
    data.set(tag, value);
    return QStringLiteral("<bwid>s-1</bwid><tags_changed><tag>%1</tag></tags_changed><data_changed>%2</data_changed>")
        .arg(tag, data.text);
}

// The exam "c-1" of one screen "s-1", "One", with the screen's fields
// given, its exam editor open on that screen through the content page.
class screen_fixture
{
public:
    page_fixture fixture;
    bw_edit *editor = nullptr;
    QTreeWidgetItem *top = nullptr;

    explicit screen_fixture(const QString &screen_fields, const QString &exam_fields = QString())
        : fixture({content(QStringLiteral("c-1"), QStringLiteral("Exam"), 1, 1,
                           QStringLiteral("<account_id><a>ac-1</a></account_id><screen_list>s-1</screen_list>")
                               + exam_fields)})
    {
        fixture.edits->amend_record(
            QStringLiteral("<bwid>s-1</bwid><content_id>c-1</content_id><screen_id>One</screen_id>") + screen_fields);
        fixture.log_on(ut_tutor);
        editor = fixture.open_editor(QStringLiteral("c-1"));
        top = editor ? editor->tree->topLevelItem(0) : nullptr;
        if (top && top->childCount() == 1)
            editor->tree->setCurrentItem(top->child(0));
    }

    bool open() const { return top && top->childCount() == 1 && editor->shown_screen(); }

    bw_object *object(const QString &id) const
    {
        bw_screen *screen = editor->shown_screen();
        for (const QPointer<bw_object> &ob : screen ? screen->objects : QList<QPointer<bw_object>>())
            if (ob && ob->object_id == id)
                return ob;
        return nullptr;
    }

    // Another author's change of a field of the screen, as the station tells it.
    void notice(const QString &tag, const QString &value)
    {
        fixture.station_change({QStringLiteral("content_edit")}, {notice_of(tag, value)});
    }
};

}  // namespace

void test_bw_page_content_screen_saves::a_screen_edit_meets_the_station_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("asked");  // how often the author is asked which value to keep
    const char *const stages[] = {"waiting edit", "sent edit", "two saves in flight",
                                  "a save, then the field set back and saved"};
    const char *const events[] = {"another author's notice of the field", "another author's notice of another field",
                                  "the screen deleted", "a refusal", "another author's notice, then a refusal",
                                  "the notices after the answers"};
    for (int stage = st_waiting; stage <= st_back_to_stored; ++stage)
        for (int event = ev_notice_same; event <= ev_answers_late; ++event) {
            // Another author's value is a question only where the author's
            // own waits to be saved again: a waiting edit, or the one save
            // refused once their value came under it.
            const bool asked = (stage == st_waiting && (event == ev_notice_same || event == ev_notice_then_refused))
                               || (stage == st_sent && event == ev_notice_then_refused);
            QTest::addRow("%s, %s", stages[stage], events[event]) << stage << event << int(asked);
        }
}

// Whatever comes between an edit of a screen's field and the station's
// answer to its save, the station ends up holding what the editor shows, or
// the author was asked; an answer is never told as another author's change,
// and a refusal puts back its own save's value only.
void test_bw_page_content_screen_saves::a_screen_edit_meets_the_station()
{
    QFETCH(int, stage);
    QFETCH(int, event);
    QFETCH(int, asked);
    const bw_test::fresh_home home;
    screen_fixture exam(QStringLiteral("<object_list></object_list><max_selections>1</max_selections>"));
    QVERIFY(exam.open());
    page_fixture &fixture = exam.fixture;
    bw_page_content &page = *fixture.page;
    bw_edit *editor = exam.editor;
    QTreeWidgetItem *top = exam.top;
    QSpinBox *spin = editor->max_selections_spin;
    QVERIFY(spin && spin->isEnabled());
    QCOMPARE(spin->value(), 1);

    // The station: the field's value it holds, and the saves on their way.
    QString held = QStringLiteral("1");
    QStringList on_their_way;
    bw_test::question_answerer answers(QMessageBox::Yes);
    const auto station_notice = [&](const QString &tag, const QString &value) { exam.notice(tag, value); };
    const auto save = [&] {
        const qsizetype before = fixture.sent.size();
        editor->check_for_save(false);
        for (qsizetype i = before; i < fixture.sent.size(); ++i)
            on_their_way << fixture.sent.at(i);
    };
    const auto value_sent = [](const QString &message) {
        return bw_string(bw_string(message).get_string(QStringLiteral("c_edit0")))
            .get_string(QStringLiteral("change_data.") + field);
    };
    // The station takes the first save on its way: it holds its value, its
    // notice comes before the answer or after it, then the data after it.
    const auto take_first = [&](bool notice_late) {
        const QString message = on_their_way.takeFirst();
        const QString value = value_sent(message);
        if (!value.isEmpty())
            held = value;
        if (!notice_late && !value.isEmpty())
            station_notice(field, value);
        page.data_available_slot(QLatin1String(bw_request_answer::answered), message);
        if (notice_late && !value.isEmpty())
            station_notice(field, value);
        page.data_available_slot(QLatin1String(bw_request_answer::settled), message);
    };
    const auto refuse_first = [&] {
        page.data_available_slot(QLatin1String(bw_request_answer::refused),
                                 bw_request_answer::refused_data(on_their_way.takeFirst(),
                                                                 QStringLiteral("editor_c_edit_change refused")));
    };

    spin->setValue(4);
    QString shown = QStringLiteral("4");
    if (stage != st_waiting)
        save();
    if (stage == st_two_saves || stage == st_back_to_stored) {
        const int second = stage == st_two_saves ? 5 : 1;
        spin->setValue(second);
        shown = QString::number(second);
        save();
        // A second save is a save of its own, sent whole.
        QCOMPARE(on_their_way.size(), 2);
        QCOMPARE(value_sent(on_their_way.last()), shown);
    }
    fixture.shown.clear();

    switch (event) {
    case ev_notice_same:
        held = QStringLiteral("6");
        station_notice(field, held);
        break;
    case ev_notice_other:
        station_notice(QStringLiteral("screen_id"), QStringLiteral("Renamed"));
        QCOMPARE(top->child(0)->text(0), QStringLiteral("Renamed"));
        QVERIFY(editor->conflicts.isEmpty());
        break;
    case ev_screen_deleted:
        fixture.station_change({QStringLiteral("content_edit")},
                               {QStringLiteral("<bwid>s-1</bwid><tags_changed><tag>delete_record</tag></tags_changed>"
                                               "<data_changed></data_changed>")});
        QCOMPARE(top->childCount(), 0);
        // The answers of its saves still come, and settle nothing of it.
        while (!on_their_way.isEmpty())
            take_first(false);
        QVERIFY(editor->change_queue.isEmpty());
        QVERIFY(!editor->awaiting_answer.holds_any());
        QCOMPARE(answers.asked.size(), 0);
        return;
    case ev_notice_then_refused:
    case ev_refused:
        if (event == ev_notice_then_refused) {
            held = QStringLiteral("6");
            station_notice(field, held);
        }
        if (stage == st_waiting)
            save();
        refuse_first();
        // The author reads that the save was refused, and the field still
        // shows their value.
        QVERIFY2(!fixture.shown.filter(editor->settings.get_string(QStringLiteral("screen_conflicts.save_refused")))
                      .isEmpty(),
                 qPrintable(fixture.shown.join(QLatin1Char('\n'))));
        QCOMPARE(QString::number(spin->value()), shown);
        {
            // Its own value waits again, unless a later save carries the field.
            QString queued;
            const bool waits = bw_change_queue::queued_value(editor->change_queue, QStringLiteral("s-1"), field, queued);
            QCOMPARE(waits, stage == st_waiting || stage == st_sent);
            if (waits)
                QCOMPARE(queued, shown);
        }
        // Refused under another author's value, the author's is in conflict with it.
        QCOMPARE(bw_conflict_note::note(spin) != nullptr,
                 event == ev_notice_then_refused && stage == st_sent);
        break;
    case ev_answers_late:
        break;
    }

    // The station takes every save on its way, in order; then the author
    // saves what still waits, keeping their own value where asked.
    while (!on_their_way.isEmpty()) {
        take_first(event == ev_answers_late);
        // Until the last save is answered and read, the field shows it.
        QCOMPARE(QString::number(spin->value()), shown);
    }
    save();
    QVERIFY(on_their_way.size() <= 1);
    while (!on_their_way.isEmpty())
        take_first(event == ev_answers_late);
    QCOMPARE(answers.asked.size(), asked);
    QCOMPARE(held, shown);
    QCOMPARE(QString::number(spin->value()), held);
    QVERIFY(editor->change_queue.isEmpty());
    QVERIFY(!editor->awaiting_answer.holds_any());
    QVERIFY(editor->conflicts.isEmpty());
    // An answer of the author's own save is never told as another author's.
    if (event != ev_notice_same && event != ev_notice_then_refused)
        QVERIFY2(fixture.shown.filter(QStringLiteral("another author")).isEmpty(),
                 qPrintable(fixture.shown.join(QLatin1Char('\n'))));
}

namespace {

const QString shape = QStringLiteral("bw_object-shape");
const QString kept = QStringLiteral("bw_object-kept");

QString shape_element(const QString &id, int left, const QString &name)
{
    return QStringLiteral("<%1><otype>%2</otype><position><left>%3</left><top>40</top><width>160</width>"
                          "<height>30</height></position><name>%4</name></%1>")
        .arg(id)
        .arg(int(bwob_shape))
        .arg(left)
        .arg(name);
}

}  // namespace

void test_bw_page_content_screen_saves::a_deleted_object_takes_its_edits_with_it_data()
{
    QTest::addColumn<QString>("typed");  // into the shape's name box; refused where it holds "<"
    QTest::addColumn<QString>("deleted_by");
    QTest::addColumn<QString>("save");  // what becomes of the name's save sent before the deletion
    QTest::newRow("a refused name, another author deletes the object") << "Crate<" << "notice" << "";
    QTest::newRow("a waiting name, another author deletes the object") << "Crater" << "notice" << "";
    QTest::newRow("a refused name, the author deletes the object") << "Crate<" << "author" << "";
    QTest::newRow("a refused name, the author deletes the object and undoes it") << "Crate<" << "undo" << "";
    QTest::newRow("a sent name, another author deletes the object, the save answered")
        << "Crater" << "notice" << "answered";
    QTest::newRow("a sent name, another author deletes the object, the save refused")
        << "Crater" << "notice" << "refused";
    QTest::newRow("two sent names, another author deletes the object, the first refused, the second answered")
        << "Crater" << "notice" << "first refused";
    QTest::newRow("a waiting name, the author deletes the object") << "Crater" << "author" << "";
    QTest::newRow("a sent name, the author deletes the object, the save answered") << "Crater" << "author" << "answered";
    QTest::newRow("a sent name, the author deletes the object, the save refused") << "Crater" << "author" << "refused";
    QTest::newRow("a sent name, the author deletes the object and undoes it, the save refused")
        << "Crater" << "undo" << "refused";
}

// An object deleted takes the author's waiting edits of it and the texts it
// held refused with it, and the author reads which object and fields: no
// field that is gone ever holds a save of the page, and nothing of the
// object is sent. An undo of the author's own deletion brings the object
// back with the text it held.
void test_bw_page_content_screen_saves::a_deleted_object_takes_its_edits_with_it()
{
    QFETCH(QString, typed);
    QFETCH(QString, deleted_by);
    QFETCH(QString, save);
    const bw_test::fresh_home home;
    // Nothing here is a question.
    const bw_test::question_answerer unasked(QMessageBox::Cancel);
    screen_fixture exam(QStringLiteral("<object_list>%1%2</object_list>")
                            .arg(shape_element(shape, 400, QStringLiteral("Box")),
                                 shape_element(kept, 20, QStringLiteral("Kept"))),
                        QStringLiteral("<cuid>OLD1</cuid>"));
    QVERIFY(exam.open());
    page_fixture &fixture = exam.fixture;
    bw_page_content &page = *fixture.page;
    bw_edit *editor = exam.editor;
    QTreeWidgetItem *top = exam.top;
    bw_screen *screen = editor->shown_screen();
    const auto object = [&](const QString &id) { return exam.object(id); };
    QVERIFY(object(shape) && object(shape)->edit_shape_item && object(shape)->edit_shape_item->name_box);
    QLineEdit *box = object(shape)->edit_shape_item->name_box;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    const bool refused = typed.contains(QLatin1Char('<'));
    QCOMPARE(bw_refusal::note(box) != nullptr, refused);
    QString message;  // the name's save on its way
    if (!save.isEmpty()) {
        fixture.sent.clear();
        QVERIFY(editor->check_for_save(false));
        QCOMPARE(fixture.sent.size(), 1);
        message = fixture.sent.first();
        QVERIFY2(message.contains(shape + QStringLiteral(".name")), qPrintable(message));
    }
    QString second;  // a second save of the name, on its way behind the first
    if (save == QLatin1String("first refused")) {
        QTest::keyClicks(box, QStringLiteral("s"));
        typed += QLatin1Char('s');
        fixture.sent.clear();
        QVERIFY(editor->check_for_save(false));
        QCOMPARE(fixture.sent.size(), 1);
        second = fixture.sent.first();
    }
    fixture.shown.clear();

    if (deleted_by == QLatin1String("notice")) {
            exam.notice(QStringLiteral("object_list"), shape_element(kept, 20, QStringLiteral("Kept")));
    } else {
        screen->select_items({shape});
        QVERIFY(QMetaObject::invokeMethod(editor, "delete_object"));
    }
    QTRY_VERIFY(!object(shape));
    QVERIFY(object(kept));
    // The save's answer comes after the deletion: answered, the station
    // holds it of an object since gone; refused, it is put back as waiting,
    // which the object gone takes with it.
    if (save == QLatin1String("answered")) {
        page.data_available_slot(QLatin1String(bw_request_answer::answered), message);
        page.data_available_slot(QLatin1String(bw_request_answer::settled), message);
    } else if (!save.isEmpty()) {
        page.data_available_slot(QLatin1String(bw_request_answer::refused),
                                 bw_request_answer::refused_data(message, QStringLiteral("editor_c_edit_change refused")));
    }
    if (!second.isEmpty()) {
        page.data_available_slot(QLatin1String(bw_request_answer::answered), second);
        page.data_available_slot(QLatin1String(bw_request_answer::settled), second);
    }
    QVERIFY(!object(shape));
    QVERIFY(!editor->awaiting_answer.holds_any());
    // No field of it is written back into the screen's records by its answer.
    if (deleted_by == QLatin1String("notice")) {
        QVERIFY2(!screen->live_record.text.contains(shape), qPrintable(screen->live_record.text));
        QVERIFY2(!screen->saved_record.text.contains(shape), qPrintable(screen->saved_record.text));
    }
    // The author reads which object went with which field, where an edit of
    // it waited; a name the station took went with its object there.
    const QString told = fixture.shown.join(QLatin1Char('\n'));
    // The object by the name the author last gave it.
    const QString named = QLatin1Char('"') + QString(typed).remove(QLatin1Char('<')) + QLatin1Char('"');
    // The author's own deletion sets the object aside as it was shown, for
    // an undo: only a text it held refused is told.
    const bool told_gone = deleted_by == QLatin1String("notice") ? save != QLatin1String("answered") : refused;
    QCOMPARE(told.contains(named) && told.contains(QStringLiteral("shape name")), told_gone);
    QVERIFY(!told.contains(shape));

    if (deleted_by == QLatin1String("undo")) {
        QVERIFY(QMetaObject::invokeMethod(editor, "undo"));
        QTRY_VERIFY(object(shape));
        screen->select_items({shape});
        QTRY_VERIFY(object(shape)->edit_shape_item && object(shape)->edit_shape_item->name_box);
        QLineEdit *back = object(shape)->edit_shape_item->name_box;
        QTRY_COMPARE(back->text(), typed);
        QCOMPARE(bw_refusal::note(back) != nullptr, refused);
        // Brought back, a refused text holds every save until corrected;
        // a name whose save was refused goes again as shown.
        fixture.sent.clear();
        page.check_for_save(false);
        if (refused) {
            QVERIFY(fixture.sent.isEmpty());
        } else {
            const QString again = fixture.sent.join(QLatin1Char('\n'));
            QVERIFY2(again.contains(QStringLiteral("<name>") + typed + QStringLiteral("</name>")), qPrintable(again));
        }
        QCOMPARE(unasked.asked.size(), 0);
        return;
    }
    // Nothing gone holds a save: the author goes to the exam's own settings,
    // and their edit there goes, with nothing of the object the editor held.
    QVERIFY(!bw_refusal::refused_field(&page));
    editor->tree->setCurrentItem(top);
    QCOMPARE(editor->tree->currentItem(), top);
    QLineEdit *cuid = editor->cuid_row.line_edit;
    QVERIFY(cuid);
    cuid->selectAll();
    QTest::keyClicks(cuid, QStringLiteral("NEW1"));
    fixture.sent.clear();
    page.check_for_save(false);
    const QString sent = fixture.sent.join(QLatin1Char('\n'));
    QVERIFY2(sent.contains(QStringLiteral("<cuid>new1</cuid>"), Qt::CaseInsensitive), qPrintable(sent));
    QVERIFY2(!sent.contains(shape) && !sent.contains(QStringLiteral("Crate")), qPrintable(sent));
}

void test_bw_page_content_screen_saves::an_edit_still_being_made_is_an_edit_data()
{
    QTest::addColumn<QString>("edit");  // a text typed in its open editor, or a key move before its pause
    QTest::addColumn<QString>("meets");
    for (const char *edit : {"text editor open", "key move", "held drag", "width dialog"})
        for (const char *meets : {"another author's notice of the field", "another author's notice of another field",
                                  "a save", "the object deleted", "the screen deleted",
                                  "a refusal of the field's save before it",
                                  "another author's notice of the field, then a refusal of its save before it",
                                  "the answer of the field's save before it, then its notice"})
            QTest::addRow("%s, %s", edit, meets) << QString::fromLatin1(edit) << QString::fromLatin1(meets);
}

// An edit still being made is the author's edit as it is shown: another
// author's notice of its field is a conflict the author is asked about in
// words (never their value put under the author's hand: a shape held by the
// mouse stays under it), and a save sends it as shown. An answer of the
// field's save before it, refused or late, is no edit of the author's: it
// neither puts the value refused under the hand nor asks.
void test_bw_page_content_screen_saves::an_edit_still_being_made_is_an_edit()
{
    QFETCH(QString, edit);
    QFETCH(QString, meets);
    const bw_test::fresh_home home;
    const bw_test::question_answerer unasked(QMessageBox::Cancel);
    const QString text = QStringLiteral("bw_object-text");
    const QString text_element = QStringLiteral("<%1><otype>%2</otype><position><left>20</left><top>200</top>"
                                                "<width>300</width><height>60</height></position>"
                                                "<bwml>0<bws>0<bws>Hello</bwml></%1>")
                                     .arg(text)
                                     .arg(int(bwob_text));
    const QString shape_text = shape_element(shape, 400, QStringLiteral("Box"));
    screen_fixture exam(QStringLiteral("<object_list>%1%2</object_list>").arg(shape_text, text_element));
    QVERIFY(exam.open());
    page_fixture &fixture = exam.fixture;
    bw_edit *editor = exam.editor;
    editor->tab_widget->setCurrentWidget(editor->layout_tab);
    bw_screen *screen = editor->shown_screen();
    const auto object = [&](const QString &id) { return exam.object(id); };
    const bool typing = edit == QLatin1String("text editor open");
    // A save of the field sent before the edit began, its answer to come.
    const bool refused_before = meets.contains(QLatin1String("a refusal"));
    const bool answered_before = meets.startsWith(QLatin1String("the answer"));
    const bool saved_before = refused_before || answered_before;
    QString before;  // that save as it went
    const auto save_before = [&] {
        fixture.sent.clear();
        QVERIFY(editor->check_for_save(false));
        QCOMPARE(fixture.sent.size(), 1);
        before = fixture.sent.first();
    };
    const auto key_right = [&](bw_object *moved) {
        editor->layout_view->setFocus();
        editor->layout_scene->setFocusItem(moved->layout_item()->graphics_item());
        QTest::keyClick(editor->layout_view->viewport(), Qt::Key_Right);
    };
    // The shape's left before the edit being made: a key move saved before it.
    const int left = saved_before && !typing ? 401 : 400;
    if (saved_before && !typing) {
        QVERIFY(object(shape) && object(shape)->layout_item());
        screen->select_items({shape});
        key_right(object(shape));
        save_before();
        QVERIFY2(before.contains(QStringLiteral("<left>401</left>")), qPrintable(before));
    }
    QString tag;
    QString theirs;        // another author's value
    QStringList in_words;  // how the author reads the field and both values
    QString yours;         // what the save sends of the author's
    if (typing) {
        bw_graphics_text_item *item = object(text) ? object(text)->layout_text() : nullptr;
        QVERIFY(item);
        screen->select_items({text});
        item->start_editing();
        QVERIFY(item->editor);
        item->editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(item->editor, QStringLiteral(" world"));
        tag = text + QStringLiteral(".bwml");
        theirs = QStringLiteral("0<bws>0<bws>Howdy");
        in_words = {QStringLiteral("text"), QStringLiteral("\"Howdy\""), QStringLiteral("\"Hello world\"")};
        yours = QStringLiteral("Hello world");
        if (saved_before) {
            // The text typed so far saved, the editor still open, typed on.
            save_before();
            QVERIFY(item->editor);
            QTest::keyClicks(item->editor, QStringLiteral("!"));
            yours = QStringLiteral("Hello world!");
            in_words.last() = QStringLiteral("\"Hello world!\"");
        }
    } else if (edit == QLatin1String("held drag") || edit == QLatin1String("width dialog")) {
        bw_object *held = object(shape);
        QVERIFY(held && held->edit_shape_item);
        screen->select_items({shape});
        if (edit == QLatin1String("held drag")) {
            tag = shape + QStringLiteral(".position");
            theirs = QStringLiteral("<left>300</left><top>40</top><width>160</width><height>30</height>");
            in_words = {QStringLiteral("place"), QStringLiteral("left 300, top 40"),
                        QStringLiteral("left %1, top 40").arg(left + 50)};
            yours = QStringLiteral("<left>%1</left>").arg(left + 50);
        } else {
            tag = shape + QStringLiteral(".position.width");
            theirs = QStringLiteral("250");
            in_words = {QStringLiteral("width"), QStringLiteral("\"250\""), QStringLiteral("\"200\"")};
            yours = QStringLiteral("<width>200</width>");
        }
    } else {
        bw_object *moved = object(shape);
        QVERIFY(moved && moved->layout_item());
        screen->select_items({shape});
        key_right(moved);
        // Its pause has not come.
        QVERIFY(moved->key_timer && moved->key_timer->isActive());
        tag = shape + QStringLiteral(".position");
        theirs = QStringLiteral("<left>300</left><top>40</top><width>160</width><height>30</height>");
        in_words = {QStringLiteral("place"), QStringLiteral("left 300, top 40"),
                    QStringLiteral("left %1, top 40").arg(left + 1)};
        yours = QStringLiteral("<left>%1</left>").arg(left + 1);
    }
    const bool same = meets.startsWith(QLatin1String("another author's notice of the field"));
    const bool object_gone = meets == QLatin1String("the object deleted");
    const bool screen_gone = meets == QLatin1String("the screen deleted");
    const QString edited = tag.section(QLatin1Char('.'), 0, 0);
    const auto station_notice = [&] {
        if (same)
            exam.notice(tag, theirs);
        if (same && !refused_before)
            return;
        if (object_gone)
            exam.notice(QStringLiteral("object_list"), edited == text ? shape_text : text_element);
        else if (screen_gone)
            fixture.station_change({QStringLiteral("content_edit")},
                                   {QStringLiteral("<bwid>s-1</bwid><tags_changed><tag>delete_record</tag>"
                                                   "</tags_changed><data_changed></data_changed>")});
        else if (refused_before)
            exam.fixture.page->data_available_slot(
                QLatin1String(bw_request_answer::refused),
                bw_request_answer::refused_data(before, QStringLiteral("editor_c_edit_change refused")));
        else if (answered_before) {
            // The station took it; its notice comes after its answer.
            exam.fixture.page->data_available_slot(QLatin1String(bw_request_answer::answered), before);
            exam.fixture.page->data_available_slot(QLatin1String(bw_request_answer::settled), before);
            const QString sent_tag = typing ? tag : shape + QStringLiteral(".position");
            exam.notice(sent_tag, bw_string(bw_string(before).get_string(QStringLiteral("c_edit0")))
                                      .get_string(QStringLiteral("change_data.") + sent_tag));
        } else if (meets != QLatin1String("a save"))
            exam.notice(QStringLiteral("screen_id"), QStringLiteral("Renamed"));
    };
    fixture.shown.clear();
    bw_graphics_shape_item *shape_item = object(shape) ? object(shape)->edit_shape_item : nullptr;
    if (edit == QLatin1String("held drag")) {
        // The shape taken by the mouse and moved 50 to the right, the button
        // still down: Qt moves it with the pointer.
        const QPointF down = shape_item->mapToScene(QPointF(10, 10));
        const auto mouse = [&](QEvent::Type type, const QPointF &at) {
            QGraphicsSceneMouseEvent event(type);
            event.setButton(Qt::LeftButton);
            event.setButtons(Qt::LeftButton);
            event.setButtonDownScenePos(Qt::LeftButton, down);
            event.setLastScenePos(down);
            event.setScenePos(at);
            event.setPos(shape_item->mapFromScene(at));
            editor->layout_scene->sendEvent(shape_item, &event);
        };
        mouse(QEvent::GraphicsSceneMousePress, down);
        QCOMPARE(shape_item->drag_state, 1);
        mouse(QEvent::GraphicsSceneMouseMove, down + QPointF(50, 0));
        QCOMPARE(shape_item->pos(), QPointF(left + 50, 40));
        station_notice();
        // It never glides from under the hand.
        if (!object_gone && !screen_gone)
            QCOMPARE(shape_item->pos(), QPointF(left + 50, 40));
    } else if (edit == QLatin1String("width dialog")) {
        // The width typed into its dialog; the notice comes while it is open.
        QVERIFY(shape_item->width_display);
        int asked = 0;
        const bw_dialog_hooks::int_hook previous = bw_dialog_hooks::get_int;
        bw_dialog_hooks::get_int = [&](const bw_dialog_hooks::s_int_request &, bool *ok) {
            ++asked;
            station_notice();
            *ok = true;
            return 200;
        };
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButton(Qt::LeftButton);
        editor->layout_scene->sendEvent(shape_item->width_display, &press);
        bw_dialog_hooks::get_int = previous;
        QCOMPARE(asked, 1);
        if (!object_gone && !screen_gone)
            QCOMPARE(object(shape)->record.get_string(QStringLiteral("position.width")), QStringLiteral("200"));
    } else {
        // Still being made, the edit waits nowhere yet.
        QVERIFY(editor->change_queue.isEmpty());
        station_notice();
        // What is being made stays as the author makes it.
        if (typing && saved_before) {
            bw_graphics_text_item *item = object(text)->layout_text();
            QVERIFY(item && item->editor);
            QCOMPARE(item->editor->toPlainText(), yours);
        } else if (saved_before) {
            QCOMPARE(shape_item->pos(), QPointF(left + 1, 40));
        }
    }
    // A refusal is told.
    if (refused_before)
        QVERIFY2(!fixture.shown.filter(editor->settings.get_string(QStringLiteral("screen_conflicts.save_refused")))
                      .isEmpty(),
                 qPrintable(fixture.shown.join(QLatin1Char('\n'))));
    QCOMPARE(editor->conflicts.size(), same ? 1 : 0);
    if (object_gone || screen_gone) {
        // The edit goes with what it edited: nothing of it is sent, nothing asked.
        const bw_test::question_answerer answers(QMessageBox::Yes);
        fixture.sent.clear();
        exam.fixture.page->check_for_save(false);
        QCOMPARE(answers.asked.size(), 0);
        const QString sent = fixture.sent.join(QLatin1Char('\n'));
        QVERIFY2(!sent.contains(edited), qPrintable(sent));
        QVERIFY2(!sent.contains(yours), qPrintable(sent));
        // The author is told, where the edit had become one (the dialog's
        // is never made of an object gone).
        if (edit != QLatin1String("width dialog"))
            QVERIFY2(!fixture.shown.filter(object_gone ? QStringLiteral("Not saved") : QStringLiteral("not saved")).isEmpty(),
                     qPrintable(fixture.shown.join(QLatin1Char('\n'))));
        return;
    }
    fixture.sent.clear();
    const bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(editor->check_for_save(false));
    QCOMPARE(answers.asked.size(), same ? 1 : 0);
    if (same) {
        const QString question = answers.asked.first().text;
        for (const QString &words : std::as_const(in_words))
            QVERIFY2(question.contains(words), qPrintable(question));
        QVERIFY2(!question.contains(QStringLiteral("<b")) && !question.contains(text), qPrintable(question));
    }
    const QString sent = fixture.sent.join(QLatin1Char('\n'));
    QVERIFY2(sent.contains(yours), qPrintable(sent));
    // The editor shows what went: nothing of the field waits, the refused
    // value is not what went, and the object holds the edit.
    QVERIFY(editor->change_queue.isEmpty());
    if (saved_before) {
        QCOMPARE(fixture.sent.size(), 1);
        if (typing) {
            QVERIFY2(object(text)->record.get_string(QStringLiteral("bwml")).endsWith(yours),
                     qPrintable(object(text)->record.get_string(QStringLiteral("bwml"))));
        } else {
            QVERIFY2(object(shape)->record.get_string(QStringLiteral("position")).contains(yours),
                     qPrintable(object(shape)->record.get_string(QStringLiteral("position"))));
            QCOMPARE(shape_item->pos().x(), object(shape)->record.get_string(QStringLiteral("position.left")).toDouble());
        }
    }
}

void test_bw_page_content_screen_saves::a_refused_text_meets_the_station_data()
{
    QTest::addColumn<QString>("meets");
    for (const char *meets : {"another author's notice of the field", "another author's notice of another field",
                              "the screen deleted", "a refusal of the field's save before it",
                              "the answer of the field's save before it, then its notice"})
        QTest::newRow(meets) << QString::fromLatin1(meets);
}

// A text the editor refuses as typed (an object's name holding "<") stays as
// typed, with its note, whatever the station tells meanwhile: no answer or
// notice puts another value in its box, and nothing is saved until it is
// corrected; corrected, it is saved, asked about where another author's
// value came under it. A screen deleted takes it with it, told.
void test_bw_page_content_screen_saves::a_refused_text_meets_the_station()
{
    QFETCH(QString, meets);
    const bw_test::fresh_home home;
    screen_fixture exam(QStringLiteral("<object_list>%1%2</object_list>")
                            .arg(shape_element(shape, 400, QStringLiteral("Box")),
                                 shape_element(kept, 20, QStringLiteral("Kept"))));
    QVERIFY(exam.open());
    page_fixture &fixture = exam.fixture;
    bw_page_content &page = *fixture.page;
    bw_edit *editor = exam.editor;
    bw_screen *screen = editor->shown_screen();
    const auto object = [&](const QString &id) { return exam.object(id); };
    const QString tag = shape + QStringLiteral(".name");
    const auto box = [&]() -> QLineEdit * {
        bw_object *ob = object(shape);
        return ob && ob->edit_shape_item ? ob->edit_shape_item->name_box.data() : nullptr;
    };
    const auto type = [&](const QString &text) {
        QVERIFY(box());
        box()->setFocus();
        box()->selectAll();
        QTest::keyClicks(box(), text);
    };
    screen->select_items({shape});
    const bool same = meets == QLatin1String("another author's notice of the field");
    const bool refused_before = meets.startsWith(QLatin1String("a refusal"));
    const bool answered_before = meets.startsWith(QLatin1String("the answer"));
    QString before;  // the field's save before the text refused, on its way
    if (refused_before || answered_before) {
        type(QStringLiteral("Crater"));
        fixture.sent.clear();
        QVERIFY(editor->check_for_save(false));
        QCOMPARE(fixture.sent.size(), 1);
        before = fixture.sent.first();
    }
    type(QStringLiteral("Crate<"));
    QVERIFY(bw_refusal::note(box()));
    fixture.shown.clear();

    if (same) {
        exam.notice(tag, QStringLiteral("Lid"));
    } else if (meets == QLatin1String("another author's notice of another field")) {
        exam.notice(QStringLiteral("screen_id"), QStringLiteral("Renamed"));
    } else if (meets == QLatin1String("the screen deleted")) {
        fixture.station_change({QStringLiteral("content_edit")},
                               {QStringLiteral("<bwid>s-1</bwid><tags_changed><tag>delete_record</tag></tags_changed>"
                                               "<data_changed></data_changed>")});
        QCOMPARE(exam.top->childCount(), 0);
        // Nothing of it holds the page's saves, and the author is told.
        QVERIFY(!bw_refusal::refused_field(&page));
        QVERIFY2(!fixture.shown.filter(QStringLiteral("not saved")).isEmpty(),
                 qPrintable(fixture.shown.join(QLatin1Char('\n'))));
        fixture.sent.clear();
        page.check_for_save(false);
        QVERIFY(fixture.sent.isEmpty());
        return;
    } else if (refused_before) {
        page.data_available_slot(QLatin1String(bw_request_answer::refused),
                                 bw_request_answer::refused_data(before, QStringLiteral("editor_c_edit_change refused")));
        QVERIFY2(!fixture.shown.filter(editor->settings.get_string(QStringLiteral("screen_conflicts.save_refused")))
                      .isEmpty(),
                 qPrintable(fixture.shown.join(QLatin1Char('\n'))));
    } else {
        page.data_available_slot(QLatin1String(bw_request_answer::answered), before);
        page.data_available_slot(QLatin1String(bw_request_answer::settled), before);
        exam.notice(tag, QStringLiteral("Crater"));
    }
    // The text stays as typed, with its note, and holds every save.
    QCOMPARE(box()->text(), QStringLiteral("Crate<"));
    QVERIFY(bw_refusal::note(box()));
    QCOMPARE(editor->conflicts.size(), same ? 1 : 0);
    fixture.sent.clear();
    page.check_for_save(false);
    QVERIFY(fixture.sent.isEmpty());

    // Corrected, it is saved as shown, asked about over another author's.
    type(QStringLiteral("Crates"));
    QVERIFY(!bw_refusal::note(box()));
    const bw_test::question_answerer answers(QMessageBox::Yes);
    QVERIFY(editor->check_for_save(false));
    QCOMPARE(answers.asked.size(), same ? 1 : 0);
    QCOMPARE(fixture.sent.size(), 1);
    const QString message = fixture.sent.first();
    QCOMPARE(bw_string(bw_string(message).get_string(QStringLiteral("c_edit0")))
                 .get_string(QStringLiteral("change_data.") + tag),
             QStringLiteral("Crates"));
    // The station takes it.
    page.data_available_slot(QLatin1String(bw_request_answer::answered), message);
    exam.notice(tag, QStringLiteral("Crates"));
    page.data_available_slot(QLatin1String(bw_request_answer::settled), message);
    QCOMPARE(box()->text(), QStringLiteral("Crates"));
    QCOMPARE(object(shape)->record.get_string(QStringLiteral("name")), QStringLiteral("Crates"));
    QVERIFY(editor->change_queue.isEmpty());
    QVERIFY(editor->conflicts.isEmpty());
    QVERIFY(!editor->awaiting_answer.holds_any());
}

// Another author gives a screen the name the author's rename of another
// waits to save: the waiting rename takes a name no screen has, the author
// sees it in the tree and is asked at the save, and no save ever gives two
// screens one name.
void test_bw_page_content_screen_saves::a_waiting_name_another_author_takes_stays_unique()
{
    const bw_test::fresh_home home;
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Exam"), 1, 1,
                                  QStringLiteral("<account_id><a>ac-1</a></account_id><screen_list>s-1,s-2</screen_list>"))});
    for (const auto &[id, name] : {std::pair{"s-1", "One"}, std::pair{"s-2", "Two"}})
        fixture.edits->amend_record(QStringLiteral("<bwid>%1</bwid><content_id>c-1</content_id><screen_id>%2</screen_id>"
                                                   "<object_list></object_list>")
                                        .arg(QLatin1String(id), QLatin1String(name)));
    fixture.log_on(ut_tutor);
    bw_edit *editor = fixture.open_editor(QStringLiteral("c-1"));
    QVERIFY(editor);
    QTreeWidgetItem *top = editor->tree->topLevelItem(0);
    QVERIFY(top && top->childCount() == 2);
    top->child(0)->setText(0, QStringLiteral("Intro"));
    QString waiting;
    QVERIFY(bw_change_queue::queued_value(editor->change_queue, QStringLiteral("s-1"), QStringLiteral("screen_id"), waiting));
    QCOMPARE(waiting, QStringLiteral("Intro"));

    bw_string data;
    data.set(QStringLiteral("screen_id"), QStringLiteral("Intro"));
    fixture.station_change({QStringLiteral("content_edit")},
                           {QStringLiteral("<bwid>s-2</bwid><tags_changed><tag>screen_id</tag></tags_changed>"
                                           "<data_changed>%1</data_changed>")
                                .arg(data.text)});
    QCOMPARE(top->child(1)->text(0), QStringLiteral("Intro"));
    // The author's screen shows the name it will be saved with, in conflict.
    QVERIFY(top->child(0)->text(0) != QStringLiteral("Intro"));
    QCOMPARE(editor->conflicts.size(), 1);
    const bw_test::question_answerer answers(QMessageBox::Yes);
    fixture.sent.clear();
    QVERIFY(editor->check_for_save(false));
    QCOMPARE(answers.asked.size(), 1);
    const QString sent = fixture.sent.join(QLatin1Char('\n'));
    QVERIFY2(sent.contains(QStringLiteral("<screen_id>") + top->child(0)->text(0) + QStringLiteral("</screen_id>")),
             qPrintable(sent));
    QVERIFY2(!sent.contains(QStringLiteral("<screen_id>Intro</screen_id>")), qPrintable(sent));
}

BW_TEST_MAIN(test_bw_page_content_screen_saves)
#include "test_bw_page_content_screen_saves.moc"
