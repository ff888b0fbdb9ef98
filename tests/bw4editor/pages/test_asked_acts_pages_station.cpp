#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidgetItem>
#include "bw_test_main.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/accounts/bw_page_accounts.h"
#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/pages/content/bw_content_found_model.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/me/bw_page_me.h"
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_asked.h"
#include "bw_test_lost.h"
#include "bw_test_station.h"
#include "bw_test_wait.h"

// Every act a page asks the user about first and then sends, in the real
// main window against the stand-in station. While its question (or text
// box) is open the station ends what the act is about, makes the user
// read-only, or goes out of reach; what it says then waits for the question
// to close, as it does for a person. Once answered, the act sends nothing,
// and the user reads why in the shipped words.
class test_asked_acts_pages_station : public QObject
{
    Q_OBJECT

private slots:
    void an_act_goes_only_as_things_stand_once_answered_data();
    void an_act_goes_only_as_things_stand_once_answered();
};

namespace {

const QString candidate = QStringLiteral("u-candidate");
const QString server = QStringLiteral("stand-in-1");

// The main window logged on to the stand-in station, the candidate taking an exam.
struct s_road : bw_test::asked_road
{
    // What the connection handed the pages, as it handed it: live results and status.
    std::unique_ptr<QSignalSpy> heard;

    bool open()
    {
        if (!station.started()
            || !station.command(QStringLiteral("<cmd>live_exams</cmd><count>1</count><bwid>u-candidate</bwid>"))
            || !station.amend(QStringLiteral("users"), candidate, QStringLiteral("user_email_address"),
                              QStringLiteral("candidate@school.example"))
            || !start_window() || !bw_test::wait_until([this] { return dock->users_page && dock->accounts_page; }))
            return false;
        heard = std::make_unique<QSignalSpy>(connection, &bw_connect::data_available_signal);
        return bw_test::wait_until([this] {
            return connection->state == cs_connected && !connection->sync_running && dock->users_page->users_db;
        });
    }

    // Whether the connection has handed on data of the kind that holds the words.
    bool handed(const QString &kind, const std::function<bool(const QString &)> &holds) const
    {
        for (const QList<QVariant> &given : std::as_const(*heard))
            if (given.value(0).toString() == kind && holds(given.value(1).toString()))
                return true;
        return false;
    }

    // The candidate's user deleted at the station, and gone from the connection's table.
    bool candidate_deleted()
    {
        return station.remove(QStringLiteral("users"), candidate)
               && synced_until([this] { return connection->users->get_record(candidate).isEmpty(); });
    }

    // The candidate's attempt ended by themselves, and the connection heard it.
    bool attempt_ended()
    {
        return station.command(QStringLiteral("<cmd>end_attempt</cmd><bwid>u-candidate</bwid>"))
               && synced_until([this] {
                      return handed(QStringLiteral("live_result_summary_update"), [](const QString &data) {
                          return data.contains(QStringLiteral("<bwid>u-candidate</bwid>"))
                                 && data.contains(QStringLiteral("<exam_status>3</exam_status>"));
                      });
                  });
    }

    // The server gone from the station's list, and the connection heard its status without it.
    bool server_gone()
    {
        heard->clear();
        return station.command(QStringLiteral("<cmd>server_gone</cmd><server_id>stand-in-1</server_id>"))
               && synced_until([this] {
                      return handed(QStringLiteral("status_information"), [](const QString &data) {
                          return data.contains(QStringLiteral("<server_info>"))
                                 && !data.contains(QStringLiteral("<server_id>stand-in-1</server_id>"));
                      });
                  });
    }

