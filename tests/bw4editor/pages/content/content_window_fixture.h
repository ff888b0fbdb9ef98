#ifndef CONTENT_WINDOW_FIXTURE_H
#define CONTENT_WINDOW_FIXTURE_H

#include <QTableWidget>
#include <QtTest>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/window/bw_dock.h"

// The content page reached in the real main window.
namespace content_window {

// The dock shows the connection, and the content page is chosen in its page list.
inline bw_page_content *reach_content_page(bw_dock *dock, bw_connect *connection)
{
    const int index = int(dock->connections.indexOf(connection));
    if (index < 0)
        return nullptr;
    if (dock->connection_list->currentIndex() != index)
        dock->connection_list->setCurrentIndex(index);
    else
        dock->make_connection(short(index));
    dock->get_connection_state();
    const int entry = dock->view_list->findData(QStringLiteral("page_content"));
    if (entry < 0)
        return nullptr;
    dock->view_list->setCurrentIndex(entry);
    if (dock->page_stack->currentWidget() != dock->content_page)
        return nullptr;
    return dock->content_page;
}

inline int row_named(bw_page_content *page, const QString &name)
{
    for (int row = 0; row < page->found_content_table->rowCount(); ++row)
        if (const QTableWidgetItem *item = page->found_content_table->item(row, 2); item && item->text() == name)
            return row;
    return -1;
}

inline void picture(QWidget *window, bw_page_content *page, int tab, const QString &name)
{
    const QString folder = qEnvironmentVariable("BW_CONTENT_PNG_DIR");
    if (folder.isEmpty())
        return;
    page->content_tabs->setCurrentIndex(tab);
    QTest::qWait(300);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace content_window

#endif
