#ifndef BW_TEST_ASKED_H
#define BW_TEST_ASKED_H

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_lost.h"
#include "bw_test_station.h"
#include "bw_test_wait.h"

namespace bw_test {

// Answers every question Yes and every text box with the text given, for as
// long as it lives. While the first of them is open the station does its
// part (`under`, whose answer is kept in `done`); what the connection says
// meanwhile is posted to the dock, which keeps it until the question closes.
class asked_under
{
public:
    int asked = 0;
    bool done = false;

    asked_under(std::function<bool()> under_, QString typed_)
        : under(std::move(under_)), typed(std::move(typed_)), previous_ask(bw_question::ask),
          previous_text(bw_dialog_hooks::get_text)
    {
        bw_question::ask = [this](const bw_question::s_question &) {
            open();
            return int(QMessageBox::Yes);
        };
        bw_dialog_hooks::get_text = [this](const bw_dialog_hooks::s_text_request &, bool *ok) {
            // Open as the real text box is, for whatever arrives under it.
            const bw_question::open_scope scope;
            open();
            *ok = true;
            return typed;
        };
    }
    ~asked_under()
    {
        bw_question::ask = previous_ask;
        bw_dialog_hooks::get_text = previous_text;
    }
    asked_under(const asked_under &) = delete;
    asked_under &operator=(const asked_under &) = delete;

private:
    std::function<bool()> under;
    QString typed;
    bw_question::hook previous_ask;
    bw_dialog_hooks::text_hook previous_text;

    void open()
    {
        if (asked++ > 0)
            return;
        done = under();
        QCoreApplication::sendPostedEvents();
    }
};

// What happens at the station while the question is open.
enum e_under { eu_target_gone = 0, eu_read_only, eu_out_of_reach };

// The main window logged on to the stand-in station as its administrator,
// and what the station may do under a question.
struct asked_road
{
    static constexpr int sync_every_ms = 300;
    bw_test::station station;
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_dock *dock = nullptr;
    bw_connect *connection = nullptr;

    // The window shown on the station's profile; its dock and connection found.
    bool start_window()
    {
        station.write_profile(program.path(), home.data_folder());
        window = std::make_unique<bw4editor>(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000));
        window->quit_application = [] {};
        window->resize(1280, 860);
        window->show();
        dock = window->docks.value(0);
        for (bw_connect *c : window->connections)
            if (c->connection_record.get_string(QStringLiteral("connection_name")) == QLatin1String("Stand-in"))
                connection = c;
        return dock && connection;
    }

    // Asks the station for its news, as the connection's activity timer does, until the condition holds.
    bool synced_until(const std::function<bool()> &condition)
    {
        return bw_test::synced_until([this] { connection->activity_timer_slot(); }, condition, sync_every_ms);
    }

    // The station makes the logged-on user read-only, and the connection holds it.
    bool read_only()
    {
        return station.amend(QStringLiteral("users"), QStringLiteral("u-admin"), QStringLiteral("edit_rs.read_only"),
                             QStringLiteral("1"))
               && synced_until([this] {
                      return bw_string(connection->users->get_record(QStringLiteral("u-admin")))
                                 .get_int(QStringLiteral("edit_rs.read_only"), 0)
                             == 1;
                  });
    }

    // The station stops answering, and the connection gives it up.
    bool out_of_reach()
    {
        if (!station.freeze(true))
            return false;
        connection->activity_timer_slot();
        return bw_test::give_up_on_station(connection);
    }

    // The station does what it does under the question; the act's target
    // goes as target_gone makes it go.
    bool under(e_under what, const std::function<bool()> &target_gone)
    {
        switch (what) {
        case eu_target_gone:
            return target_gone();
        case eu_read_only:
            return read_only();
        default:
            return out_of_reach();
        }
    }

    ~asked_road()
    {
        station.freeze(false);
        if (window)
            window->close();
        window.reset();
    }
};

}  // namespace bw_test

#endif
