#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTreeWidget>
#include "bw_test_main.h"

#include <functional>
#include <memory>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/widgets/bw_tree_item.h"
#include "bw_test_asked.h"
#include "bw_test_wait.h"

// Every act the exam editor asks the author about first and that then
// reaches the station, in the real main window against the stand-in
// station. While its question (or text box) is open the station deletes
// what the act is about, makes the author read-only, or goes out of reach;
// what it says then waits for the question to close. Once answered, the act
// goes nowhere, and the author reads why in the shipped words.
class test_asked_acts_exam_editor_station : public QObject
{
    Q_OBJECT

private slots:
    void an_act_goes_only_as_things_stand_once_answered_data();
    void an_act_goes_only_as_things_stand_once_answered();
};

namespace {

const QString exam = QStringLiteral("c-asked");
const QString first_screen = QStringLiteral("s-asked-1");
const QString second_screen = QStringLiteral("s-asked-2");
const QString template_name = QStringLiteral("Asked template");

// The main window logged on to the stand-in station, the exam shown in the
// editor: two screens, and an older version whose file is not held here.
struct s_road : bw_test::asked_road
{
    bw_edit *editor() const { return dock && dock->content_page ? dock->content_page->editor : nullptr; }

    bool open()
    {
        const auto screen = [](const QString &id, const QString &name) {
            return QStringLiteral("<bwid>%1</bwid><content_id>%2</content_id><screen_id>%3</screen_id>"
                                  "<screen_type>0</screen_type><object_list></object_list>")
                .arg(id, exam, name);
        };
        if (!station.started() || !station.create(QStringLiteral("content_edit"), screen(first_screen, QStringLiteral("One")))
            || !station.create(QStringLiteral("content_edit"), screen(second_screen, QStringLiteral("Two")))
            || !station.create(QStringLiteral("content_records"),
                               QStringLiteral("<bwid>%1</bwid><name>Asked exam</name><c_type>1</c_type>"
                                              "<status>1</status><account_id><a>ac-1</a></account_id>"
                                              "<screen_list>%2,%3</screen_list><current_version>1</current_version>"
                                              "<version0><version_file>c_asked_v0_1</version_file>"
                                              "<version_name>First</version_name></version0>")
                                   .arg(exam, first_screen, second_screen)))
            return false;
        if (!start_window())
            return false;
        if (!synced_until([this] {
                   return connection->state == cs_connected && !connection->sync_running && dock->own_rights
                          && connection->content_records
                          && !connection->content_records->get_record(exam).isEmpty();
               }))
            return false;
        // The exam found on the content page and shown in the editor.
        if (!synced_until([this] {
                if (!dock->content_page || dock->page_stack->currentWidget() != dock->content_page)
                    dock->combo_change(QStringLiteral("page_content"));
                if (dock->content_page && dock->content_page->find_record(exam) < 0)
                    QMetaObject::invokeMethod(dock->content_page, "find_content_slot");
                return dock->content_page && dock->page_stack->currentWidget() == dock->content_page
                       && dock->content_page->find_record(exam) >= 0;
            }))
            return false;
        bw_page_content *page = dock->content_page;
        if (!QMetaObject::invokeMethod(page, "view_button_slot", Q_ARG(QString, exam))
            || !bw_test::wait_until(
                [page] { return page->content_tabs->isTabEnabled(bw_content_page_keys::screens_tab_index); }))
            return false;
        page->content_tabs->setCurrentIndex(bw_content_page_keys::screens_tab_index);
        return bw_test::wait_until([this] {
            const s_screen_list *next = editor()->next_version();
            return next && next->screens.size() == 2 && !editor()->read_only && version_item();
        });
    }

    // The tree's item of the screen, or of the exam's next version for none.
    bw_tree_item *item(const QString &screen = QString()) const
    {
        QTreeWidget *tree = editor()->tree;
        auto *top = tree ? dynamic_cast<bw_tree_item *>(tree->topLevelItem(0)) : nullptr;
        for (int i = 0; top && !screen.isEmpty() && i < top->childCount(); ++i)
            if (auto *child = dynamic_cast<bw_tree_item *>(top->child(i)); child && child->id == screen)
                return child;
        return screen.isEmpty() ? top : nullptr;
    }

    // The older version's item.
    bw_tree_item *version_item() const
    {
        QTreeWidget *tree = editor()->tree;
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            if (auto *old = dynamic_cast<bw_tree_item *>(tree->topLevelItem(i)); old && old->kind == ti_old_version_missing)
                return old;
        return nullptr;
    }

    // The first screen shown, and the only one selected in the tree.
    bool first_screen_chosen()
    {
        bw_tree_item *chosen = item(first_screen);
        if (!chosen)
            return false;
        editor()->tree->clearSelection();
        editor()->tree->setCurrentItem(chosen);
        chosen->setSelected(true);
        return editor()->shown_screen() && editor()->shown_screen()->screen_bwid == first_screen;
    }

