// Every record table sorts its texts in one order, whatever the user's
// language: numbers in them as numbers ("user999" before "user1000"), other
// characters by their codes, capitals before small letters, a name before the
// same name continued.
#include <QLocale>
#include <QTableWidget>
#include "bw_test_main.h"

#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "content/content_page_fixture.h"
#include "pages_fixture.h"
#include "users/users_page_fixture.h"

namespace {

// In no order, and not the order of the user's language.
const QStringList names = {QStringLiteral("beta"),     QStringLiteral("Beta"),      QStringLiteral("alpha b"),
                           QStringLiteral("alpha"),    QStringLiteral("Zulu"),      QStringLiteral("10"),
                           QStringLiteral("user1000"), QStringLiteral("9"),         QStringLiteral("user999"),
                           QStringLiteral("007"),      QString::fromUtf8("éclair"), QString::fromUtf8("Émile")};
// A leading digit puts a text before the letters, as its code is lower, and the digits are then
// weighed as a number: 7, 9, 10, where a plain comparison of codes would give "007", "10", "9".
// The two French names end the list since É (U+00C9) and é (U+00E9) lie past the ASCII letters,
// and É has the lower code.
const QStringList in_order = {QStringLiteral("007"),     QStringLiteral("9"),         QStringLiteral("10"),
                              QStringLiteral("Beta"),    QStringLiteral("Zulu"),      QStringLiteral("alpha"),
                              QStringLiteral("alpha b"), QStringLiteral("beta"),      QStringLiteral("user999"),
                              QStringLiteral("user1000"), QString::fromUtf8("Émile"), QString::fromUtf8("éclair")};

// The texts of the list that are names, in the order the list has them.
QStringList named(const QStringList &texts)
{
    // Drops what a page shows beside the test's own names, such as the "Course" row or a fixture's
    // own users. A name that is missing or shown twice still fails the comparison, since the
    // filter neither fills gaps nor removes repeats.
    QStringList kept;
    for (const QString &text : texts)
        if (names.contains(text))
            kept << text;
    return kept;
}

}  // namespace

class test_table_order : public QObject
{
    Q_OBJECT

private slots:
    // German collation would place "Émile" and "éclair" among the words with e, before "user999",
    // so a page that sorted by the default locale fails here. Qt Test runs init before each test
    // and cleanup after it, also after a failed one, so the locale does not leak into the next
    // test.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void found_content_flat_and_grouped();
    void found_content_renamed();
    void users_found();
    void user_groups_found();
};

void test_table_order::found_content_flat_and_grouped()
{
    using namespace content_page;
    QStringList records, members;
    for (int i = 0; i < names.size(); ++i) {
        // The ids follow the mixed order of the names ("c-1" is "beta", "c-12" is "Émile"), so
        // rows listed by id or in the order of storing do not pass for rows listed by name.
        const QString bwid = QStringLiteral("c-%1").arg(i + 1);
        records << content(bwid, names.at(i), 1, 1);
        members << QStringLiteral("<c>") + bwid + QStringLiteral("</c>");
    }
    // The course links all twelve records, so grouping by course later brings every name under
    // this one row.
    records << content(QStringLiteral("c-course"), QStringLiteral("Course"), 0, 1,
                       QStringLiteral("<linked_content>") + members.join(QString()) + QStringLiteral("</linked_content>"));
    page_fixture fixture(records);
    fixture.log_on(ut_super_user);
    QCOMPARE(named(fixture.column(2)), in_order);
    // Found again, by the names' ranks kept from the first find.
    fixture.page->find_content_slot();
    QCOMPARE(named(fixture.column(2)), in_order);
    fixture.page->found_content_table->sortByColumn(2, Qt::DescendingOrder);
    QStringList reversed = in_order;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(named(fixture.column(2)), reversed);
    // Grouping is switched on while the table is sorted descending, yet the names are expected
    // ascending again, below their course. The course row is checked apart because named() leaves
    // it out.
    fixture.page->find_sort_by_course.check_box->setChecked(true);
    QCOMPARE(fixture.column(2).first(), QStringLiteral("Course"));
    QCOMPARE(named(fixture.column(2)), in_order);
}

