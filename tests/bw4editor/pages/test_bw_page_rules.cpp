/*
 * Checks the editor's shared rules through Qt Test: id and account matching, role titles, borrowed
 * settings, two text containers and the gate that decides who may change what. Slots ending in
 * _data fill a table that the slot of the same name fetches row by row; the others build their own
 * values, so no state passes between tests. The gate's rows build records with the small helpers
 * someone and record_of, and pass them with an asker to refusal, where an empty answer means
 * allowed. The last pair puts whole stored messages to message_refusal, which finds its records
 * through a callback into tables made here.
 */
#include "bw_test_main.h"

#include "bw4editor/pages/bw_names_by_id.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/bw_text_rows.h"
#include "pages_fixture.h"

// The rules every page applies alike: account membership by whole ids, the
// id check, the angle-bracket check and the role titles.
class test_bw_page_rules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name and runs them in the order declared. A slot ending in
    // _data is not a test itself: it is called before the slot whose name it extends, so the two
    // names must stay in step or the test would fetch columns that nobody filled.
    void belongs_to_account_data();
    void belongs_to_account();
    void account_ids_asked_without_making_them_data();
    void account_ids_asked_without_making_them();
    void run_ids();
    void names_by_id();
    void text_rows_keep_their_fields();
    void is_id_data();
    void is_id();
    void role_titles();
    void borrowers_take_their_lenders_settings();
    void compare_joined_data();
    void compare_joined();
    void the_gate_data();
    void the_gate();
    void ids_compare_whole_data();
    void ids_compare_whole();
    void refused_fields_leave_the_queue();
    void a_kept_change_is_asked_the_whole_gate_data();
    void a_kept_change_is_asked_the_whole_gate();
};

// The record column holds either a bare id or a chain of <a> runs, and own is the asker's account.
// The rows come in near pairs, such as a1 against a12 both ways round, so that a plain substring
// search in either direction would fail one of them.
void test_bw_page_rules::belongs_to_account_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("belongs");
    QTest::newRow("own account") << "<a>a1</a>" << "a1" << true;
    QTest::newRow("one of several") << "<a>a2</a><a>a1</a>" << "a1" << true;
    QTest::newRow("an id holding the own id") << "<a>a12</a>" << "a1" << false;
    QTest::newRow("an own id holding the record's") << "<a>a1</a>" << "a12" << false;
    // The word any_account stands for every account. It is also the one thing that matches an
    // asker with an empty own account, as the next two rows show: a1 against an empty id is
    // refused, any_account against it is accepted.
    QTest::newRow("open to any account") << "<a>any_account</a>" << "a1" << true;
    QTest::newRow("no own account: any account only") << "<a>a1</a>" << "" << false;
    QTest::newRow("no own account, any account") << "<a>any_account</a>" << "" << true;
    QTest::newRow("a plain id") << "a1" << "a1" << true;
    // Compared as bare strings, the empty run and the empty own id would be equal. An asker
    // without an account must not gain a record through that, so the answer is false.
    QTest::newRow("empty runs name nothing") << "<a></a>" << "" << false;
    // The own id stands here as the value of another element. Matching has to stay within the <a>
    // runs, or a record merely named a1 would belong to account a1.
    QTest::newRow("the own id elsewhere in the text") << "<a>a2</a><name>a1</name>" << "a1" << false;
}

void test_bw_page_rules::belongs_to_account()
{
    QFETCH(QString, record);
    QFETCH(QString, own);
    QFETCH(bool, belongs);
    QCOMPARE(bw_page_rules::belongs_to_account(record, own), belongs);
}

// The questions a log-on asks of every record agree with the ids made.
void test_bw_page_rules::account_ids_asked_without_making_them_data()
{
    // Each row gives the text, an id to look for, whether that id is named, the sole id if there
    // is exactly one, and whether there are several. The column only is empty both for no id and
    // for more than one, so several is needed to tell those two apart.
    QTest::addColumn<QString>("accounts");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("only");
    QTest::addColumn<bool>("several");
    QTest::newRow("a plain id") << "ac-1" << "ac-1" << true << "ac-1" << false;
    QTest::newRow("one run") << "<a>ac-1</a>" << "ac-1" << true << "ac-1" << false;
    QTest::newRow("a longer id") << "<a>ac-10</a>" << "ac-1" << false << "ac-10" << false;
    QTest::newRow("the second of two") << "<a>ac-2</a><a>ac-1</a>" << "ac-1" << true << "" << true;
    // An empty run does not count as an id: one real id remains, so it is the sole account and
    // several stays false. Counting the runs instead of the ids would give two here.
    QTest::newRow("an empty run and one") << "<a></a><a>ac-1</a>" << "ac-1" << true << "ac-1" << false;
    // A run whose text holds a bracket is passed over even when the very same text is asked for,
    // so a<b is not named. The run after it is still read, which leaves ac-1 as the sole account.
    QTest::newRow("a run with a bracket") << "<a>a<b</a><a>ac-1</a>" << "a<b" << false << "ac-1" << false;
    // Text without runs is taken as a bare id, but not when it holds a bracket. The unclosed run
    // in the last row falls under the same rule: it gives neither the id inside it nor the whole
    // text.
    QTest::newRow("a bracket but no run") << "ac<1" << "ac<1" << false << "" << false;
    QTest::newRow("nothing") << "" << "" << false << "" << false;
    QTest::newRow("an unclosed run") << "<a>ac-1" << "ac-1" << false << "" << false;
}

void test_bw_page_rules::account_ids_asked_without_making_them()
{
    QFETCH(QString, accounts);
    QFETCH(QString, id);
    QFETCH(bool, named);
    QFETCH(QString, only);
    QFETCH(bool, several);
    // The list of ids is the yardstick. names_account and only_account answer from the text
    // without building it, and the checks below hold both the quick answers and the list to the
    // same expected columns, so the two ways of reading cannot drift apart unnoticed.
    const QStringList ids = bw_page_rules::account_ids(accounts);
    QCOMPARE(bw_page_rules::names_account(accounts, id), named);
    // An empty id counts as not named whatever the list holds, hence the test for it before the
    // lookup.
    QCOMPARE(!id.isEmpty() && ids.contains(id), named);
    // Filled by only_account through the pointer, so it is compared after that call. An empty
    // result with this set means several accounts; an empty result without it means none.
    bool found_several = false;
    QCOMPARE(bw_page_rules::only_account(accounts, &found_several).toString(), only);
    QCOMPARE(found_several, several);
    QCOMPARE(ids.size() == 1 ? ids.first() : QString(), only);
    QCOMPARE(ids.size() > 1, several);
}

// Names found by id through growth, a name given again and a clearing.
void test_bw_page_rules::names_by_id()
{
    // A lookup before anything was stored has to work on a container with no entries yet, and
    // gives a null name.
    bw_names_by_id names;
    QVERIFY(!names.contains(u"ac-1") && names.value(u"ac-1").isNull());
    // Room for 10 is asked for and 1000 are put in, so the container has to outgrow its
    // reservation many times over and still find the early names.
    names.reserve(10);
    for (int i = 0; i < 1000; ++i)
        names.insert(QStringLiteral("ac-%1").arg(i), QStringLiteral("Account %1").arg(i));
    // An id given again replaces its name and adds no entry: the size stays at 1000, and the loop
    // below expects Renamed at 7 alone.
    names.insert(QStringLiteral("ac-7"), QStringLiteral("Renamed"));
    QCOMPARE(names.size(), 1000);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(names.value(QStringLiteral("ac-%1").arg(i)), i == 7 ? QStringLiteral("Renamed") : QStringLiteral("Account %1").arg(i));
    // Two near misses: ac-1000 is one past the last id stored and has stored ids such as ac-100 as
    // its beginning, while ac- is the beginning common to all of them. Neither was stored, so
    // neither may be found.
    QVERIFY(!names.contains(u"ac-1000") && !names.contains(u"ac-"));
    // After clearing, the old ids must be gone from the lookup as well as from the count, and the
    // same container must take new entries. ac-1 then sits at position 0 and ac-2, added below, at
    // position 1, which the calls by position rely on.
    names.clear();
    QCOMPARE(names.size(), 0);
    QVERIFY(!names.contains(u"ac-1"));
    names.insert(QStringLiteral("ac-1"), QStringLiteral("Again"));
    QCOMPARE(names.value(u"ac-1"), QStringLiteral("Again"));
    QCOMPARE(names.size(), 1);
    // An entry named after another by a view into the names themselves,
    // the text growing under it; and the entries picked in another order.
    names.insert(QStringLiteral("ac-2"), QStringLiteral("Second"));
    // id_at(1) reads ac-2 and name_at(0) reads Again, both out of the container that insert is
    // about to change. Insert must have finished with its arguments before their text moves; a
    // hundred rounds give the text many chances to be moved.
    for (int i = 0; i < 100; ++i)
        names.insert(names.id_at(1), names.name_at(0));
    QCOMPARE(names.value(u"ac-2"), QStringLiteral("Again"));
    // picked takes positions, not ids, and returns the entries in the order given: 1 then 0 puts
    // ac-2 before ac-1. Both carry the name Again, so the ids show the order.
    const bw_name_list picked = names.list().picked(std::vector<int>{1, 0});
    QCOMPARE(picked.pairs(), (QList<std::pair<QString, QString>>{{"ac-2", "Again"}, {"ac-1", "Again"}}));
}

