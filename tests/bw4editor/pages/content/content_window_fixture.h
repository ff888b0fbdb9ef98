/*
 * Drives the content page inside the real main window, against a station listening on a local
 * port. station_window writes a configuration with one connection, opens bw4editor on it and waits
 * for the log-on and the first sync; content_page then chooses connection and page in the dock,
 * and show_found and picture act on the page it returns. second_editor is a separate bw_connect
 * with its own folder, by which a test can act on the station from elsewhere. The results of open
 * and log_on have to be true before the rest is used.
 */
#ifndef CONTENT_WINDOW_FIXTURE_H
#define CONTENT_WINDOW_FIXTURE_H

#include <QDeadlineTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/window/bw4editor.h"
#include "bw4editor/window/bw_dock.h"
#include "bw_test.h"
#include "bw_test_rows.h"

// The content page reached in the real main window.
namespace content_window {

// The dock shows the connection, and the content page is chosen in its page list.
inline bw_page_content *reach_content_page(bw_dock *dock, bw_connect *connection)
{
    const int index = int(dock->connections.indexOf(connection));
    if (index < 0)
        return nullptr;
    // A combo box set to the index it already has signals no change, so in that case the
    // connection is made by a direct call.
    if (dock->connection_list->currentIndex() != index)
        dock->connection_list->setCurrentIndex(index);
    else
        dock->make_connection(short(index));
    dock->get_connection_state();
    const int entry = dock->view_list->findData(QStringLiteral("page_content"));
    if (entry < 0)
        return nullptr;
    dock->view_list->setCurrentIndex(entry);
    // A page returned from here is the one in front, not merely one that exists.
    if (dock->page_stack->currentWidget() != dock->content_page)
        return nullptr;
    return dock->content_page;
}

// Compares the whole name, case included, and gives the first match or -1.
inline int row_named(bw_page_content *page, const QString &name)
{
    for (int row = 0; row < page->found_content_table->rowCount(); ++row)
        if (page->found_content_model->text(row, 2) == name)
            return row;
    return -1;
}

// Finds records by a part of their name and shows the one of that name, as a
// click on its row's show button does.
inline bool show_found(bw_page_content *page, const QString &find, const QString &name)
{
    page->find_name.line_edit->setText(find);
    page->find_content_slot();
    // The find may list several names holding the typed part, so the row is picked by the full
    // name; the title compared at the end proves that the click showed that record.
    const int row = row_named(page, name);
    if (row < 0)
        return false;
    if (!bw_test::click_row_button(page->found_content_table, row, 6))
        return false;
    return page->shown_record_title->text() == name;
}

// Does nothing unless BW_CONTENT_PNG_DIR is set. When it is, the page is left on the given tab,
// and the wait lets it paint before the grab.
inline void picture(QWidget *window, bw_page_content *page, int tab, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_CONTENT_PNG_DIR");
    if (folder.isEmpty())
        return;
    page->content_tabs->setCurrentIndex(tab);
    QTest::qWait(300);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The real main window with one connection, to a stand-in station at that
// port, logged on as its super user "admin" (or the user named) and synced.
class station_window
{
public:
    // Read when open writes the configuration, so another name has to be set before that.
    QString username = QStringLiteral("admin");
    bw_test::fresh_home home;
    bw_test::program_folder program;
    std::unique_ptr<bw4editor> window;
    bw_connect *connection = nullptr;

    bool open(quint16 station_port)
    {
        // Removed for the whole test process, not just for this window.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        program.write(QStringLiteral("ports.txt"),
                      QStringLiteral("<local_server_port>%1</local_server_port><local_preview_port>%2</local_preview_port>")
                          .arg(bw_test::free_port())
                          .arg(bw_test::free_port())
                          .toUtf8());
        bw_test::write_file(home.data_folder() + QStringLiteral("configuration.bwc"),
                            bw_test::encipher(QStringLiteral("<db_connections>\n<connection><connection_id>id-st</connection_id>"
                                                             "<connection_name>Stand-in</connection_name>"
                                                             "<auto_log_on>0</auto_log_on><address>127.0.0.1</address>"
                                                             "<port>%1</port><username>%2</username>"
                                                             "<password>secret</password></connection>\n</db_connections>"
                                                             "<do_not_check_for_updates>1</do_not_check_for_updates>")
                                                  .arg(station_port)
                                                  .arg(username)));
        window.reset(new bw4editor(nullptr, Qt::Window, home.data_folder(), QRect(0, 0, 1600, 1000)));
        // An empty function, so that a call of it does not end the test process.
        window->quit_application = [] {};
        window->resize(1500, 950);
        window->show();
        for (bw_connect *c : window->connections)
            if (c->connection_record.get_string(QStringLiteral("connection_id")) == QLatin1String("id-st"))
                connection = c;
        if (!connection)
            return false;
        QElapsedTimer waited;
        waited.start();
        // Being connected is not enough, as the tables may still be filling; the wait also needs
        // the sync over. It gives up after wait_ms, and the same condition tested again turns that
        // into false.
        while (!(connection->state == cs_connected && !connection->sync_running) && waited.elapsed() < bw_test::wait_ms)
            QTest::qWait(50);
        return connection->state == cs_connected && !connection->sync_running;
    }

    bw_page_content *content_page() const
    {
        return window ? reach_content_page(window->docks.value(0), connection) : nullptr;
    }
};

// A second editor on the same station: a connection of its own, in a folder
// of its own, logged on as the manager with the shipped connection texts.
class second_editor
{
public:
    // Declared before the connection, so the folder is removed after the connection that uses it.
    QTemporaryDir folder;
    std::unique_ptr<bw_connect> connection;

    bool log_on(quint16 station_port)
    {
        QFile texts(bw_test::built_program_folder() + QStringLiteral("/specification.bwc"));
        if (!texts.open(QIODevice::ReadOnly))
            return false;
        connection = std::make_unique<bw_connect>(
            nullptr,
            QStringLiteral("<connection_id>id-other</connection_id><connection_name>Other</connection_name>"
                           "<address>127.0.0.1</address><port>%1</port><username>manager</username>"
                           "<password>secret</password>")
                .arg(station_port),
            7, folder.path() + QLatin1Char('/'),
            bw_string(bw_test::decipher(texts.readAll())).get_string(QStringLiteral("connection_strings")));
        connection->change_state(cs_connected);
        QDeadlineTimer deadline(bw_test::wait_ms);
        // content_records is waited for too, since a caller goes straight to that table.
        while (!deadline.hasExpired()
               && !(connection->state == cs_connected && !connection->sync_running && connection->content_records))
            QTest::qWait(20);
        return connection->state == cs_connected && !connection->sync_running && connection->content_records;
    }
};

}  // namespace content_window

#endif