    // The candidate's attempt live on the home page, whose server list holds the server.
    bool attempt_and_server_shown()
    {
        bw_page_me *home = dock->home_page;
        return synced_until([home] {
            return home->live_results.size() == 1
                   && std::any_of(home->server_displays.cbegin(), home->server_displays.cend(),
                                  [](const bw_server_display &shown) { return shown.server_id == server; });
        });
    }
};

// Chooses the item of a menu with the data; false when it has none.
bool choose(bw_widget &row, const QString &data)
{
    const int index = row.combo_box ? row.combo_box->findData(data) : -1;
    if (index < 0)
        return false;
    row.combo_box->setCurrentIndex(index);
    return true;
}

// One act: the page it is on, its command, how it is made ready and pressed,
// what the station does to its target, and why it then does not go.
struct s_act
{
    const char *name;
    const char *command;
    bool text_box;  // asked in a text box, not a question
    std::function<QObject *(s_road &)> page;
    std::function<bw_string(s_road &)> texts;
    std::function<bool(s_road &)> ready;
    std::function<void(s_road &)> press;
    // The target gone at the station, heard by the connection; null where
    // nothing but the gate and the connection stand in the way.
    std::function<bool(s_road &)> target_gone = nullptr;
    const char *gone_why = nullptr;
    // An act the connection keeps for the next log-on while the station is
    // out of reach, where the user is told so already.
    bool kept = false;
};

bw_string users_texts(s_road &road)
{
    return road.dock->users_page->spec;
}

bw_string home_texts(s_road &road)
{
    return road.dock->home_page->page_spec;
}

// The users page, the candidate on view.
bool candidate_on_view(s_road &road)
{
    road.dock->combo_change(QStringLiteral("page_users"));
    bw_page_users *page = road.dock->users_page;
    page->view_button_slot(candidate);
    return page->shown_user.get_string(QStringLiteral("bwid")) == candidate;
}

// The global edit of a frame page (accounts, user groups) made ready over
// every record found: the change and its value chosen.
bool frame_global_edit(s_road &road, bw_page_frame *page, const char *name, const QString &change,
                       const std::function<bool(bw_page_frame *)> &value)
{
    road.dock->combo_change(QLatin1String(name));
    page->find_button->click();
    while (page->find_plus_button->isEnabled())
        page->find_plus_button->click();
    return page->found_model->rowCount() > 0 && choose(page->global_edit_what_to_change, change)
           && value(page) && choose(page->global_edit_range, QStringLiteral("found"));
}

const QList<s_act> &acts()
{
    static const QList<s_act> list = {
        {"the users page's pause of a live attempt", "force_pause", false,
         [](s_road &r) -> QObject * { return r.dock->users_page; }, users_texts,
         [](s_road &r) {
             return r.attempt_and_server_shown() && candidate_on_view(r)
                    && bw_test::wait_until([&r] { return r.dock->users_page->live_display.grid != nullptr; });
         },
         [](s_road &r) { emit r.dock->users_page->live_display.pause_button->clicked(QStringLiteral("p")); },
         [](s_road &r) { return r.attempt_ended(); }, "attempt_over"},
        {"the home page's finish of a live attempt", "force_finish", false,
         [](s_road &r) -> QObject * { return r.dock->home_page; }, home_texts,
         [](s_road &r) { return r.attempt_and_server_shown(); },
         [](s_road &r) { r.dock->home_page->finish_exam(candidate, 0); },
         [](s_road &r) { return r.attempt_ended(); }, "attempt_over"},
        {"the home page's message refusing log-ons", "set_server_reject_message", true,
         [](s_road &r) -> QObject * { return r.dock->home_page; }, home_texts,
         [](s_road &r) { return r.attempt_and_server_shown(); },
         [](s_road &r) { r.dock->home_page->set_no_new_log_ons_msg(server); },
         [](s_road &r) { return r.server_gone(); }, "server_gone"},
        {"the users page's e-mail of a user's details", "email_user_details", false,
         [](s_road &r) -> QObject * { return r.dock->users_page; }, users_texts, candidate_on_view,
         [](s_road &r) { r.dock->users_page->email_details_slot(); },
         [](s_road &r) { return r.candidate_deleted(); }, "no_record"},
        {"the users page's template made of a user", "db_settings_change", false,
         [](s_road &r) -> QObject * { return r.dock->users_page; }, users_texts, candidate_on_view,
         [](s_road &r) { r.dock->users_page->save_as_template_slot(); },
         [](s_road &r) { return r.candidate_deleted(); }, "no_record", true},
        {"the users page's global edit", "editor_users_change", false,
         [](s_road &r) -> QObject * { return r.dock->users_page; }, users_texts,
         [](s_road &r) {
             r.dock->combo_change(QStringLiteral("page_users"));
             bw_page_users *page = r.dock->users_page;
             page->users_tabs->setCurrentIndex(0);
             while (page->find_plus_button->isEnabled())
                 page->find_plus_button->click();
             return page->users_table->rowCount() > 0 && choose(page->global_edit_what_to_change, QStringLiteral("set_status"))
                    && choose(page->global_edit_status, QStringLiteral("0"))
                    && choose(page->global_edit_range, QStringLiteral("found"));
         },
         [](s_road &r) { r.dock->users_page->global_edit_change_button.push_button->click(); }, nullptr, nullptr, true},
        {"the accounts page's global edit", "editor_accounts_change", false,
         [](s_road &r) -> QObject * { return r.dock->accounts_page; },
         [](s_road &r) { return r.dock->accounts_page->spec; },
         [](s_road &r) {
             return frame_global_edit(r, r.dock->accounts_page, "page_accounts", QStringLiteral("set_max_users"),
                                      [&r](bw_page_frame *) {
                                          QSpinBox *number = r.dock->accounts_page->global_edit_numbers.spin_box;
                                          number->setValue(number->value() == 77 ? 78 : 77);
                                          return true;
                                      });
         },
         [](s_road &r) { r.dock->accounts_page->global_edit_change_button.push_button->click(); }, nullptr, nullptr,
         true},
        {"the user groups page's global edit", "editor_user_groups_change", false,
         [](s_road &r) -> QObject * { return r.dock->user_groups_page; },
         [](s_road &r) { return r.dock->user_groups_page->spec; },
         [](s_road &r) {
             return frame_global_edit(r, r.dock->user_groups_page, "page_user_groups", QStringLiteral("set_status"),
                                      [](bw_page_frame *page) { return choose(page->global_edit_status, QStringLiteral("0")); });
         },
         [](s_road &r) { r.dock->user_groups_page->global_edit_change_button.push_button->click(); }, nullptr,
         nullptr, true},
        {"the user groups page's creation of a group of a name taken", "editor_new_user_groups", false,
         [](s_road &r) -> QObject * { return r.dock->user_groups_page; },
         [](s_road &r) { return r.dock->user_groups_page->spec; },
         [](s_road &r) {
             r.dock->combo_change(QStringLiteral("page_user_groups"));
             bw_page_user_groups *page = r.dock->user_groups_page;
             if (!page->create_table || !choose(page->create_account_menu, QStringLiteral("ac-1")))
                 return false;
             page->create_table->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Group one")));
             return true;
         },
         [](s_road &r) { r.dock->user_groups_page->create_button->click(); }, nullptr, nullptr, true},
        {"the content page's global edit", "editor_content_change", false,
         [](s_road &r) -> QObject * { return r.dock->content_page; },
         [](s_road &r) { return r.dock->content_page->spec; },
         [](s_road &r) {
             // The content page is built when it is first shown.
             r.dock->combo_change(QStringLiteral("page_content"));
             bw_page_content *page = r.dock->content_page;
             if (!page)
                 return false;
             page->find_content_slot();
             while (page->find_plus_button->isEnabled())
                 page->find_plus_button->click();
             return page->found_content_table->rowCount() > 0
                    && choose(page->global_edit_what_to_change, QStringLiteral("set_status"))
                    && choose(page->global_edit_status, QStringLiteral("0"))
                    && choose(page->global_edit_range, QStringLiteral("all"));
         },
         [](s_road &r) { r.dock->content_page->global_edit_change_button.push_button->click(); }, nullptr, nullptr,
         true},
    };
    return list;
}

// The command of a message the page handed the connection.
QString command_of(const QList<QVariant> &call)
{
    return bw_string(call.value(0).toString()).get_string(QStringLiteral("cmd"));
}

}  // namespace