namespace {
// A text in the form rows of this kind keep, and back.
QString text_of(QStringView view)
{
    return view.toString();
}
QString text_of(QUtf8StringView view)
{
    return view.toString();
}

// Runs one script over rows of three fields, for whichever text type it is given. A plain list of
// string lists, expected, is kept beside the rows and gets the same change at each step, and check
// then compares the two in full. The text_of overloads turn either kind of view back into a
// QString, so the comparison is written once.
template <typename Text>
void check_text_rows()
{
    using rows_of = bw_text_rows<3, Text>;
    using view = typename rows_of::view;
    // Turns a QString into the form these rows store. The choice is made at compile time, so just
    // one of the two returns exists in each instantiation and the lambda has a single return type.
    const auto stored = [](const QString &text) {
        if constexpr (std::is_same_v<Text, QByteArray>)
            return text.toUtf8();
        else
            return text;
    };
    const auto view_of = [](const Text &text) { return view(text); };
    rows_of rows;
    QList<QStringList> expected;
    rows.reserve(50);
    for (int i = 0; i < 50; ++i) {
        // The middle field is empty for each row number divisible by 7, from 0 to 49, so empty
        // fields stand between full ones. The last field is one unit in UTF-16 but two bytes in
        // UTF-8, which shows up any place that mixes characters with stored units.
        expected.append({QStringLiteral("u-%1").arg(i), i % 7 ? QStringLiteral("Name %1").arg(i) : QString(),
                         QStringLiteral("\u00e9")});
        // The views made from these texts own nothing, so the texts are kept in an array that
        // lives until append has returned. Views of temporaries would dangle before the call.
        const Text kept[3] = {stored(expected.last().at(0)), stored(expected.last().at(1)),
                              stored(expected.last().at(2))};
        const view fields[3] = {view_of(kept[0]), view_of(kept[1]), view_of(kept[2])};
        rows.append(fields);
    }
    // Compares each field and then the total length. characters() is counted in stored units of
    // the fields as they read now, so text left behind by earlier changes must not be in it. A
    // failed QCOMPARE here leaves just this lambda, not the test, and the caller therefore looks
    // at currentTestFailed.
    const auto check = [&] {
        QCOMPARE(rows.size(), expected.size());
        qsizetype characters = 0;
        for (qsizetype at = 0; at < rows.size(); ++at)
            for (int f = 0; f < 3; ++f) {
                QCOMPARE(text_of(rows.field(at, f)), expected.at(at).at(f));
                characters += stored(expected.at(at).at(f)).size();
            }
        QCOMPARE(rows.characters(), characters);
    };
    check();
    // Long values changed many times, some longer than a length of one unit
    // tells: the text is made again on the way.
    for (int n = 0; n < 200; ++n) {
        // Every third value has 40000 letters and the others 1000, plus one more character of two
        // UTF-8 bytes. The field therefore grows and shrinks again and again. The last round, 199,
        // leaves 1000 times the letter r and that character: 1001 units in UTF-16, 1002 bytes in
        // UTF-8.
        const QString value = QString(n % 3 ? 1000 : 40000, QChar(u'a' + n % 26)) + QStringLiteral("\u00fc");
        const Text kept = stored(value);
        rows.set_field(3, 1, view_of(kept));
        expected[3][1] = value;
    }
    check();
    // The value, u-8, is a view into the text that set_field is changing. If the rows moved their
    // text before copying it, the field would read whatever now lies at the old place.
    rows.set_field(5, 2, rows.field(8, 0));
    expected[5][2] = expected.at(8).at(0);
    // Removing the first row moves the others down by one, so what was row 5 is now row 4. The
    // model loses its first entry too, and squeeze must change the room held but no field, which
    // the last check confirms.
    rows.remove_at(0);
    expected.removeFirst();
    rows.squeeze();
    check();
}
}  // namespace

// Rows of texts side by side in one text, UTF-16 or UTF-8: every field reads
// as written, through changes that move a row to the end (one given a view of
// the rows' own text), lengths of more than one unit, removals, the text made
// again once changes have left most of it unread, and the room the log-on
// reserved given back.
void test_bw_page_rules::text_rows_keep_their_fields()
{
    // The macros inside the template return from that function alone, so a failure there does not
    // stop this one. Asking Qt for the state keeps the second run from adding its own failures to
    // the first.
    check_text_rows<QString>();
    if (QTest::currentTestFailed())
        return;
    check_text_rows<QByteArray>();
}

void test_bw_page_rules::run_ids()
{
    // Runs of the asked tag come back in text order. The empty <c> run gives no entry and the <g>
    // run is another tag, so two ids are left of four runs.
    QCOMPARE(bw_page_rules::run_ids(QStringLiteral("<c>c-10</c><c></c><c>c-2</c><g>c-1</g>"), QStringLiteral("c")),
             QStringList({"c-10", "c-2"}));
    // contains on a list compares whole entries, so c-1 is not found in c-10. A search in the raw
    // text would find it.
    QVERIFY(!bw_page_rules::run_ids(QStringLiteral("<c>c-10</c>"), QStringLiteral("c")).contains(QStringLiteral("c-1")));
    // A run without its closing tag gives nothing, rather than the rest of the text as an id.
    QCOMPARE(bw_page_rules::run_ids(QStringLiteral("<c>c-1"), QStringLiteral("c")), QStringList());
}

// The first row gathers the punctuation an id may hold: dash, dot, underscore, colon and at sign.
// The two long rows fix the limit from both sides, 200 characters being accepted and 201 refused.
void test_bw_page_rules::is_id_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("sound");
    QTest::newRow("station id") << "u-4f2a.b_c:d@e" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("tag") << "a<b>" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("too long") << QString(201, QLatin1Char('a')) << false;
    QTest::newRow("longest") << QString(200, QLatin1Char('a')) << true;
}

void test_bw_page_rules::is_id()
{
    QFETCH(QString, id);
    QFETCH(bool, sound);
    QCOMPARE(bw_page_rules::is_id(id), sound);
    // The same rows serve the bracket check, with a plain search for the opening bracket as the
    // measure. The id a<b> is the one row where it is true.
    QCOMPARE(bw_page_rules::holds_angle_bracket(id), id.contains(QLatin1Char('<')));
}