// A record renamed by a notice takes its place by its new name at once in
// a table sorted by name, and at every find after; so does one created again.
void test_table_order::found_content_renamed()
{
    using namespace content_page;
    page_fixture fixture({content(QStringLiteral("c-1"), QStringLiteral("Alpha"), 1, 1),
                          content(QStringLiteral("c-2"), QStringLiteral("Bravo"), 1, 1),
                          content(QStringLiteral("c-3"), QStringLiteral("Charlie"), 1, 1)});
    fixture.log_on(ut_super_user);
    const auto notice = [](const QString &bwid, const QString &tag, const QString &data) {
        return QStringLiteral("<bwid>%1</bwid><tags_changed><tag>%2</tag></tags_changed><data_changed>%3</data_changed>")
            .arg(bwid, tag, data);
    };
    // No find is run between the notice and the first comparison: "Alpha" has to move from the
    // first row to the last through the notice alone. The find after it checks that the new name,
    // not the old one, decides the place there too.
    fixture.station_change({QStringLiteral("content_records")},
                              {notice(QStringLiteral("c-1"), QStringLiteral("name"), QStringLiteral("<name>Zed</name>"))});
    QCOMPARE(fixture.column(2), QStringList({"Bravo", "Charlie", "Zed"}));
    fixture.page->find_content_slot();
    QCOMPARE(fixture.column(2), QStringList({"Bravo", "Charlie", "Zed"}));
    // A "create" for an id already listed: "Charlie" becomes "Able" and the list stays at three
    // rows, not four.
    fixture.station_change({QStringLiteral("content_records")},
                              {notice(QStringLiteral("c-3"), QStringLiteral("create"),
                                      content(QStringLiteral("c-3"), QStringLiteral("Able"), 1, 1))});
    fixture.page->found_content_table->sortByColumn(2, Qt::AscendingOrder);
    QCOMPARE(fixture.column(2), QStringList({"Able", "Bravo", "Zed"}));
    fixture.page->find_content_slot();
    QCOMPARE(fixture.column(2), QStringList({"Able", "Bravo", "Zed"}));
}

void test_table_order::users_found()
{
    users_page::fixture fixture;
    // The loop number fills both %1 places, giving "u-n0" with "named0", and the name under test
    // goes into the last name. Ids and usernames thus rise in the order of storing, which differs
    // from the order expected of the last names.
    for (int i = 0; i < names.size(); ++i)
        fixture.users->amend_record(QStringLiteral("<bwid>u-n%1</bwid><user_type>1</user_type><status>1</status>"
                                                   "<username>named%1</username><last_name>%2</last_name>"
                                                   "<account_id>ac-1</account_id>")
                                        .arg(i)
                                        .arg(names.at(i)));
    fixture.log_on(ut_super_user, users_page::user("u-super", 5, "super"));
    QStringList last_names;
    for (int row = 0; row < fixture.page->users_table->rowCount(); ++row)
        last_names << fixture.page->users_model->text(row, 3);
    QCOMPARE(named(last_names), in_order);
}

void test_table_order::user_groups_found()
{
    // The three tables are declared before the page, so they are destroyed after it; the page is
    // given pointers to them in update_settings.
    pages_fixture::table accounts{QStringLiteral("accounts"),
                                  {QStringLiteral("<bwid>any_account</bwid><name>Any account</name><status>1</status>"
                                                  "<special>1</special>")}};
    QStringList records;
    for (int i = 0; i < names.size(); ++i)
        records << QStringLiteral("<bwid>g-%1</bwid><name>%2</name><status>1</status>"
                                  "<account_id><a>any_account</a></account_id>")
                       .arg(i)
                       .arg(names.at(i));
    pages_fixture::table groups{QStringLiteral("usergroups"), records};
    pages_fixture::table content{QStringLiteral("content_records")};
    bw_page_user_groups page(nullptr, pages_fixture::page_spec(QStringLiteral("user_groups_spec")), QString());
    page.update_settings(QString(), ut_super_user, QStringLiteral("<bwid>me</bwid><user_type>5</user_type>"),
                         accounts.get(), groups.get(), content.get());
    QStringList shown;
    for (int row = 0; row < page.found_table->rowCount(); ++row)
        shown << page.found_model->text(row, bw_page_frame::col_name);
    QCOMPARE(named(shown), in_order);
}

BW_TEST_MAIN(test_table_order)
#include "test_table_order.moc"
