#ifndef BW_RECORD_DETAILS_H
#define BW_RECORD_DETAILS_H

#include <QByteArray>
#include <QString>

#include "bw4editor/pages/bw_page_rules.h"
#include "core/text/bw_string.h"

// The cached records that more than one page keeps of the station's tables:
// the few fields their finds, menus and tables need. The rest of a record is
// the table's: a page reads it from there when it shows the record.

// One content record. status is -2 when the record has none.
struct s_content_record_details
{
    QString bwid;
    int c_type = 0;
    int status = -2;
    QString name;
    QString name_lower;  // made at the first need of it, null until then
    QString linked_content;
    QString account_id;
    // The station has held it active (or active but closed) this session:
    // it was published, whatever version elements its record carries.
    bool seen_live = false;
    // Its "lend_settings" as get_int reads it: 1 lends, where its kind lends
    // at all, and the borrow menus list any other value but 0.
    long long lend_settings = 0;
};

// One account: what its found row shows and its finds read.
struct s_account_details
{
    QString bwid;
    QString name;
    QString id_number;
    int status = -2;
    bool special = false;
    long long expiry = 0;
    long long number_of_users = 0;
    long long number_of_results = 0;
};

// One user group.
struct s_usergroup_details
{
    QString bwid;
    int status = -2;
    QString name;
    QString name_lower;
    QString description;
    QString description_lower;
    QString account_id;      // "<a>bwid</a>" per account, or "<a>any_account</a>"
    QString account_name;    // the one account's name, or the none or several text
    QString linked_content;  // "<c>bwid</c>" per content record
};

// Tags of a content record and the lists it holds.
namespace bw_content_keys {
inline const QString bwid = QStringLiteral("bwid");
inline const QString name = QStringLiteral("name");
inline const QString description = QStringLiteral("description");
inline const QString c_type = QStringLiteral("c_type");
inline const QString status = QStringLiteral("status");
inline const QString account_id = QStringLiteral("account_id");
inline const QString linked_content = QStringLiteral("linked_content");
inline const QString lend_settings = QStringLiteral("lend_settings");
inline const QString version0 = QStringLiteral("version0");
inline const QString current_version = QStringLiteral("current_version");
inline const QString cuid = QStringLiteral("cuid");
inline const QString special = QStringLiteral("special");
inline const QString account_run = QStringLiteral("a");
inline const QString content_run = QStringLiteral("c");
// The account of content open to every account.
using bw_page_rules::any_account;

// The kinds (c_type).
constexpr int course = 0;
constexpr int exam = 1;
constexpr int survey = 2;
constexpr int lesson = 3;
constexpr int message = 4;

// A borrow value this long or longer names a lender; shorter is the record's own.
using bw_page_rules::borrowed_length;

// The run tag of the ids a list field of a content record holds; empty for
// a field that is no list.
inline QString list_run(const QString &tag)
{
    if (tag == linked_content || tag.endsWith(QLatin1String(".dependent_content")))
        return content_run;
    return tag == account_id ? account_run : QString();
}

}  // namespace bw_content_keys

#endif
