#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw_test.h"
#include "edit_fixture.h"

// A content made in the personal database opens in the exam editor, as the
// content page will open it there.
class test_bw_edit_personal : public QObject
{
    Q_OBJECT

private slots:
    void a_new_content_opens_in_the_editor();
};

void test_bw_edit_personal::a_new_content_opens_in_the_editor()
{
    bw_test::fresh_home home;
    std::unique_ptr<bw_connect> connection(
        new bw_connect(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                       home.data_folder(), QString()));
    QVERIFY(connection->content_edit);
    QStringList created;
    connect(connection.get(), &bw_connect::data_change_signal, this,
            [&](QStringList, QStringList records) { created << records; });
    connection->send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name>"
                                    "<cuid>Q1</cuid><first_bw_screen><screen_id>Start</screen_id>"
                                    "</first_bw_screen></new_content>"),
                     20000);
    QVERIFY(!created.isEmpty());
    const QString content_id = bw_string(created.first()).get_string(QStringLiteral("bwid"));
    const QString record = connection->content_records->get_record(content_id);
    QVERIFY(!record.isEmpty());

    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.live = false;
    editor.data_path = connection->database_cache.database_folder;
    editor.update_settings(ut_super_user, QStringLiteral("<bwid>u1</bwid>"), QString(),
                           connection->content_edit,
                           {bw_edit_keys::special_template, content_id});
    editor.display_versions_and_questions(record);

    QCOMPARE(editor.content_id, content_id);
    QTreeWidgetItem *top = editor.tree->topLevelItem(0);
    QVERIFY(top);
    QCOMPARE(top->childCount(), 1);
    QCOMPARE(top->child(0)->text(0), QStringLiteral("Start"));
    QCOMPARE(editor.versions.size(), 1);
    QCOMPARE(editor.versions[0].screens.size(), 1);
    QCOMPARE(editor.versions[0].screens[0]->screen_bwid,
             bw_string(record).get_string(QStringLiteral("screen_list")));
    QVERIFY(!editor.filling);

    editor.tree->setCurrentItem(top->child(0));
    QVERIFY(editor.versions[0].screens[0]->is_selected);
    QCOMPARE(editor.tab_widget->currentWidget(), editor.layout_tab.data());
}

QTEST_MAIN(test_bw_edit_personal)
#include "test_bw_edit_personal.moc"