void test_asked_acts_pages_station::an_act_goes_only_as_things_stand_once_answered_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("under");
    for (int i = 0; i < acts().size(); ++i) {
        const s_act &act = acts().at(i);
        // Only what the act stands on: a global edit's records gone are no
        // longer counted, and a kept change is told as kept by the connection.
        if (act.target_gone)
            QTest::addRow("%s, its target gone", act.name) << i << int(bw_test::eu_target_gone);
        QTest::addRow("%s, the user made read-only", act.name) << i << int(bw_test::eu_read_only);
        if (!act.kept)
            QTest::addRow("%s, the station out of reach", act.name) << i << int(bw_test::eu_out_of_reach);
    }
}

// Once answered, an act goes only as things stand after what the station
// said under its question: its target gone, the user read-only or the
// station out of reach, nothing is sent and the user reads why.
void test_asked_acts_pages_station::an_act_goes_only_as_things_stand_once_answered()
{
    QFETCH(int, act);
    QFETCH(int, under);
    const s_act &tried = acts().at(act);
    s_road road;
    QVERIFY(road.open());
    QVERIFY2(tried.ready(road), tried.name);
    QObject *page = tried.page(road);
    QSignalSpy said(page, SIGNAL(msg_display(QString)));
    QSignalSpy sent(page, SIGNAL(call_to_connection_signal(QString, int)));

    // What the station does while the first question is open; the rest are answered yes.
    bw_test::asked_under asking(
        [&] { return road.under(bw_test::e_under(under), [&] { return tried.target_gone(road); }); },
        QStringLiteral("Closed for the exams"));

    const auto went = [&] {
        for (const QList<QVariant> &call : std::as_const(sent))
            if (command_of(call) == QLatin1String(tried.command))
                return true;
        return false;
    };
    const char *const why = under == bw_test::eu_target_gone ? tried.gone_why
                            : under == bw_test::eu_read_only ? "read_only"
                                                    : "no_contact";
    const bw_string texts = tried.texts(road);
    QVERIFY2(!texts.get_string(bw_page_rules::refusals_element + QLatin1Char('.') + QLatin1String(why)).isEmpty(), why);
    const QString words = bw_page_rules::refusal_words(texts, QLatin1String(why));
    const auto told = [&] {
        for (const QList<QVariant> &message : std::as_const(said))
            if (message.value(0).toString() == words)
                return true;
        return false;
    };

    tried.press(road);
    QVERIFY2(asking.asked > 0, "the act asked nothing");
    QVERIFY2(asking.done, "the station did not do its part under the question");
    QVERIFY(bw_test::wait_until([&] { return went() || told(); }));
    QVERIFY2(!went(), qPrintable(QStringLiteral("%1 was sent").arg(QLatin1String(tried.command))));
    QVERIFY(told());
}

BW_TEST_MAIN(test_asked_acts_pages_station)
#include "test_asked_acts_pages_station.moc"
