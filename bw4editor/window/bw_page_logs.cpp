/*
 * Fills a tab widget with a fixed number of log views, each built from the same specification text
 * and its own number, and relays their two signals as the page's own, so an owner connects to the
 * page alone.
 */
#include "bw4editor/window/bw_page_logs.h"

#include <QVBoxLayout>

bw_page_logs::bw_page_logs(QWidget *parent, QString spec_text) : QWidget(parent), spec(spec_text)
{
    auto *layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    for (int number = 0; number < view_count; ++number) {
        // Each view its own caption, so the user can tell the logs apart.
        const QString label = spec.get_string(QStringLiteral("logs_tab_label_") + QString::number(number));
        auto *view = new bw_log_view(this, spec_text, number);
        connect(view, &bw_log_view::msg_display, this, &bw_page_logs::msg_display);
        connect(view, &bw_log_view::call_to_connection_signal, this,
                &bw_page_logs::call_to_connection_signal);
        tabs->addTab(view, label);
        views.append(view);
    }
}

void bw_page_logs::clear()
{
    // The list holds guarded pointers: one whose view has been deleted reads as null.
    for (const QPointer<bw_log_view> &view : std::as_const(views))
        if (view)
            view->clear();
}
