/*
 * Checks the queue of changed record fields and the comparison of record ids. An entry keeps, for
 * one record, a list of changed tags and the matching data; add fills both, drop and withdraw take
 * a tag out again, and message writes the queue as the command of one of the keepers. listed_tags
 * reads a tag list back into separate names. The id tests use bw_ids, which looks for an id in a
 * record or in a separated list.
 */
#include "bw_test_main.h"

#include "core/text/bw_records.h"

class test_bw_records : public QObject
{
    Q_OBJECT

private slots:
    void same_tag_twice_keeps_one_element_and_the_newer_value();
    void whole_elements_are_compared();
    void two_records_make_two_numbered_blocks();
    void message_of_each_keeper_data();
    void message_of_each_keeper();
    void listed_tags_data();
    void listed_tags();
    void drop_keeps_the_entry_and_withdraw_takes_it_when_empty();
    void ids_compare_whole_data();
    void ids_compare_whole();
};

void test_bw_records::same_tag_twice_keeps_one_element_and_the_newer_value()
{
    QList<s_change> queue;
    bw_change_queue::add(queue, QStringLiteral("s1"), QStringLiteral("screen_id"), QStringLiteral("a"));
    // Adding a tag that is already queued changes its value in place and does not list the tag
    // again.
    bw_change_queue::add(queue, QStringLiteral("s1"), QStringLiteral("screen_id"), QStringLiteral("b"));
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue[0].change_list, QStringLiteral("<tag>screen_id</tag>"));
    QCOMPARE(queue[0].change_data.get_string(QStringLiteral("screen_id")), QStringLiteral("b"));
    // Reading the value back would not show a stale element left beside the new one, so the
    // elements are counted too.
    QCOMPARE(queue[0].change_data.text.count(QStringLiteral("<screen_id>")), 1);
}

void test_bw_records::whole_elements_are_compared()
{
    QList<s_change> queue;
    bw_change_queue::add(queue, QStringLiteral("s1"), QStringLiteral("ab"), QStringLiteral("1"));
    // The letters a and b both occur in the tag ab. A search for the bare name would take them as
    // already listed, so the comparison has to include the surrounding element.
    bw_change_queue::add(queue, QStringLiteral("s1"), QStringLiteral("a"), QStringLiteral("2"));
    bw_change_queue::add(queue, QStringLiteral("s1"), QStringLiteral("b"), QStringLiteral("3"));
    QCOMPARE(queue[0].change_list, QStringLiteral("<tag>ab</tag><tag>a</tag><tag>b</tag>"));
}

void test_bw_records::two_records_make_two_numbered_blocks()
{
    QList<s_change> queue;
    bw_change_queue::add(queue, QStringLiteral("s2"), QStringLiteral("flagged"), QStringLiteral("2"));
    bw_change_queue::add(queue, QStringLiteral("s1"), QStringLiteral("screen_id"), QStringLiteral("One"));
    // The third change joins the first entry for s2 instead of opening another. Blocks are
    // numbered by when their record first came in, so s2 is 0 and s1 is 1.
    bw_change_queue::add(queue, QStringLiteral("s2"), QStringLiteral("ob.left"), QStringLiteral("7"));
    // A dotted tag stays dotted in the change list but becomes nested elements in the data:
    // ob.left is written as left inside ob. The line breaks follow elements of the data; the list
    // has none.
    QCOMPARE(bw_change_queue::message(queue, bw_change_queue::exam_editor),
             QStringLiteral("<cmd>editor_c_edit_change</cmd>"
                            "<c_edit0><bwid>s2</bwid><change_list><tag>flagged</tag><tag>ob.left</tag>"
                            "</change_list><change_data><flagged>2</flagged>\n<ob><left>7</left>\n</ob>\n"
                            "</change_data></c_edit0>"
                            "<c_edit1><bwid>s1</bwid><change_list><tag>screen_id</tag></change_list>"
                            "<change_data><screen_id>One</screen_id>\n</change_data></c_edit1>"));
}

void test_bw_records::message_of_each_keeper_data()
{
    // The number is an index into the array in the test below, so the two must keep the same
    // order. Index 0, the exam editor, has its message checked in the test above.
    QTest::addColumn<int>("keeper");
    QTest::addColumn<QString>("expected");
    // The rows send the same single change; what differs is the command and the name of the
    // numbered block.
    QTest::newRow("content page") << 1 << "<cmd>editor_content_change</cmd><content0><bwid>r</bwid>"
                                          "<change_list><tag>t</tag></change_list><change_data><t>v</t>\n"
                                          "</change_data></content0>";
    QTest::newRow("users page") << 2 << "<cmd>editor_users_change</cmd><user0><bwid>r</bwid>"
                                        "<change_list><tag>t</tag></change_list><change_data><t>v</t>\n"
                                        "</change_data></user0>";
    QTest::newRow("user groups page") << 3 << "<cmd>editor_user_groups_change</cmd><group0><bwid>r</bwid>"
                                              "<change_list><tag>t</tag></change_list><change_data><t>v</t>\n"
                                              "</change_data></group0>";
    QTest::newRow("accounts page") << 4 << "<cmd>editor_accounts_change</cmd><account0><bwid>r</bwid>"
                                           "<change_list><tag>t</tag></change_list><change_data><t>v</t>\n"
                                           "</change_data></account0>";
}

