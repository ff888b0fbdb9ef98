#ifndef BW_PAGE_CONTENT_H
#define BW_PAGE_CONTENT_H

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw4editor/widgets/e_user_type.h"
#include "core/store/bw_table.h"
#include "core/text/bw_string.h"

// The content page: finding, listing and editing content records, with the exam editor.
// Not built yet: the page holds what the dock sets in it and shows nothing.
// What the dock calls is virtual, so that a test page can stand in for it.
class bw_page_content : public QWidget
{
    Q_OBJECT

public:
    QString connection_name;
    bool live_controls = true;
    bool edit_sync = false;
    QPointer<bw_edit> editor;

    bw_page_content(QWidget *parent, QString spec, QString display_levels);
    void clear();
    QString find_display_level();
    void update_settings(QString settings, e_user_type type, QString user, bw_table *content_records, bw_table *content_edit, bw_table *usergroups, bw_table *accounts);
    virtual void update_data(QStringList tables, QStringList records);
    virtual bool check_for_save(bool ask);

signals:
    void msg_display(QString msg);
    void show_progress(int range, QString title);
    void move_progress(int position);
    void call_to_connection_signal(QString msg, int timeout);
    void call_to_sync_update();

public slots:
    void data_available_slot(QString type, QString data);
    void upload_update(int value);

private:
    QString display_level;
};

#endif