// Each user type reads its own title from the station's settings; a station
// without it, or with one holding markup, gives the editor's own word; a type
// outside the six reads none.
void test_bw_page_rules::role_titles()
{
    // These titles differ from the editor's own words below in each of the six roles, so a title
    // taken from the wrong source shows up at once.
    const bw_string settings(QStringLiteral("<guest_title>Visitor</guest_title><user_title>Pupil</user_title>"
                                            "<tutor_title>Teacher</tutor_title>"
                                            "<learning_manager_title>Head</learning_manager_title>"
                                            "<database_manager_title>Keeper</database_manager_title>"
                                            "<super_user_title>Owner</super_user_title>"));
    // The editor's words sit inside role_title_fallbacks, beside an unrelated element. They use
    // the same tag names as the settings, so the lookup has to go through that block.
    const bw_string texts(QStringLiteral("<page_title>Page</page_title><role_title_fallbacks><guest_title>Guest</guest_title>"
                                         "<user_title>Candidate</user_title><tutor_title>Tutor</tutor_title>"
                                         "<learning_manager_title>Manager</learning_manager_title>"
                                         "<database_manager_title>Keeper of data</database_manager_title>"
                                         "<super_user_title>Super user</super_user_title></role_title_fallbacks>"));
    // Both lists are ordered by user type, from guest at 0 to super user at 5, and the loop below
    // indexes them by type. The size is compared with role_count first, so a role added without
    // its words here stops the test before an index runs past the end.
    const QStringList expected = {QStringLiteral("Visitor"), QStringLiteral("Pupil"),  QStringLiteral("Teacher"),
                                  QStringLiteral("Head"),    QStringLiteral("Keeper"), QStringLiteral("Owner")};
    const QStringList own = {QStringLiteral("Guest"),   QStringLiteral("Candidate"),      QStringLiteral("Tutor"),
                             QStringLiteral("Manager"), QStringLiteral("Keeper of data"), QStringLiteral("Super user")};
    QCOMPARE(bw_page_rules::role_count, int(expected.size()));
    // One unusable title of each sort. The guest title is escaped text with no bracket, so it is
    // accepted and comes back still escaped. The user title holds tags, the tutor title a lone
    // closing bracket and the manager title is empty, while the last two are absent: those five
    // give the editor's own word.
    const bw_string marked(QStringLiteral("<guest_title>a&lt;b</guest_title><user_title><b>Pupil</b></user_title>"
                                          "<tutor_title>x > y</tutor_title><learning_manager_title></learning_manager_title>"));
    for (int type = 0; type < bw_page_rules::role_count; ++type) {
        QCOMPARE(bw_page_rules::role_title(settings, texts, type), expected.at(type));
        QCOMPARE(bw_page_rules::role_title(bw_string(), texts, type), own.at(type));
        QCOMPARE(bw_page_rules::role_title(marked, texts, type), type == 0 ? QStringLiteral("a&lt;b") : own.at(type));
        // With neither settings nor words to read from, the title is empty and not some built-in
        // text.
        QCOMPARE(bw_page_rules::role_title(bw_string(), bw_string(), type), QString());
    }
    // The numbers just outside the range, -1 and 6, must give an empty title and must not be used
    // as an index.
    for (int type : {-1, bw_page_rules::role_count})
        QVERIFY(bw_page_rules::role_title(settings, texts, type).isEmpty());

    // Filled in one pass: a title named with another role's placeholder is
    // shown as typed; a role past the titles given keeps its placeholder.
    const QString text = QStringLiteral("__user_title__ / __tutor_title__ / __super_user_title__");
    // Titles are matched by position, so __user_title__ takes entry 1, which itself contains the
    // tutor's placeholder. Replacing role after role would then turn that into Teachers. The list
    // ends at entry 2, so the super user's placeholder, role 5, stays in the text.
    QCOMPARE(bw_page_rules::with_role_titles(text, {QString(), QStringLiteral("__tutor_title__s"), QStringLiteral("Teacher")}),
             QStringLiteral("__tutor_title__s / Teacher / __super_user_title__"));
    // With six titles given, entries 1, 2 and 5 fill the three placeholders and none is left.
    QCOMPARE(bw_page_rules::with_role_titles(text, expected),
             QStringLiteral("Pupil / Teacher / Owner"));
}

// Each exam, survey or lesson that names a lender takes the lender's blocks
// of the group it borrows; a record that lends, a course, a flag naming no
// lender and a short flag take nothing. Of two lenders of one id the first lends.
void test_bw_page_rules::borrowers_take_their_lenders_settings()
{
    // A type declared inside a function can reach resolve_borrowed_settings only as a template
    // argument, so the function is not tied to one record class. Here the type of content and the
    // id stand beside the text, as c_type is not written in the text at all.
    struct s_record
    {
        int c_type = 0;
        QString bwid;
        bw_string record;
    };
    const auto make = [](int c_type, const char *bwid, const char *text) {
        return s_record{c_type, QLatin1String(bwid),
                        bw_string(QStringLiteral("<bwid>%1</bwid>").arg(QLatin1String(bwid)) + QLatin1String(text))};
    };
    // The checks below go by position. Entry 2 borrows from two lenders, one of which stands after
    // it, so lenders must be known before borrowers are filled in. Entry 4 is a course, entry 5
    // lends and also names a lender, entry 6 names an id that is not there, and entry 7 names a
    // mere beginning of one. cc-4 appears twice, at 3 and 8.
    QList<s_record> records = {
        make(1, "cc-1", "<lend_settings>1</lend_settings><availability>L1</availability><proxy>P1</proxy>"),
        make(2, "cc-2", "<availability_borrow>cc-1</availability_borrow><availability>own</availability>"),
        make(3, "cc-3", "<advanced_borrow>cc-4</advanced_borrow><availability_borrow>cc-1</availability_borrow>"),
        make(1, "cc-4", "<lend_settings>1</lend_settings><proxy>P4</proxy><availability>L4</availability>"),
        make(0, "cc-5", "<availability_borrow>cc-1</availability_borrow><availability>course</availability>"),
        make(1, "cc-6", "<lend_settings>1</lend_settings><availability_borrow>cc-4</availability_borrow>"
                       "<availability>lender</availability>"),
        make(1, "cc-7", "<availability_borrow>cc-9</availability_borrow><availability>none</availability>"),
        make(1, "cc-8", "<availability_borrow>cc-</availability_borrow><availability>short</availability>"),
        make(1, "cc-4", "<lend_settings>1</lend_settings><proxy>second</proxy>"),
        make(2, "cc-10", "<advanced_borrow>cc-4</advanced_borrow>"),
    };
    // Works in place: borrowers' texts are rewritten in this list, and the checks read the same
    // entries again.
    bw_page_rules::resolve_borrowed_settings(records);
    const auto field = [&records](int i, const char *tag) { return records.at(i).record.get_string(QLatin1String(tag)); };
    // Entry 1 had a value of its own, which the lender's replaces. Entry 2 had none, so there the
    // block is added.
    QCOMPARE(field(1, "availability"), QStringLiteral("L1"));
    QCOMPARE(field(2, "availability"), QStringLiteral("L1"));
    // Entry 2 takes its proxy from cc-4 and its availability from cc-1, since each flag brings
    // just its own group. Had the advanced flag brought everything, availability would read L4.
    QCOMPARE(field(2, "proxy"), QStringLiteral("P4"));
    QCOMPARE(field(4, "availability"), QStringLiteral("course"));
    QCOMPARE(field(5, "availability"), QStringLiteral("lender"));
    QCOMPARE(field(6, "availability"), QStringLiteral("none"));
    QCOMPARE(field(7, "availability"), QStringLiteral("short"));
    // P4 comes from the first cc-4; the later one would have given second. The last check shows
    // that lending leaves the lender's own text as it was.
    QCOMPARE(field(9, "proxy"), QStringLiteral("P4"));
    QCOMPARE(field(0, "proxy"), QStringLiteral("P1"));
}

// Pieces compare as their joined texts do, wherever the pieces are cut:
// a shorter piece is followed by the next one's first character. The
// comparison tells when it was one text ending that decided.
void test_bw_page_rules::compare_joined_data()
{
    // What follows a shorter piece decides these rows. Ab is followed by </n>, and < is 60 in the
    // character table: it sorts after the blank, 32, of "Ab c" but before the =, 61, of "Ab=". A
    // comparison that stopped at the end of the piece and called the shorter one smaller would get
    // the first of these wrong.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::newRow("equal") << QStringList{"Ab", "</n>", "c-1"} << QStringList{"Ab", "</n>", "c-1"};
    QTest::newRow("name a prefix") << QStringList{"Ab", "</n>", "c-1"} << QStringList{"Ab c", "</n>", "c-1"};
    QTest::newRow("name a prefix, later character") << QStringList{"Ab", "</n>"} << QStringList{"Ab=", "</n>"};
    // The same with ids: c-5 is followed by <, which is 60, and c-50 goes on with 0, which is 48.
    // The joined text with c-5 is therefore the greater one.
    QTest::newRow("id a prefix") << QStringList{"T", "</n>", "c-5", "</b>"} << QStringList{"T", "</n>", "c-50", "</b>"};
    QTest::newRow("cut elsewhere") << QStringList{"Ab", "c", "d"} << QStringList{"A", "bcd"};
    QTest::newRow("empty pieces") << QStringList{"", "x", ""} << QStringList{"x"};
    QTest::newRow("one ends first") << QStringList{"ab"} << QStringList{"a", "b", "c"};
    QTest::newRow("nothing") << QStringList{} << QStringList{""};
    // Such a character is kept as two surrogate units from the range D800 to DFFF. Taken by unit,
    // it sorts before a basic character above that range, though its code point is higher.
    // QString's own comparison goes by unit, and the pieces must agree with it.
    QTest::newRow("beyond the basic plane") << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80")}
                                            << QStringList{QString::fromUtf8("\xEF\xBF\xBD")};
}

