#include <QSignalSpy>
#include "bw_test_main.h"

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
    void objects_added_and_saved_are_there_when_opened_again();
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

namespace {
const QString object_templates = QStringLiteral(
    "<new_text_area_template><otype>1</otype><position><left>10</left><top>10</top>"
    "<width>200</width><height>40</height></position></new_text_area_template>"
    "<new_select_template><otype>4</otype><position><left>10</left><top>80</top>"
    "<width>120</width><height>30</height></position></new_select_template>");

// An editor on the personal database's content, wired as the content page wires it,
// showing its first screen on the layout tab.
std::unique_ptr<bw_edit> open_content(bw_connect &connection, const QString &content_id)
{
    std::unique_ptr<bw_edit> editor(
        new bw_edit(nullptr, edit_fixture::spec + object_templates, QString()));
    editor->live = false;
    editor->data_path = connection.database_cache.database_folder;
    QObject::connect(editor.get(), &bw_edit::call_to_connection_signal, &connection,
                     [&connection](QString msg, int timeout) { connection.send(msg, timeout); });
    bw_edit *raw = editor.get();
    QObject::connect(&connection, &bw_connect::data_change_signal, raw,
                     [raw](QStringList tables, QStringList records) {
                         for (int i = 0; i < tables.size() && i < records.size(); ++i)
                             if (tables.at(i) == QLatin1String("content_edit"))
                                 raw->update_data(records.at(i));
                     });
    editor->update_settings(ut_super_user, QStringLiteral("<bwid>u1</bwid>"), QString(),
                            connection.content_edit, {bw_edit_keys::special_template, content_id});
    editor->display_versions_and_questions(connection.content_records->get_record(content_id));
    editor->tree->setCurrentItem(editor->tree->topLevelItem(0)->child(0));
    return editor;
}

QList<int> object_kinds(bw_screen *screen)
{
    QList<int> kinds;
    for (const QPointer<bw_object> &ob : screen->objects)
        if (ob)
            kinds << int(ob->object_type);
    return kinds;
}
}  // namespace

void test_bw_edit_personal::objects_added_and_saved_are_there_when_opened_again()
{
    bw_test::fresh_home home;
    bw_connect connection(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                          home.data_folder(), QString());
    QString content_id;
    connect(&connection, &bw_connect::data_change_signal, this,
            [&](QStringList tables, QStringList records) {
                if (content_id.isEmpty() && tables.value(0) == QLatin1String("content_records"))
                    content_id = bw_string(records.first()).get_string(QStringLiteral("bwid"));
            });
    connection.send(QStringLiteral("<cmd>editor_new_content</cmd><new_content><name>Quiz</name>"
                                   "<cuid>Q1</cuid><first_bw_screen><screen_id>Start</screen_id>"
                                   "</first_bw_screen></new_content>"),
                    20000);
    QVERIFY(!content_id.isEmpty());

    {
        std::unique_ptr<bw_edit> editor = open_content(connection, content_id);
        bw_screen *screen = editor->shown_screen();
        QVERIFY(screen);
        QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_text_area"));
        QVERIFY(QMetaObject::invokeMethod(editor.get(), "create_select_button"));
        QCOMPARE(object_kinds(screen), QList<int>({1, 4}));
        QVERIFY(editor->check_for_save(false));
        QVERIFY(editor->change_queue.isEmpty());
        // The database's report came back into the screen's saved record.
        QCOMPARE(screen->saved_record.get_string(QStringLiteral("object_list")),
                 screen->live_record.get_string(QStringLiteral("object_list")));
        QVERIFY(!editor->check_for_save(false));
    }

    std::unique_ptr<bw_edit> again = open_content(connection, content_id);
    bw_screen *screen = again->shown_screen();
    QVERIFY(screen);
    QCOMPARE(object_kinds(screen), QList<int>({1, 4}));
}

BW_TEST_MAIN(test_bw_edit_personal)
#include "test_bw_edit_personal.moc"
