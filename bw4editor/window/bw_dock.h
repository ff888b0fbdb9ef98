#ifndef BW_DOCK_H
#define BW_DOCK_H

#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSize>
#include <QStackedWidget>
#include <QString>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/window/bw_message.h"
#include "bw4editor/window/bw_progress_window.h"
#include "core/text/bw_string.h"

// One panel of the main window that shows the pages of one connection at a time.
class bw_dock : public QDockWidget
{
    Q_OBJECT

public:
    QString current_connection_id;
    QPushButton *connection_button;
    QPointer<QComboBox> connection_list;
    QPointer<bw_progress_window> progress_window;
    bw_string specification;
    QList<bw_connect *> connections;
    qint16 current_connection_index;
    QPointer<QWidget> central_widget;
    QPointer<QStackedWidget> page_stack;
    QPointer<QComboBox> view_list;
    QPointer<QProgressBar> connection_progress_bar;
    QPointer<QLabel> status_label;
    QPointer<bw_message> message_window;

    bw_dock(const QString &title, QWidget *parent, QString specification_text,
            QList<bw_connect *> connection_list, QString last_connection, QString display_levels);
    ~bw_dock() override;

    QString get_display_levels();

signals:
    void bw_dock_closed(bw_dock *dock);
    void tell_window_minimum_size(QSize size);

public slots:
    void update_connections(bw_connect *connection);
    void update_connections_menu();
    void display_message(QString msg);
    void show_progress_window(int range, QString title);
    void move_progress_window(int position);

private:
    QString display_levels;
};

#endif