void test_bw_page_rules::compare_joined()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    // A comparison promises a sign and not a size, so both results are brought to -1, 0 or 1
    // before they are compared.
    const auto sign = [](int order) { return (order > 0) - (order < 0); };
    // The views point into the strings of the fetched lists, which live until the end of the test.
    // The parameter is a reference for that reason: views of a copy made for the call would not
    // outlast it.
    const auto pieces = [](const QStringList &list) {
        QList<QStringView> views;
        for (const QString &piece : list)
            views << piece;
        return views;
    };
    const QList<QStringView> a = pieces(first), b = pieces(second);
    // The two lists as initializer lists of up to four pieces.
    bool ended = false;
    // An initializer list has its length fixed in the source, so shorter lists are filled up to
    // four with empty views, which add nothing to the joined text. The longest row has four
    // pieces; a row with a fifth would need another place here, or its last piece would be left
    // out.
    const auto joined_order = [&](const QList<QStringView> &x, const QList<QStringView> &y) {
        const auto at = [](const QList<QStringView> &list, int i) { return i < list.size() ? list.at(i) : QStringView(); };
        return bw_page_rules::compare_joined({at(x, 0), at(x, 1), at(x, 2), at(x, 3)},
                                             {at(y, 0), at(y, 1), at(y, 2), at(y, 3)}, &ended);
    };
    const QString joined_first = first.join(QString()), joined_second = second.join(QString());
    const int expected = sign(joined_first.compare(joined_second));
    // One text ending decides whenever one joined text begins with the other, and that includes
    // two equal texts. So ab against abc counts as ended, and so does Abcd against Abcd however it
    // is cut.
    const bool one_ended = joined_first.startsWith(joined_second) || joined_second.startsWith(joined_first);
    QCOMPARE(sign(joined_order(a, b)), expected);
    QCOMPARE(ended, one_ended);
    // Swapping the sides must turn the sign round and leave the ended flag as it was. Each call
    // reports through the same variable, so it is read again after this one.
    QCOMPARE(sign(joined_order(b, a)), -expected);
    QCOMPARE(ended, one_ended);
}

namespace {
using namespace bw_page_rules;

// A user record of the type, in the account.
QString someone(const char *bwid, int type, const char *account = "ac-1")
{
    // The account goes in just as given, so a caller may pass a bare id or <a> runs. An empty bwid
    // serves for a user who is yet to be created.
    return QStringLiteral("<bwid>%1</bwid><user_type>%2</user_type><account_id>%3</account_id>")
        .arg(QLatin1String(bwid))
        .arg(type)
        .arg(QLatin1String(account));
}

// For records other than users: no user type, and room for further elements at the end, such as
// <special> or <c_type>. Empty accounts give a record of no account, which the gate treats
// differently from one of another account.
QString record_of(const char *bwid, const char *accounts, const QString &more = QString())
{
    return QStringLiteral("<bwid>%1</bwid><account_id>%2</account_id>").arg(QLatin1String(bwid), QLatin1String(accounts))
           + more;
}
}

