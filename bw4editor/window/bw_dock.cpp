#include "bw4editor/window/bw_dock.h"

#include <QGridLayout>
#include <QVBoxLayout>

bw_dock::bw_dock(const QString &title, QWidget *parent, QString specification_text,
                 QList<bw_connect *> connection_list_, QString last_connection,
                 QString display_levels_)
    : QDockWidget(title, parent),
      current_connection_id(last_connection),
      specification(specification_text),
      connections(connection_list_),
      current_connection_index(-1),
      display_levels(display_levels_)
{
    connect(this, SIGNAL(bw_dock_closed(bw_dock *)), parent, SLOT(dock_closed(bw_dock *)));
    central_widget = new QWidget;
    setWidget(central_widget);
    message_window = new bw_message(nullptr,
                                    specification.get_string(QStringLiteral("application_title"))
                                        + QStringLiteral(": "),
                                    specification.get_string(QStringLiteral("ok_button")));
    page_stack = new QStackedWidget(this);
    connection_list = new QComboBox(this);
    connection_list->setFocusPolicy(Qt::NoFocus);
    connection_progress_bar = new QProgressBar(this);
    connection_progress_bar->setTextVisible(false);
    connection_progress_bar->setRange(0, 300);
    connection_progress_bar->setValue(0);
    status_label = new QLabel(this);
    connection_button = new QPushButton(this);
    connection_button->setFocusPolicy(Qt::NoFocus);
    view_list = new QComboBox(this);
    view_list->setFocusPolicy(Qt::NoFocus);

    QVBoxLayout *layout = new QVBoxLayout(central_widget);
    QGridLayout *grid = new QGridLayout;
    grid->addWidget(view_list, 0, 0);
    grid->setColumnStretch(0, 2);
    QLabel *gap = new QLabel(this);
    gap->setMinimumWidth(30);
    grid->addWidget(gap, 0, 1);
    grid->addWidget(new QLabel(specification.get_string(QStringLiteral("dock_connection_label"))
                                   + QLatin1Char(' '),
                               this),
                    0, 2);
    grid->addWidget(connection_list, 0, 3);
    grid->setColumnStretch(3, 2);
    grid->addWidget(connection_progress_bar, 0, 4);
    grid->addWidget(status_label, 0, 4);
    grid->setColumnStretch(4, 1);
    grid->addWidget(connection_button, 0, 5);
    layout->addLayout(grid);
    layout->addWidget(page_stack);
    connect(this, SIGNAL(tell_window_minimum_size(QSize)), parent, SLOT(reset_size_minimum(QSize)));

    if (current_connection_id.isEmpty() && !connections.isEmpty())
        current_connection_id = connections.first()->connection_record.get_string(QStringLiteral("connection_id"));
    update_connections_menu();
    progress_window = new bw_progress_window(this);
}

bw_dock::~bw_dock()
{
    // The message window has no parent: it goes with its dock.
    delete message_window;
}

QString bw_dock::get_display_levels()
{
    return display_levels;
}

void bw_dock::update_connections(bw_connect *connection)
{
    if (connection && !connections.contains(connection))
        connections.append(connection);
    update_connections_menu();
}

void bw_dock::update_connections_menu()
{
    connection_list->blockSignals(true);
    connection_list->clear();
    for (int i = 0; i < connections.size(); ++i) {
        bw_connect *connection = connections.at(i);
        if (connection->state == cs_deleted)
            continue;
        connection_list->addItem(connection->connection_record.get_string(QStringLiteral("connection_name")), i);
        if (connection->connection_record.get_string(QStringLiteral("connection_id")) == current_connection_id) {
            connection_list->setCurrentIndex(connection_list->count() - 1);
            current_connection_index = qint16(i);
        }
    }
    connection_list->blockSignals(false);
    if (current_connection_index >= 0) {
        bw_connect *connection = connections.at(current_connection_index);
        connection_button->setText(connection->display.button_text);
        status_label->setText(connection->display.status_text);
    }
}

void bw_dock::display_message(QString msg)
{
    if (message_window)
        message_window->display(msg);
}

void bw_dock::show_progress_window(int range, QString title)
{
    if (progress_window)
        progress_window->set_range_and_title(range, title);
}

void bw_dock::move_progress_window(int position)
{
    if (progress_window)
        progress_window->set_position(position);
}