void test_bw_records::message_of_each_keeper()
{
    QFETCH(int, keeper);
    QFETCH(QString, expected);
    // Pointers let a table row choose a keeper by number without copying it.
    const bw_change_queue::s_keeper *keepers[] = {
        &bw_change_queue::exam_editor, &bw_change_queue::content_page, &bw_change_queue::users_page,
        &bw_change_queue::user_groups_page, &bw_change_queue::accounts_page};
    QList<s_change> queue;
    bw_change_queue::add(queue, QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("v"));
    QCOMPARE(bw_change_queue::message(queue, *keepers[keeper]), expected);
}

void test_bw_records::listed_tags_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("most");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("in order") << "<tag>b</tag><tag>a.x</tag><tag>c</tag>" << 10 << QStringList{"b", "a.x", "c"};
    // The limit cuts the list after two names and keeps their order; the rest is ignored.
    QTest::newRow("at most the number") << "<tag>b</tag><tag>a</tag><tag>c</tag>" << 2 << QStringList{"b", "a"};
    // An empty element ends the reading, so the c after it is not returned although the limit has
    // room.
    QTest::newRow("up to the first empty one") << "<tag>b</tag><tag></tag><tag>c</tag>" << 10 << QStringList{"b"};
    QTest::newRow("none") << "" << 10 << QStringList{};
}

void test_bw_records::listed_tags()
{
    QFETCH(QString, list);
    QFETCH(int, most);
    QFETCH(QStringList, expected);
    QCOMPARE(bw_change_queue::listed_tags(list, most), expected);
}

void test_bw_records::drop_keeps_the_entry_and_withdraw_takes_it_when_empty()
{
    QList<s_change> queue;
    bw_change_queue::add(queue, QStringLiteral("r1"), QStringLiteral("name"), QStringLiteral("One"));
    bw_change_queue::add(queue, QStringLiteral("r1"), QStringLiteral("status"), QStringLiteral("1"));
    bw_change_queue::add(queue, QStringLiteral("r2"), QStringLiteral("name"), QStringLiteral("Two"));
    // drop works on one entry, clearing the tag from the list and its value from the data. It has
    // no access to the queue, so an entry left with no tags remains.
    bw_change_queue::drop(queue[0], QStringLiteral("name"));
    QCOMPARE(queue[0].change_list, QStringLiteral("<tag>status</tag>"));
    QVERIFY(queue[0].change_data.get_string(QStringLiteral("name")).isEmpty());
    bw_change_queue::drop(queue[0], QStringLiteral("status"));
    QCOMPARE(queue.size(), 2);
    QVERIFY(queue[0].change_list.isEmpty());
    // withdraw finds the entry by record id and removes it once its last tag is gone. The already
    // empty entry of r1 is left alone, so it is what remains.
    bw_change_queue::withdraw(queue, QStringLiteral("r2"), QStringLiteral("name"));
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue[0].bwid, QStringLiteral("r1"));
}

void test_bw_records::ids_compare_whole_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("is_record");
    QTest::addColumn<bool>("listed");
    QTest::newRow("its own") << "<bwid>s1</bwid><screen_id>One</screen_id>" << "s0,s1" << "s1" << true << true;
    // Whole ids are compared: s1 is the start of s10 here and the end of xs1 in the next row, and
    // neither counts.
    QTest::newRow("the start of another") << "<bwid>s10</bwid>" << "s10,s2" << "s1" << false << false;
    QTest::newRow("the end of another") << "<bwid>xs1</bwid>" << "xs1" << "s1" << false << false;
    // The list is split at commas, so s2 s1 is one entry with a space in it and not two ids. The
    // s1 in the record is another field's value.
    QTest::newRow("in the record's text") << "<bwid>s2</bwid><screen_id>s1</screen_id>" << "s2 s1" << "s1" << false
                                          << false;
    // The bwid inside x belongs to that inner element; the record's own id is still s2.
    QTest::newRow("an element of the text") << "<bwid>s2</bwid><x><bwid>s1</bwid></x>" << "s2" << "s1" << false << false;
    // An empty id matches nothing, even where the record's id element and the entries between the
    // commas are empty too.
    QTest::newRow("no id") << "<bwid></bwid>" << ",," << "" << false << false;
}

// An id is found whole: as the record's own id element or as one entry of a
// list, never as a piece of something longer.
void test_bw_records::ids_compare_whole()
{
    QFETCH(QString, record);
    QFETCH(QString, list);
    QFETCH(QString, id);
    QFETCH(bool, is_record);
    QFETCH(bool, listed);
    QCOMPARE(bw_ids::is_record(record, id), is_record);
    // The separator is passed by the caller, so the same check serves lists that are split by
    // another character.
    QCOMPARE(bw_ids::listed(list, QLatin1Char(','), id), listed);
}

BW_TEST_GUILESS_MAIN(test_bw_records)
#include "test_bw_records.moc"