// The one gate of rights, over each kind of data and act: the user types,
// the own record, a peer of the same rank and one above, read-only users and
// each "edit_rs" right, refused and allowed side by side.
void test_bw_page_rules::the_gate_data()
{
    // The act and the kind of data travel as plain numbers and are cast back to their enums in
    // the_gate. own_account comes last because few rows name it.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");  // the own record's "edit_rs"
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("data");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("own_account");
    const QString none;
    // Streams the values in the order the columns were added, so a new column needs its place in
    // both. Settings and the own account have defaults: most rows ask on a station with no
    // settings, by someone of account ac-1.
    const auto row = [](const char *name, int type, const QString &rights, int act, int data, const QString &record,
                        const char *tag, const char *value, bool allowed, const QString &settings = QString(),
                        const char *own_account = "ac-1") {
        QTest::newRow(name) << type << rights << settings << act << data << record << QString::fromLatin1(tag)
                            << QString::fromLatin1(value) << allowed << QString::fromLatin1(own_account);
    };
    const QString candidate = someone("u-c", 1), tutor = someone("u-t", 2), manager = someone("u-m", 3),
                  dbm = someone("u-d", 4), super = someone("u-s", 5);
    // Users: rank and the own record.
    row("super user changes a learning manager", 5, none, ga_change, gd_user, manager, "first_name", "A", true);
    // Rank decides here: the target's type must be below the asker's, so 4 against 4 and 4 against
    // 5 are refused. A super user is the exception and may change another super user. The own
    // record is told by its id, me, and is closed even to a super user.
    row("super user changes a super user", 5, none, ga_change, gd_user, super, "first_name", "A", true);
    row("super user changes the own record", 5, none, ga_change, gd_user, someone("me", 5), "first_name", "A", false);
    row("database manager changes a learning manager", 4, none, ga_change, gd_user, manager, "first_name", "A", true);
    row("database manager changes a peer", 4, none, ga_change, gd_user, dbm, "first_name", "A", false);
    row("database manager changes a super user", 4, none, ga_change, gd_user, super, "first_name", "A", false);
    row("learning manager changes a tutor", 3, none, ga_change, gd_user, tutor, "password", "abcd", true);
    row("learning manager changes a peer", 3, none, ga_change, gd_user, manager, "password", "abcd", false);
    row("learning manager changes a database manager", 3, none, ga_change, gd_user, dbm, "password", "abcd", false);
    row("tutor changes a candidate", 2, none, ga_change, gd_user, candidate, "last_name", "B", true);
    row("tutor changes a peer", 2, none, ga_change, gd_user, tutor, "last_name", "B", false);
    // A higher rank is not enough by itself: 1 is above 0, yet a candidate may change nobody.
    row("candidate changes a guest", 1, none, ga_change, gd_user, someone("u-g", 0), "last_name", "B", false);
    row("read-only super user", 5, "<read_only>1</read_only>", ga_change, gd_user, candidate, "last_name", "B", false);
    // An empty record is how a missing one looks to the gate. It is refused even for the highest
    // type, since there is no rank or account to judge by.
    row("a record the page does not hold", 5, none, ga_change, gd_user, QString(), "last_name", "B", false);
    // Users: each right to a field, binding at exactly 1 and never a super user.
    row("username_r: username", 3, "<username_r>1</username_r>", ga_change, gd_user, candidate, "username", "abcd", false);
    // A right holds back its own field and no other, so the first name stays open while the
    // username is closed. The later rows do the same for extra time beside the status.
    row("username_r: first name", 3, "<username_r>1</username_r>", ga_change, gd_user, candidate, "first_name", "A", true);
    row("username_r 2 binds nothing", 3, "<username_r>2</username_r>", ga_change, gd_user, candidate, "username", "abcd", true);
    row("username_r: super user", 5, "<username_r>1</username_r>", ga_change, gd_user, candidate, "username", "abcd", true);
    row("user_password_r: password", 4, "<user_password_r>1</user_password_r>", ga_change, gd_user, candidate, "password", "abcd", false);
    row("user_type_r: type", 4, "<user_type_r>1</user_type_r>", ga_change, gd_user, candidate, "user_type", "2", false);
    row("user_status_r: status", 2, "<user_status_r>1</user_status_r>", ga_change, gd_user, candidate, "status", "0", false);
    row("user_status_r: extra time", 2, "<user_status_r>1</user_status_r>", ga_change, gd_user, candidate, "extra_time", "5", true);
    row("user_groups_r: groups", 3, "<user_groups_r>1</user_groups_r>", ga_change, gd_user, candidate, "user_groups", "<g>g-1</g>", false);
    row("user_details_r: first name", 3, "<user_details_r>1</user_details_r>", ga_change, gd_user, candidate, "first_name", "A", false);
    row("user_details_r: linked content", 3, "<user_details_r>1</user_details_r>", ga_change, gd_user, candidate, "linked_content", "<c>c-1</c>", false);
    // The details right also covers the privileges kept under edit_rs, but not the username, which
    // has a right of its own.
    row("user_details_r: a privilege", 4, "<user_details_r>1</user_details_r>", ga_change, gd_user, manager, "edit_rs.read_only", "1", false);
    row("user_details_r: username", 3, "<user_details_r>1</user_details_r>", ga_change, gd_user, candidate, "username", "abcd", true);
    // Users: the values that rank decides.
    row("learning manager gives a peer's type", 3, none, ga_change, gd_user, candidate, "user_type", "3", false);
    // The type given is judged as well as the type held. A learning manager, 3, may make a
    // candidate a tutor, 2, but not a learning manager. A super user may give even its own type,
    // as the row with value 5 shows.
    row("learning manager gives a tutor's type", 3, none, ga_change, gd_user, candidate, "user_type", "2", true);
    row("database manager across the staff boundary", 4, none, ga_change, gd_user, manager, "user_type", "4", false);
    row("super user between the staff types", 5, none, ga_change, gd_user, dbm, "user_type", "5", true);
    row("a type that is no number", 5, none, ga_change, gd_user, candidate, "user_type", "x", false);
    // ga_field asks whether a field is open, before there is a value. The empty value, which would
    // be no valid type, is therefore not held against it.
    row("the type field, whatever the value", 3, none, ga_field, gd_user, candidate, "user_type", "", true);
    row("a field its right holds back", 3, "<username_r>1</username_r>", ga_field, gd_user, candidate, "username", "", false);
    // With an empty tag the question is about the record as a whole. A right that closes some
    // fields leaves the record open; rank, as two rows below, closes it.
    row("a record whose fields are held back", 3, "<user_details_r>1</user_details_r>", ga_field, gd_user, candidate, "", "", true);
    row("a field of the own record", 5, none, ga_field, gd_user, someone("me", 5), "first_name", "", false);
    row("a field of a peer", 3, none, ga_field, gd_user, manager, "", "", false);
    // Amending results follows its own right, so holding back the user's details does not stop it.
    row("details held back, results amended", 3,
        QStringLiteral("<user_details_r>1</user_details_r><can_amend_results>1</can_amend_results>"), ga_amend_result,
        gd_user, candidate, "", "", true);
    // Below a database manager, a user can be put in the asker's own account alone, compared as a
    // whole id: ac-10 is not ac-1. Opening a user to any account counts as leaving that account
    // and is refused too.
    row("learning manager: the own account", 3, none, ga_change, gd_user, candidate, "account_id", "ac-1", true);
    row("learning manager: another account", 3, none, ga_change, gd_user, candidate, "account_id", "ac-10", false);
    row("learning manager: any account", 3, none, ga_change, gd_user, candidate, "account_id", "any_account", false);
    row("database manager: another account", 4, none, ga_change, gd_user, candidate, "account_id", "ac-10", true);
    // Users: creating.
    row("create a tutor", 3, none, ga_create, gd_user, someone("", 2), "", "", true);
    // The record passed for creating is the one about to be made, so its type and account are
    // judged as a change to those values would be.
    row("create a peer", 3, none, ga_create, gd_user, someone("", 3), "", "", false);
    row("create in another account", 3, none, ga_create, gd_user, someone("", 1, "ac-10"), "", "", false);
    row("create: cannot_create_users", 4, "<cannot_create_users>1</cannot_create_users>", ga_create, gd_user, someone("", 1), "", "", false);
    // A super user is exempt from cannot_create_users but not from read_only, which the next row
    // shows. The two are different in kind: one narrows a lower type's rights, the other stops
    // every act tried with it here.
    row("create: cannot_create_users, super user", 5, "<cannot_create_users>1</cannot_create_users>", ga_create, gd_user, someone("", 1), "", "", true);
    row("create: read-only", 5, "<read_only>1</read_only>", ga_create, gd_user, someone("", 1), "", "", false);
    // Results and running attempts.
    const QString cancel_2 = QStringLiteral("<can_cancel>2</can_cancel>");
    // can_cancel gives the lowest type that may cancel. At 2 a tutor passes; with no setting a
    // tutor is refused and a database manager passes, so the level used in its absence lies above
    // 2. Resurrecting has a level of its own, which can_cancel does not lower.
    row("tutor cancels at the station's level", 2, none, ga_cancel_result, gd_user, candidate, "", "", true, cancel_2);
    row("tutor cancels below it", 2, none, ga_cancel_result, gd_user, candidate, "", "", false);
    row("tutor resurrects below it", 2, none, ga_resurrect_result, gd_user, candidate, "", "", false, cancel_2);
    row("database manager cancels", 4, none, ga_cancel_result, gd_user, manager, "", "", true);
    // Passing the station's level does not do away with rank: 3 is well above level 1, but the
    // result belongs to a user of the same type.
    row("learning manager cancels a peer's", 3, none, ga_cancel_result, gd_user, manager, "", "", false, QStringLiteral("<can_cancel>1</can_cancel>"));
    row("read-only cancels", 4, "<read_only>1</read_only>", ga_cancel_result, gd_user, candidate, "", "", false);
    // A learning manager needs can_amend_results set; a super user amends without it.
    row("learning manager amends with the right", 3, "<can_amend_results>1</can_amend_results>", ga_amend_result, gd_user, candidate, "", "", true);
    row("learning manager amends without", 3, none, ga_amend_result, gd_user, candidate, "", "", false);
    row("super user amends", 5, none, ga_amend_result, gd_user, candidate, "", "", true);
    row("tutor finishes", 2, none, ga_finish, gd_user, candidate, "", "", true);
    // can_force_finish is the level for finishing and pausing alike. At 4 it shuts out a tutor,
    // who may finish an attempt where the setting is absent.
    row("tutor below the force level", 2, none, ga_pause, gd_user, candidate, "", "", false, QStringLiteral("<can_force_finish>4</can_force_finish>"));
    row("finish the own attempt", 5, none, ga_finish, gd_user, someone("me", 5), "", "", false);
    // Users: a right is given, or taken, only by whom the shipped privilege
    // options let: one the user's type is given, and held by the giver where
    // the options say so.
    const QString holds_amend = QStringLiteral("<can_amend_results>1</can_amend_results>");
    // The tutor's stored record with one right already set. Against it, a message that repeats the
    // 1 changes nothing, while a 0 takes the right away.
    const QString tutor_with_amend = tutor + QStringLiteral("<edit_rs>") + holds_amend + QStringLiteral("</edit_rs>");
    const char *whole = "<read_only>1</read_only><can_amend_results>1</can_amend_results>";
    row("learning manager gives a right it holds", 3, holds_amend, ga_change, gd_user, tutor, "edit_rs.can_amend_results", "1", true);
    row("learning manager gives a right it does not hold", 3, none, ga_change, gd_user, tutor, "edit_rs.can_amend_results", "1", false);
    // Taking a right away is judged as giving it is: someone who does not hold it may not change
    // it in either direction.
    row("learning manager takes a right it does not hold", 3, none, ga_change, gd_user, tutor_with_amend, "edit_rs.can_amend_results", "0", false);
    row("learning manager gives a right the type is not given", 3, "<global_edit>1</global_edit>", ga_change, gd_user, tutor, "edit_rs.global_edit", "1", false);
    // read_only needs no holding by the giver, so a learning manager who is not read-only may
    // still set it on a tutor.
    row("learning manager makes a tutor read-only", 3, none, ga_change, gd_user, tutor, "edit_rs.read_only", "1", true);
    // When the whole block is sent at once, the rights that differ from the stored record are the
    // ones judged. Both are new to the plain tutor, and can_amend_results is not held, so the
    // block is refused. Two rows on, the tutor already has that right, just read_only differs, and
    // the same block passes.
    row("learning manager, all rights, one not held", 3, none, ga_change, gd_user, tutor, "edit_rs", whole, false);
    row("learning manager, all rights, each held", 3, holds_amend, ga_change, gd_user, tutor, "edit_rs", whole, true);
    row("learning manager, all rights, one not held as stored", 3, none, ga_change, gd_user, tutor_with_amend, "edit_rs", whole, true);
    row("super user gives a right the type is given", 5, none, ga_change, gd_user, tutor, "edit_rs.can_amend_results", "1", true);
    // A super user is let off holding the right but not off the options for the target's type, so
    // a tutor cannot be given global_edit by anyone tried here.
    row("super user gives a right the type is not given", 5, none, ga_change, gd_user, tutor, "edit_rs.global_edit", "1", false);
    // Attempts: forced only within the account and below the rank.
    const QString other_account = someone("u-c2", 1, "ac-2"), open_to_any = someone("u-c3", 1, "<a>any_account</a>");
    row("tutor finishes one of another account", 2, none, ga_finish, gd_user, other_account, "", "", false);
    row("learning manager pauses one of another account", 3, none, ga_pause, gd_user, other_account, "", "", false);
    // The account binds a tutor and a learning manager but not a database manager, who may finish
    // an attempt in ac-2 from ac-1.
    row("database manager finishes one of another account", 4, none, ga_finish, gd_user, other_account, "", "", true);
    row("tutor pauses one open to any account", 2, none, ga_pause, gd_user, open_to_any, "", "", true);
    // An asker with no account reaches nobody who belongs to one, and still reaches those open to
    // any account. This is the answer belongs_to_account gives for an empty own id.
    row("without an account, one of an account", 3, none, ga_finish, gd_user, candidate, "", "", false, QString(), "");
    row("without an account, one open to any", 3, none, ga_finish, gd_user, open_to_any, "", "", true, QString(), "");
    row("tutor finishes a peer's attempt", 2, none, ga_finish, gd_user, someone("u-t2", 2), "", "", false);
    // Global edits, by kind of data.
    const QString global = QStringLiteral("<global_edit>1</global_edit>");
    // A global edit concerns a kind of data and not one record, so the record is empty here
    // without being refused. It takes the right and a high enough type: 3 for users and groups, 4
    // for content. A super user needs no right, but read_only still stops it.
    row("users: learning manager with the right", 3, global, ga_global_edit, gd_user, QString(), "", "", true);
    row("users: learning manager without", 3, none, ga_global_edit, gd_user, QString(), "", "", false);
    row("users: tutor with the right", 2, global, ga_global_edit, gd_user, QString(), "", "", false);
    row("users: super user", 5, none, ga_global_edit, gd_user, QString(), "", "", true);
    row("users: read-only super user", 5, "<read_only>1</read_only>", ga_global_edit, gd_user, QString(), "", "", false);
    row("groups: learning manager with the right", 3, global, ga_global_edit, gd_user_group, QString(), "", "", true);
    row("content: learning manager with the right", 3, global, ga_global_edit, gd_content, QString(), "", "", false);
    row("content: database manager with the right", 4, global, ga_global_edit, gd_content, QString(), "", "", true);
    row("accounts: database manager without", 4, none, ga_global_edit, gd_account, QString(), "", "", false);
    // User groups.
    row("groups: own account", 3, none, ga_change, gd_user_group, record_of("g-1", "<a>ac-1</a>"), "name", "N", true);
    // Groups are held tighter than users. Below a database manager the group must be of the own
    // account alone: shared with ac-2 or open to any account it is refused, since a change would
    // reach people elsewhere. A group of no account may be changed even by a tutor.
    row("groups: an account the own id is part of", 3, none, ga_change, gd_user_group, record_of("g-1", "<a>ac-10</a>"), "name", "N", false);
    row("groups: any account", 3, none, ga_change, gd_user_group, record_of("g-1", "<a>any_account</a>"), "name", "N", false);
    row("groups: shared", 3, none, ga_change, gd_user_group, record_of("g-1", "<a>ac-1</a><a>ac-2</a>"), "name", "N", false);
    row("groups: of no account", 2, none, ga_change, gd_user_group, record_of("g-1", ""), "name", "N", true);
    // The accounts of a group are a database manager's to set. A learning manager is refused even
    // when the value is the one already stored.
    row("groups: the accounts, learning manager", 3, none, ga_change, gd_user_group, record_of("g-1", "<a>ac-1</a>"), "account_id", "<a>ac-1</a>", false);
    row("groups: the accounts, database manager", 4, none, ga_change, gd_user_group, record_of("g-1", "<a>ac-2</a>"), "account_id", "<a>ac-1</a>", true);
    row("groups: cannot_edit_user_groups", 4, "<cannot_edit_user_groups>1</cannot_edit_user_groups>", ga_change, gd_user_group, record_of("g-1", "<a>ac-1</a>"), "name", "N", false);
    // As with creating users, the cannot_ right does not bind a super user.
    row("groups: cannot_edit_user_groups, super user", 5, "<cannot_edit_user_groups>1</cannot_edit_user_groups>", ga_change, gd_user_group, record_of("g-1", "<a>ac-1</a>"), "name", "N", true);
    row("groups: candidate", 1, none, ga_change, gd_user_group, record_of("g-1", "<a>ac-1</a>"), "name", "N", false);
    row("groups: create in the own account", 3, none, ga_create, gd_user_group, record_of("", "<a>ac-1</a>"), "", "", true);
    row("groups: create in another", 3, none, ga_create, gd_user_group, record_of("", "<a>ac-2</a>"), "", "", false);
    // Accounts.
    row("accounts: database manager", 4, none, ga_change, gd_account, record_of("ac-2", ""), "name", "N", true);
    row("accounts: learning manager", 3, none, ga_change, gd_account, record_of("ac-2", ""), "name", "N", false);
    // A special account is closed even to a super user. The own account, told by the asker's
    // account being the record's id, may be renamed but its status may not be changed, which would
    // touch the asker's own access.
    row("accounts: a special one", 5, none, ga_change, gd_account, record_of("ac-2", "", "<special>1</special>"), "name", "N", false);
    row("accounts: the own one's status", 5, none, ga_change, gd_account, record_of("ac-1", ""), "status", "0", false);
    row("accounts: the own one's name", 5, none, ga_change, gd_account, record_of("ac-1", ""), "name", "N", true);
    row("accounts: cannot_edit_accounts", 4, "<cannot_edit_accounts>1</cannot_edit_accounts>", ga_create, gd_account, QString(), "", "", false);
    // Content.
    row("content: tutor, own account", 2, none, ga_change, gd_content, record_of("c-1", "<a>ac-1</a>"), "name", "N", true);
    // Content follows the groups' rule for accounts: whole ids, and content for any account is
    // left to a database manager.
    row("content: tutor, an account the own id is part of", 2, none, ga_change, gd_content, record_of("c-1", "<a>ac-10</a>"), "name", "N", false);
    row("content: tutor, any account", 2, none, ga_change, gd_content, record_of("c-1", "<a>any_account</a>"), "name", "N", false);
    row("content: database manager, any account", 4, none, ga_change, gd_content, record_of("c-1", "<a>any_account</a>"), "name", "N", true);
    row("content: learning manager, the accounts", 3, none, ga_change, gd_content, record_of("c-1", "<a>ac-1</a>"), "account_id", "<a>ac-1</a>", false);
    row("content: cannot_edit_content", 4, "<cannot_edit_content>1</cannot_edit_content>", ga_change, gd_content, record_of("c-1", "<a>ac-1</a>"), "name", "N", false);
    // Turning an exam, 1, into a course, 0, takes a super user, while turning it into a survey, 2,
    // does not. The gate has to compare the value with what it would make of the record, and not
    // just look at the field's name.
    row("content: an exam made a course", 4, none, ga_change, gd_content, record_of("c-1", "", "<c_type>1</c_type>"), "c_type", "0", false);
    row("content: an exam made a survey", 4, none, ga_change, gd_content, record_of("c-1", "", "<c_type>1</c_type>"), "c_type", "2", true);
    row("content: a super user makes a course", 5, none, ga_change, gd_content, record_of("c-1", "", "<c_type>1</c_type>"), "c_type", "0", true);
    row("content: create in the own account", 2, none, ga_create, gd_content, record_of("", "<a>ac-1</a>"), "", "", true);
    // New content open to any account is refused to a tutor before it exists, just as changing
    // such content is.
    row("content: create for any account", 2, none, ga_create, gd_content, record_of("", "<a>any_account</a>"), "", "", false);
    // Settings.
    row("settings: database manager", 4, none, ga_change, gd_settings, QString(), "organisation", "X", true);
    row("settings: learning manager", 3, none, ga_change, gd_settings, QString(), "organisation", "X", false);
    // One setting among many is kept for super users, so the tag matters here and not just the
    // kind of data.
    row("settings: the servers' refusal, database manager", 4, none, ga_change, gd_settings, QString(), "server_reject_message", "X", false);
    row("settings: the servers' refusal, super user", 5, none, ga_change, gd_settings, QString(), "server_reject_message", "X", true);
    row("settings: read-only super user", 5, "<read_only>1</read_only>", ga_change, gd_settings, QString(), "organisation", "X", false);
}

