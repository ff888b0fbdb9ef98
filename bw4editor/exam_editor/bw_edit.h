#ifndef BW_EDIT_H
#define BW_EDIT_H

#include <QString>
#include <QWidget>

// The exam editor, embedded in the content page. It is not built yet: it
// holds what its page and the dock set in it and shows nothing.
class bw_edit : public QWidget
{
    Q_OBJECT

public:
    bool live_controls;       // false on the personal database
    QString database_folder;  // the shown connection's local database folder

    explicit bw_edit(QWidget *parent);
    void update_live_controls(bool live);
    void edit_call(QString letter);
};

#endif
