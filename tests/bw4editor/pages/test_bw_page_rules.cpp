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

BW_TEST_MAIN(test_bw_page_rules)
#include "test_bw_page_rules.moc"