void test_bw_page_rules::the_gate()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, settings);
    QFETCH(int, act);
    QFETCH(int, data);
    QFETCH(QString, record);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(bool, allowed);
    QFETCH(QString, own_account);
    // The asker is the type, the own record with its rights under edit_rs, the station's settings
    // and the shipped description of users, from which the privilege options are read. The
    // record's id is me, the id the own-record rows use. The Latin-1 bytes are a temporary that
    // lives to the end of this whole initialisation, so the pointer into them holds while someone
    // reads it.
    const s_asker asker{type,
                        bw_string(someone("me", type, own_account.toLatin1().constData()) + QStringLiteral("<edit_rs>")
                                  + rights + QStringLiteral("</edit_rs>")),
                        bw_string(settings),
                        bw_string(pages_fixture::shipped().get_string(QStringLiteral("user_spec")))};
    // refusal answers with a short key for the reason, and with nothing when the act is allowed.
    // The key is also the failure message below, so a wrong row tells which rule decided it.
    const QString why = refusal(asker, e_gate_act(act), e_gate_data(data), bw_string(record), tag, value);
    QVERIFY2(why.isEmpty() == allowed, qPrintable(why));
    // Every refusal has the shipped words that tell the user why.
    if (!allowed)
        QVERIFY2(!pages_fixture::shipped().get_string(refusals_element + QLatin1Char('.') + why).isEmpty(), qPrintable(why));
    // gate gives the yes or no of the same question. Comparing both keeps a caller that just asks
    // whether from getting another answer than one that asks why.
    QCOMPARE(gate(asker, e_gate_act(act), e_gate_data(data), bw_string(record), tag, value), allowed);
}

