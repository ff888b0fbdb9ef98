#ifndef BW_OWN_RIGHTS_H
#define BW_OWN_RIGHTS_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/widgets/bw_station_contact.h"
#include "core/text/bw_string.h"

// The logged-on user as every page's rights gate reads them, as they stand
// now: the type, the own record (its "edit_rs" rights, read-only, account)
// and the station's settings. A dock holds one for all its pages: it gives
// it the log-on and the station's changes, and every page reads it, so a
// change of the own record holds on every page at once. A page built alone
// (as a test builds one) holds its own.
class bw_own_rights : public bw_station_contact
{
    Q_OBJECT

public:
    explicit bw_own_rights(QObject *parent = nullptr);

    // The holder of the dock the page is built in (a child of the page's
    // parent); a page built without one gets its own.
    static bw_own_rights *of(QWidget *page, QObject *parent);

    const bw_page_rules::s_asker &asker() const { return now; }
    int type() const { return now.type; }
    const bw_string &own() const { return now.own; }
    bool read_only() const;

    // The log-on: nothing is told, the pages read it as they fill. The same
    // log-on given again keeps what the station has changed of the own
    // record since.
    void log_on(int type, const QString &own, const QString &settings);
    // A page hands its log-on to the holder of its own alone: a dock's is
    // the dock's to give.
    void page_log_on(const QObject *page, int type, const QString &own, const QString &settings);
    void clear();
    // The station's changes as the connection hands them on: those of the own
    // record and of the settings change what the gate reads, and the pages
    // are told once, when anything changed.
    void follow(const QStringList &tables, const QStringList &notices);

signals:
    void changed_signal();

private:
    bw_page_rules::s_asker now;
    QString given_own;  // the own record as the log-on gave it
    int given_type = -1;
};

#endif
