#ifndef BW_RECORDS_H
#define BW_RECORDS_H

#include <QList>
#include <QString>
#include <QStringList>

#include "core/text/bw_string.h"

// The pending, unsaved changes of one stored record in a change queue.
struct s_change
{
    QString change_list;   // "<tag>name</tag>" per changed tag, each once, in first-change order
    bw_string change_data; // the newest value of each listed tag
    QString bwid;
};

// Besides a part's number, the upload progress a connection gives the
// content page tells when an upload ended before the station had all of it.
namespace bw_upload_end {
constexpr int stopped = -1;  // gone: the author publishes again
constexpr int held = -2;     // kept: it goes again from its first part after the next log-on
constexpr int busy = -3;     // never begun, another upload running: the author publishes again after it
}  // namespace bw_upload_end

// One user, reduced to what lists, searches and results need.
struct s_user_details
{
    QString bwid;
    int user_type = 0;
    int status = -2;
    QString first_name;
    QString last_name;
    QString username;
    QString first_name_lower;
    QString last_name_lower;
    QString account_id;
    QString account_name;
    QString db_name;
    QString service_name;
    QString user_groups;
    QString linked_content;
    QString studentno;
    QString studentno_lower;
    bool read_only = false;
};

// Ids compare whole, through this one rule: a record is the one of an id by
// its own id element, and a list holds an id as one of its entries; an id is
// never found as a piece of another id or of a record's text ("s1" in "s10").
namespace bw_ids {
// The record's own id: the value of its "bwid" element.
QString of_record(const QString &record_text);
bool is_record(const QString &record_text, const QString &id);
// Whether the list of ids joined by the separator holds the id.
bool listed(const QString &list, QChar separator, const QString &id);
// Whether every list of ids can name the id: it is not empty, and holds no
// separator of a list (",", ";", a line's end) nor an angle bracket, which
// would end the element that carries the list.
bool listable(const QString &id);
}  // namespace bw_ids

// A queue of s_change: at most one entry per record, in first-change order.
namespace bw_change_queue {

// The block texts of each keeper's save message.
struct s_keeper
{
    const char *command;  // the whole command element
    const char *opening;  // followed by the block number and ">"
    const char *closing;
};
extern const s_keeper exam_editor;
extern const s_keeper content_page;
extern const s_keeper users_page;
extern const s_keeper user_groups_page;
extern const s_keeper accounts_page;

// Queues the value under the tag of the record; a tag already listed keeps
// its place and takes the new value.
void add(QList<s_change> &queue, const QString &bwid, const QString &tag, const QString &value);

// The save message of the queue: the command, then one numbered block per entry.
QString message(const QList<s_change> &queue, const s_keeper &keeper);

// Takes one tag of a record out of the queue, and the record's entry with it
// when that was its last tag.
void withdraw(QList<s_change> &queue, const QString &bwid, const QString &tag);

// The value a record's tag waits in the queue with, into value; false (and
// value untouched) when the tag of the record is not queued.
bool queued_value(const QList<s_change> &queue, const QString &bwid, const QString &tag, QString &value);

// Takes one tag out of an entry's list and data; the entry stays, empty or not.
void drop(s_change &entry, const QString &tag);

// The tags a list of "<tag>" elements names (a change list, a notice's
// "tags_changed"), in order, up to the first empty one and at most the number.
QStringList listed_tags(const QString &list, int most);

}  // namespace bw_change_queue

#endif