// Membership by whole ids: an id that is part of another is not it.
void test_bw_page_rules::ids_compare_whole_data()
{
    // The column without is the list after taking the id out. Where the id is not held, the text
    // must come back unchanged, and an id held twice must go in both places, or one removal would
    // leave the membership standing.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("without");
    QTest::newRow("held") << "<g>g-1</g><g>g-2</g>" << "g-1" << true << "<g>g-2</g>";
    QTest::newRow("a prefix of another") << "<g>g-10</g>" << "g-1" << false << "<g>g-10</g>";
    QTest::newRow("another a prefix of it") << "<g>g-1</g>" << "g-10" << false << "<g>g-1</g>";
    QTest::newRow("held twice") << "<g>g-1</g><g>g-3</g><g>g-1</g>" << "g-1" << true << "<g>g-3</g>";
    // An empty id is not held even by an empty run, and asking to remove it leaves that run alone.
    QTest::newRow("empty id") << "<g></g>" << "" << false << "<g></g>";
}

void test_bw_page_rules::ids_compare_whole()
{
    QFETCH(QString, list);
    QFETCH(QString, id);
    QFETCH(bool, held);
    QFETCH(QString, without);
    QCOMPARE(holds_id(list, QStringLiteral("g"), id), held);
    QCOMPARE(without_id(list, QStringLiteral("g"), id), without);
    // holds_value is told no tag name. The same list is put two elements deep, and the id has to
    // be found there as the whole value of a run, with the same answer as before.
    QCOMPARE(holds_value(QStringLiteral("<x><account>") + list + QStringLiteral("</account></x>"), id), held);
}

// A queue asked again: the refused fields go, a dotted one with its block,
// an entry left with none goes, the rest stays as it was.
void test_bw_page_rules::refused_fields_leave_the_queue()
{
    // Four changes for three users. After the question below, u-1 keeps its first name and loses a
    // right, u-2 loses its one field and so its entry, and u-3 is left alone.
    QList<s_change> queue;
    bw_change_queue::add(queue, QStringLiteral("u-1"), QStringLiteral("first_name"), QStringLiteral("A"));
    bw_change_queue::add(queue, QStringLiteral("u-1"), QStringLiteral("edit_rs.read_only"), QStringLiteral("1"));
    bw_change_queue::add(queue, QStringLiteral("u-2"), QStringLiteral("password"), QStringLiteral("abcd"));
    bw_change_queue::add(queue, QStringLiteral("u-3"), QStringLiteral("last_name"), QStringLiteral("B"));
    const QString kept = queue.last().change_data.text;
    // The callback gives a reason to drop a field and an empty string to keep it, the same
    // convention as refusal. It lets through anything of u-3 and any first name, so
    // edit_rs.read_only and password are the two that go.
    const QList<s_refused> refused = drop_refused(queue, [](const QString &bwid, const QString &tag, const QString &) {
        return bwid == QLatin1String("u-3") || tag == QLatin1String("first_name") ? QString() : QStringLiteral("rank");
    });
    // What went is told in the queue's order, each with why.
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(0).bwid + QLatin1Char(' ') + refused.at(0).tag, QStringLiteral("u-1 edit_rs.read_only"));
    QCOMPARE(refused.at(1).bwid + QLatin1Char(' ') + refused.at(1).tag, QStringLiteral("u-2 password"));
    QCOMPARE(refused.at(1).why, QStringLiteral("rank"));
    QCOMPARE(queue.size(), 2);
    QCOMPARE(queue.first().bwid, QStringLiteral("u-1"));
    // An entry names its fields twice, in the list of tags and in the data. Both must lose the
    // refused field, or the list would announce a change whose value is gone.
    QCOMPARE(queue.first().change_list, QStringLiteral("<tag>first_name</tag>"));
    QVERIFY(!queue.first().change_data.text.contains(QStringLiteral("edit_rs")));
    QCOMPARE(queue.first().change_data.get_string(QStringLiteral("first_name")), QStringLiteral("A"));
    // The text taken before the question is compared as a whole, so an entry with nothing refused
    // must not even be written anew in another form.
    QCOMPARE(queue.last().change_data.text, kept);
}

