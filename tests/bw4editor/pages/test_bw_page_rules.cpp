#include "bw_test_main.h"

#include "bw4editor/pages/bw_page_rules.h"

// The rules every page applies alike: account membership by whole ids, the
// id check, the angle-bracket check and the role titles.
class test_bw_page_rules : public QObject
{
    Q_OBJECT

private slots:
    void belongs_to_account_data();
    void belongs_to_account();
    void run_ids();
    void is_id_data();
    void is_id();
    void role_titles();
    void borrowers_take_their_lenders_settings();
    void compare_joined_data();
    void compare_joined();
};

void test_bw_page_rules::belongs_to_account_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("belongs");
    QTest::newRow("own account") << "<a>a1</a>" << "a1" << true;
    QTest::newRow("one of several") << "<a>a2</a><a>a1</a>" << "a1" << true;
    QTest::newRow("an id holding the own id") << "<a>a12</a>" << "a1" << false;
    QTest::newRow("an own id holding the record's") << "<a>a1</a>" << "a12" << false;
    QTest::newRow("open to any account") << "<a>any_account</a>" << "a1" << true;
    QTest::newRow("no own account: any account only") << "<a>a1</a>" << "" << false;
    QTest::newRow("no own account, any account") << "<a>any_account</a>" << "" << true;
    QTest::newRow("a plain id") << "a1" << "a1" << true;
    QTest::newRow("empty runs name nothing") << "<a></a>" << "" << false;
    QTest::newRow("the own id elsewhere in the text") << "<a>a2</a><name>a1</name>" << "a1" << false;
}

void test_bw_page_rules::belongs_to_account()
{
    QFETCH(QString, record);
    QFETCH(QString, own);
    QFETCH(bool, belongs);
    QCOMPARE(bw_page_rules::belongs_to_account(record, own), belongs);
}

void test_bw_page_rules::run_ids()
{
    QCOMPARE(bw_page_rules::run_ids(QStringLiteral("<c>c-10</c><c></c><c>c-2</c><g>c-1</g>"), QStringLiteral("c")),
             QStringList({"c-10", "c-2"}));
    QVERIFY(!bw_page_rules::run_ids(QStringLiteral("<c>c-10</c>"), QStringLiteral("c")).contains(QStringLiteral("c-1")));
    QCOMPARE(bw_page_rules::run_ids(QStringLiteral("<c>c-1"), QStringLiteral("c")), QStringList());
}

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
    QCOMPARE(bw_page_rules::holds_angle_bracket(id), id.contains(QLatin1Char('<')));
}

// Each user type reads its own title from the station's settings, and a type
// outside the six reads none.
void test_bw_page_rules::role_titles()
{
    const bw_string settings(QStringLiteral("<guest_title>Visitor</guest_title><user_title>Pupil</user_title>"
                                            "<tutor_title>Teacher</tutor_title>"
                                            "<learning_manager_title>Head</learning_manager_title>"
                                            "<database_manager_title>Keeper</database_manager_title>"
                                            "<super_user_title>Owner</super_user_title>"));
    const QStringList expected = {QStringLiteral("Visitor"), QStringLiteral("Pupil"),  QStringLiteral("Teacher"),
                                  QStringLiteral("Head"),    QStringLiteral("Keeper"), QStringLiteral("Owner")};
    QCOMPARE(bw_page_rules::role_count, int(expected.size()));
    for (int type = 0; type < bw_page_rules::role_count; ++type)
        QCOMPARE(bw_page_rules::role_title(settings, type), expected.at(type));
    QVERIFY(bw_page_rules::role_title(settings, -1).isEmpty());
    QVERIFY(bw_page_rules::role_title(settings, bw_page_rules::role_count).isEmpty());
}

// Each exam, survey or lesson that names a lender takes the lender's blocks
// of the group it borrows; a record that lends, a course, a flag naming no
// lender and a short flag take nothing. Of two lenders of one id the first lends.
void test_bw_page_rules::borrowers_take_their_lenders_settings()
{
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
    bw_page_rules::resolve_borrowed_settings(records);
    const auto field = [&records](int i, const char *tag) { return records.at(i).record.get_string(QLatin1String(tag)); };
    QCOMPARE(field(1, "availability"), QStringLiteral("L1"));
    QCOMPARE(field(2, "availability"), QStringLiteral("L1"));
    QCOMPARE(field(2, "proxy"), QStringLiteral("P4"));
    QCOMPARE(field(4, "availability"), QStringLiteral("course"));
    QCOMPARE(field(5, "availability"), QStringLiteral("lender"));
    QCOMPARE(field(6, "availability"), QStringLiteral("none"));
    QCOMPARE(field(7, "availability"), QStringLiteral("short"));
    QCOMPARE(field(9, "proxy"), QStringLiteral("P4"));
    QCOMPARE(field(0, "proxy"), QStringLiteral("P1"));
}

// Pieces compare as their joined texts do, wherever the pieces are cut:
// a shorter piece is followed by the next one's first character. The
// comparison tells when it was one text ending that decided.
void test_bw_page_rules::compare_joined_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::newRow("equal") << QStringList{"Ab", "</n>", "c-1"} << QStringList{"Ab", "</n>", "c-1"};
    QTest::newRow("name a prefix") << QStringList{"Ab", "</n>", "c-1"} << QStringList{"Ab c", "</n>", "c-1"};
    QTest::newRow("name a prefix, later character") << QStringList{"Ab", "</n>"} << QStringList{"Ab=", "</n>"};
    QTest::newRow("id a prefix") << QStringList{"T", "</n>", "c-5", "</b>"} << QStringList{"T", "</n>", "c-50", "</b>"};
    QTest::newRow("cut elsewhere") << QStringList{"Ab", "c", "d"} << QStringList{"A", "bcd"};
    QTest::newRow("empty pieces") << QStringList{"", "x", ""} << QStringList{"x"};
    QTest::newRow("one ends first") << QStringList{"ab"} << QStringList{"a", "b", "c"};
    QTest::newRow("nothing") << QStringList{} << QStringList{""};
    QTest::newRow("beyond the basic plane") << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80")}
                                            << QStringList{QString::fromUtf8("\xEF\xBF\xBD")};
}

void test_bw_page_rules::compare_joined()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    const auto sign = [](int order) { return (order > 0) - (order < 0); };
    const auto pieces = [](const QStringList &list) {
        QList<QStringView> views;
        for (const QString &piece : list)
            views << piece;
        return views;
    };
    const QList<QStringView> a = pieces(first), b = pieces(second);
    // The two lists as initializer lists of up to four pieces.
    bool ended = false;
    const auto joined_order = [&](const QList<QStringView> &x, const QList<QStringView> &y) {
        const auto at = [](const QList<QStringView> &list, int i) { return i < list.size() ? list.at(i) : QStringView(); };
        return bw_page_rules::compare_joined({at(x, 0), at(x, 1), at(x, 2), at(x, 3)},
                                             {at(y, 0), at(y, 1), at(y, 2), at(y, 3)}, &ended);
    };
    const QString joined_first = first.join(QString()), joined_second = second.join(QString());
    const int expected = sign(joined_first.compare(joined_second));
    const bool one_ended = joined_first.startsWith(joined_second) || joined_second.startsWith(joined_first);
    QCOMPARE(sign(joined_order(a, b)), expected);
    QCOMPARE(ended, one_ended);
    QCOMPARE(sign(joined_order(b, a)), -expected);
    QCOMPARE(ended, one_ended);
}

BW_TEST_MAIN(test_bw_page_rules)
#include "test_bw_page_rules.moc"