    // The record deleted at the station, and gone from the connection's table.
    bool deleted(const QString &table, const QString &bwid)
    {
        bw_table *held = table == QLatin1String("content_edit") ? connection->content_edit.data()
                                                                : connection->content_records.data();
        return station.remove(table, bwid) && synced_until([held, bwid] { return held && held->get_record(bwid).isEmpty(); });
    }
};

// One act: how it is made ready and pressed, what the station does to its
// target, and how its going is seen.
struct s_act
{
    const char *name;
    std::function<bool(s_road &)> ready;
    std::function<void(s_road &)> press;
    std::function<bool(s_road &)> target_gone;
    // Whether the message of the command went, or the act started.
    const char *command;
    const char *carries;  // what the message names
    // A change the author's rights refuse, where a read is not.
    bool a_change = true;
    // An act the connection keeps for the next log-on while the station is out of reach.
    bool kept = true;
};

const QList<s_act> &acts()
{
    static const QList<s_act> list = {
        {"the deletion of a screen", [](s_road &r) { return r.first_screen_chosen(); },
         [](s_road &r) { QMetaObject::invokeMethod(r.editor(), "delete_screen"); },
         [](s_road &r) { return r.deleted(QStringLiteral("content_edit"), first_screen); }, "editor_c_edit_change",
         "s-asked-1"},
        {"a template made of the shown screen", [](s_road &r) { return r.first_screen_chosen(); },
         [](s_road &r) { QMetaObject::invokeMethod(r.editor(), "save_as_template"); },
         [](s_road &r) { return r.deleted(QStringLiteral("content_edit"), first_screen); },
         "editor_c_edit_create_screen", "Asked template"},
        {"the older version made current", [](s_road &r) { return r.version_item() != nullptr; },
         [](s_road &r) {
             bw_tree_item *old = r.version_item();
             old->setCheckState(0, Qt::Checked);
             emit r.editor()->tree->itemClicked(old, 0);
         },
         [](s_road &r) { return r.deleted(QStringLiteral("content_records"), exam); }, "editor_content_change",
         "<current_version>0</current_version>"},
        {"the download of the older version", [](s_road &r) { return r.version_item() != nullptr; },
         [](s_road &r) { r.editor()->offer_download(r.version_item()); },
         [](s_road &r) { return r.deleted(QStringLiteral("content_records"), exam); }, "editor_content_download",
         "c_asked_v0_1", false, false},
        {"the publication of a new version",
         [](s_road &r) {
             r.editor()->tree->setCurrentItem(r.item());
             return r.editor()->publish_menu != nullptr;
         },
         [](s_road &r) {
             const QString entry = r.editor()->settings.get_string(QStringLiteral("publish.publish_new_version"));
             for (QAction *action : r.editor()->publish_menu->actions())
                 if (action->text() == entry)
                     action->trigger();
         },
         [](s_road &r) { return r.deleted(QStringLiteral("content_records"), exam); }, nullptr, nullptr, true, false},
    };
    return list;
}

}  // namespace

void test_asked_acts_exam_editor_station::an_act_goes_only_as_things_stand_once_answered_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("under");
    for (int i = 0; i < acts().size(); ++i) {
        const s_act &act = acts().at(i);
        QTest::addRow("%s, its target gone", act.name) << i << int(bw_test::eu_target_gone);
        if (act.a_change)
            QTest::addRow("%s, the author made read-only", act.name) << i << int(bw_test::eu_read_only);
        // A kept change is told as kept by the connection.
        if (!act.kept)
            QTest::addRow("%s, the station out of reach", act.name) << i << int(bw_test::eu_out_of_reach);
    }
}

// Once answered, an act goes only as things stand after what the station
// said under its question: its screen, version or exam gone, the author
// read-only or the station out of reach, nothing goes and the author reads why.
void test_asked_acts_exam_editor_station::an_act_goes_only_as_things_stand_once_answered()
{
    QFETCH(int, act);
    QFETCH(int, under);
    const s_act &tried = acts().at(act);
    s_road road;
    QVERIFY(road.open());
    QVERIFY2(tried.ready(road), tried.name);
    bw_edit *editor = road.editor();
    QSignalSpy said(editor, &bw_edit::msg_display);
    // Whatever the editor and its page hand the connection passes the page.
    QSignalSpy sent(road.dock->content_page.data(), &bw_page_content::call_to_connection_signal);

    // What the station does while the first question is open; the rest are answered yes.
    bw_test::asked_under asking(
        [&] { return road.under(bw_test::e_under(under), [&] { return tried.target_gone(road); }); },
        template_name);

    // A publication goes as its build starts; any other as its message.
    bool started = false;
    const auto went = [&] {
        started = started || editor->build_state.build_process || editor->build_state.progress_dialog;
        if (!tried.command)
            return started;
        for (const QList<QVariant> &call : std::as_const(sent)) {
            const QString message = call.value(0).toString();
            if (bw_string(message).get_string(QStringLiteral("cmd")) == QLatin1String(tried.command)
                && message.contains(QLatin1String(tried.carries)))
                return true;
        }
        return false;
    };
    const char *const why = under == bw_test::eu_target_gone ? "no_record" : under == bw_test::eu_read_only ? "read_only" : "no_contact";
    QVERIFY(!editor->settings.get_string(bw_asked_act::refusals_element + QLatin1Char('.') + QLatin1String(why)).isEmpty());
    const QString words = bw_asked_act::refusal_words(editor->settings, QLatin1String(why));
    const auto told = [&] {
        for (const QList<QVariant> &message : std::as_const(said))
            if (message.value(0).toString() == words)
                return true;
        return false;
    };

    tried.press(road);
    QVERIFY2(asking.asked > 0, "the act asked nothing");
    QVERIFY2(asking.done, "the station did not do its part under the question");
    // The act may go at once, before the station's news is taken in.
    const bool went_at_once = went();
    QVERIFY(bw_test::wait_until([&] { return went() || told(); }));
    QVERIFY2(!went_at_once && !went(), tried.command ? tried.command : "the build started");
    QVERIFY(told());
}

BW_TEST_MAIN(test_asked_acts_exam_editor_station)
#include "test_asked_acts_exam_editor_station.moc"