// A change kept while the station was away, asked of the gate at a later
// log-on whose rights may be less: record by record and field by field, as
// the local tables hold them then, for every kind of change kept.
void test_bw_page_rules::a_kept_change_is_asked_the_whole_gate_data()
{
    // Each row is a stored message with the type and rights the user has now, and the reason
    // expected, empty when the change may still go through.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("why");
    // The tag fills three places, once as the name in the list and twice as the element around the
    // value. A dotted tag would make a wrong element that way, so the row for
    // edit_rs.can_amend_results writes its nested block out in full.
    const QString users = QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>%1</bwid><change_list><tag>%2"
                                         "</tag></change_list><change_data><%2>%3</%2></change_data></user0>");
    const auto change = [&users](const char *bwid, const char *tag, const char *value) {
        return users.arg(QLatin1String(bwid), QLatin1String(tag), QLatin1String(value));
    };
    const auto row = [](const char *name, int type, const QString &rights, const QString &message, const char *why) {
        QTest::newRow(name) << type << rights << message << QString::fromLatin1(why);
    };
    const QString none;
    // Users: rank, own record, rights, records gone.
    row("a super user's password, database manager", 4, none, change("u-s", "password", "abcd"), "rank");
    row("a super user's password, tutor", 2, none, change("u-s", "password", "abcd"), "rank");
    row("a learning manager's name, now a tutor", 2, none, change("u-m", "first_name", "A"), "rank");
    row("a candidate's name, tutor", 2, none, change("u-c", "first_name", "A"), "");
    row("the own record", 5, none, change("me", "first_name", "A"), "own_record");
    row("read-only now", 5, QStringLiteral("<read_only>1</read_only>"), change("u-c", "first_name", "A"), "read_only");
    // A refusal by a right carries the name of that right after edit_rs, so the user can be told
    // which one was withdrawn.
    row("details right withdrawn", 3, QStringLiteral("<user_details_r>1</user_details_r>"), change("u-c", "first_name", "A"), "edit_rs.user_details_r");
    row("a right no longer held", 3, none,
        QStringLiteral("<cmd>editor_users_change</cmd><user0><bwid>u-t</bwid><change_list><tag>edit_rs.can_amend_results"
                       "</tag></change_list><change_data><edit_rs><can_amend_results>1</can_amend_results></edit_rs>"
                       "</change_data></user0>"),
        "grant_right");
    // The user's present account, ac-2, is no obstacle to a learning manager of ac-1 here; what is
    // judged is the account to be set. The next row goes the other way, into ac-2, and is refused.
    row("another account's user", 3, none, change("u-c2", "account_id", "ac-1"), "");
    row("moved to another account", 3, none, change("u-c", "account_id", "ac-2"), "another_account");
    // The id is in none of the tables below, so the lookup comes back empty. A change to a record
    // that has gone is refused even to a super user.
    row("a user no longer there", 5, none, change("u-gone", "first_name", "A"), "no_record");
    // Groups, accounts, content and screens.
    row("a group of another account", 3, none,
        QStringLiteral("<cmd>editor_user_groups_change</cmd><group0><bwid>g-2</bwid><change_list><tag>name</tag>"
                       "</change_list><change_data><name>N</name></change_data></group0>"),
        "another_account");
    row("an account, now a learning manager", 3, none,
        QStringLiteral("<cmd>editor_accounts_change</cmd><account0><bwid>ac-2</bwid><change_list><tag>name</tag>"
                       "</change_list><change_data><name>N</name></change_data></account0>"),
        "user_type");
    row("content, its right withdrawn", 4, QStringLiteral("<cannot_edit_content>1</cannot_edit_content>"),
        QStringLiteral("<cmd>editor_content_change</cmd><content0><bwid>c-1</bwid><change_list><tag>name</tag>"
                       "</change_list><change_data><name>N</name></change_data></content0>"),
        "edit_rs.cannot_edit_content");
    // A screen has no account of its own. Its content_id leads to the content record, here from
    // screen-2 to c-2 in ac-2, and that record is what the gate is asked about. The next row goes
    // from screen-1 to c-1, in the own account.
    row("a screen of another account's content", 2, none,
        QStringLiteral("<cmd>editor_c_edit_change</cmd><c_edit0><bwid>screen-2</bwid><change_list><tag>title</tag>"
                       "</change_list><change_data><title>T</title></change_data></c_edit0>"),
        "another_account");
    row("a screen of own content", 2, none,
        QStringLiteral("<cmd>editor_c_edit_change</cmd><c_edit0><bwid>screen-1</bwid><change_list><tag>title</tag>"
                       "</change_list><change_data><title>T</title></change_data></c_edit0>"),
        "");
    // The screen is not in the tables yet, so its content has to be read from the message's own
    // data before the same question can be asked.
    row("a new screen for another account's content", 2, none,
        QStringLiteral("<cmd>editor_c_edit_create_screen</cmd><bwid>screen-9</bwid><new_screen_data><bwid>screen-9"
                       "</bwid><content_id>c-2</content_id></new_screen_data>"),
        "another_account");
    // Records created.
    row("a new user of a type no longer given", 2, none,
        QStringLiteral("<cmd>editor_new_users</cmd><user><username>n</username><account_id>ac-1</account_id>"
                       "<user_type>2</user_type></user>"),
        "grant_type");
    // For new records there is nothing to look up: type and accounts come from the message. In
    // this row the type given, 1, is below the asker's, so the withdrawn right alone decides.
    row("new users, creating withdrawn", 4, QStringLiteral("<cannot_create_users>1</cannot_create_users>"),
        QStringLiteral("<cmd>editor_new_users</cmd><user><username>n</username><account_id>ac-1</account_id>"
                       "<user_type>1</user_type></user>"),
        "edit_rs.cannot_create_users");
    row("a new group of another account", 3, none,
        QStringLiteral("<cmd>editor_new_user_groups</cmd><user_group><name>G</name><account_id><a>ac-2</a></account_id>"
                       "</user_group>"),
        "another_account");
    row("new content for any account, tutor", 2, none,
        QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>C</name><account_id><a>any_account</a>"
                       "</account_id></new_content>"),
        "another_account");
    row("a new account, now a tutor", 2, none,
        QStringLiteral("<cmd>editor_new_accounts</cmd><account><name>A</name></account>"), "user_type");
    // Settings and results.
    row("a setting, now a learning manager", 3, none,
        QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>organisation</tag></change_list><change_data>"
                       "<organisation>O</organisation></change_data>"),
        "user_type");
    row("the servers' refusal, database manager", 4, none,
        QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>server_reject_message</tag></change_list>"
                       "<change_data><server_reject_message>M</server_reject_message></change_data>"),
        "super_user_setting");
    // Unlike the row before, this setting is known as a super user's from its control in the
    // shipped form, so the lookup below has to serve controls as well as records. The same message
    // passes in the next row for type 5.
    row("a super user's setting, now a database manager", 4, none,
        QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>maximum_users</tag></change_list><change_data>"
                       "<maximum_users>9</maximum_users></change_data>"),
        "super_user_setting");
    row("a super user's setting, a super user", 5, none,
        QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>maximum_users</tag></change_list><change_data>"
                       "<maximum_users>9</maximum_users></change_data>"),
        "");
    row("a setting, candidate", 1, none,
        QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>organisation</tag></change_list><change_data>"
                       "<organisation>O</organisation></change_data>"),
        "user_type");
    row("an amendment, its right withdrawn", 3, none,
        QStringLiteral("<cmd>amend_result</cmd><user_id>u-c</user_id><ruid>r-1</ruid><amender_explanation>E"
                       "</amender_explanation>"),
        "edit_rs.can_amend_results");
    // The right to amend is held this time, so the check goes on to the owner of the result, whose
    // type equals the asker's.
    row("an amendment of a peer's result", 3, QStringLiteral("<can_amend_results>1</can_amend_results>"),
        QStringLiteral("<cmd>amend_result</cmd><user_id>u-m</user_id><ruid>r-1</ruid><amender_explanation>E"
                       "</amender_explanation>"),
        "rank");
    // The asker below sets can_cancel to 4, which a tutor's 2 does not reach.
    row("a cancellation below the station's level", 2, none,
        QStringLiteral("<cmd>cancel_resurrect_result</cmd><action>1</action><ubwid>u-c</ubwid><ruid>r-1</ruid>"
                       "<explanation>E</explanation>"),
        "can_cancel");
    row("an amendment by a super user", 5, none,
        QStringLiteral("<cmd>amend_result</cmd><user_id>u-c</user_id><ruid>r-1</ruid><amender_explanation>E"
                       "</amender_explanation>"),
        "");
}

void test_bw_page_rules::a_kept_change_is_asked_the_whole_gate()
{
    QFETCH(int, type);
    QFETCH(QString, rights);
    QFETCH(QString, message);
    QFETCH(QString, why);
    // Stands in for the local tables, keyed by table name and id with a slash between. The table
    // names must be the ones message_refusal asks for, or a record would seem to be gone. The
    // entry for me takes the row's type, so the own record agrees with the asker.
    const QHash<QString, QString> records = {
        {QStringLiteral("users/u-s"), someone("u-s", 5)},
        {QStringLiteral("users/u-m"), someone("u-m", 3)},
        {QStringLiteral("users/u-t"), someone("u-t", 2)},
        {QStringLiteral("users/u-c"), someone("u-c", 1)},
        {QStringLiteral("users/u-c2"), someone("u-c2", 1, "ac-2")},
        {QStringLiteral("users/me"), someone("me", type)},
        {QStringLiteral("usergroups/g-2"), record_of("g-2", "<a>ac-2</a>")},
        {QStringLiteral("accounts/ac-2"), record_of("ac-2", "")},
        {QStringLiteral("content_records/c-1"), record_of("c-1", "<a>ac-1</a>")},
        {QStringLiteral("content_records/c-2"), record_of("c-2", "<a>ac-2</a>")},
        {QStringLiteral("content_edit/screen-1"), QStringLiteral("<bwid>screen-1</bwid><content_id>c-1</content_id>")},
        {QStringLiteral("content_edit/screen-2"), QStringLiteral("<bwid>screen-2</bwid><content_id>c-2</content_id>")},
    };
    // Built from the rights held at this log-on, not those held when the change was made. The
    // station's level for cancelling is the same in each row.
    const s_asker asker{type,
                        bw_string(someone("me", type) + QStringLiteral("<edit_rs>") + rights + QStringLiteral("</edit_rs>")),
                        bw_string(QStringLiteral("<can_cancel>4</can_cancel>")),
                        bw_string(pages_fixture::shipped().get_string(QStringLiteral("user_spec")))};
    // A setting's control as the shipped form describes it.
    const bw_string form(pages_fixture::shipped().get_string(QStringLiteral("database_spec")));
    // The callback is how message_refusal reaches stored data. Under the name settings_controls
    // the id is a setting's tag and the answer comes from the form; otherwise it comes from the
    // map, where a missing key gives an empty record and so leads to no_record.
    const QString refused = message_refusal(asker, message, [&](const QString &table, const QString &bwid) {
        return table == settings_controls ? settings_control(form, bwid)
                                          : bw_string(records.value(table + QLatin1Char('/') + bwid));
    });
    QCOMPARE(refused, why);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it is included at the end, after the class is complete. Without it the slots would
// have no meta-object to be found through.
BW_TEST_MAIN(test_bw_page_rules)
#include "test_bw_page_rules.moc"
