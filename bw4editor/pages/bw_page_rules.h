#ifndef BW_PAGE_RULES_H
#define BW_PAGE_RULES_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <iterator>
#include <vector>

#include "core/text/bw_string.h"

// The small rules every page applies alike, written once: which records
// belong to a user's account, what a station id may look like, and which
// typed texts a tagged message cannot carry.
namespace bw_page_rules {

inline const QString any_account = QStringLiteral("any_account");

// The whole ids of a list's runs of one tag ("<g>g-1</g><g>g-2</g>"), so
// that "c-1" is never found inside "<c>c-10</c>". Empty runs name nothing.
QStringList run_ids(const QString &list, const QString &tag);

// The whole ids of a record's "<a>" runs; a text without any tag is one
// plain id (as a user's own "account_id" is). Empty runs name nothing.
QStringList account_ids(const QString &account_id);

// Whether a record whose "account_id" is given belongs to the user of the
// given account: it names that account as a whole id, or any account. A user
// without an account has only what is open to any account.
bool belongs_to_account(const QString &record_account_id, const QString &own_account_id);

// Compares two texts given in pieces as the joined texts would compare
// (below, equal or above 0): a list sorted by a text joined from a record's
// fields is sorted without joining one for each record. `ended`, when
// given, tells whether the order came from one text ending where the other
// goes on (or from both ending: equal), not from a character: whatever
// would follow either text decides then.
int compare_joined(std::initializer_list<QStringView> first, std::initializer_list<QStringView> second,
                   bool *ended = nullptr);

// A station id that may stand between the tags of a message: letters,
// digits, "_", ".", ":", "@" and "-", 1 to 200 of them.
bool is_id(const QString &id);

// Settings a content record borrows from a lender: the borrow flag, and the
// tags copied from the lender named by it.
struct s_borrow_group
{
    const char *borrow_tag;
    QList<const char *> copied;
};
const QList<s_borrow_group> &borrow_groups();
// A borrow flag shorter than this names no lender.
constexpr int borrowed_length = 4;

// Copies the borrowed settings into every cached exam, survey or lesson
// from its lender (one of them with "lend_settings" 1, never a borrower
// itself). R has c_type, bwid and record (bw_string). lend_values holds each
// record's "lend_settings" as get_int reads it (0 when none), in the order of
// the records, read with their other fields.
template <class R>
void resolve_borrowed_settings(QList<R> &records, const std::vector<long long> &lend_values)
{
    const auto kind_lends = [](const R &r) { return r.c_type >= 1 && r.c_type <= 3; };
    // The lenders by id, the first of an id kept: a station may have
    // thousands, and each borrower finds its lender without a walk of them.
    QHash<QString, int> lender_at;
    std::vector<bool> lends(size_t(records.size()), false);
    for (int i = 0; i < records.size(); ++i)
        if (kind_lends(records.at(i)) && lend_values.at(size_t(i)) == 1) {
            lends[size_t(i)] = true;
            if (!lender_at.contains(records.at(i).bwid))
                lender_at.insert(records.at(i).bwid, i);
        }
    if (lender_at.isEmpty())
        return;
    for (int b = 0; b < records.size(); ++b) {
        R &borrower = records[b];
        if (!kind_lends(borrower) || lends[size_t(b)])
            continue;
        for (const s_borrow_group &group : borrow_groups()) {
            const QString lender_id = borrower.record.get_string(QLatin1String(group.borrow_tag));
            if (lender_id.length() < borrowed_length)
                continue;
            const auto lender = lender_at.constFind(lender_id);
            if (lender == lender_at.cend())
                continue;
            const R &source = records.at(*lender);
            for (const char *tag : group.copied)
                borrower.record.set(QLatin1String(tag), source.record.get_string(QLatin1String(tag)));
        }
    }
}

// Each record's "lend_settings" read from the record, for the kinds that
// lend (0 for the others), in the order of the records.
template <class R>
std::vector<long long> lend_values(const QList<R> &records)
{
    std::vector<long long> values(size_t(records.size()), 0);
    for (int i = 0; i < records.size(); ++i)
        if (records.at(i).c_type >= 1 && records.at(i).c_type <= 3)
            values[size_t(i)] = records.at(i).record.get_int(QStringLiteral("lend_settings"), 0);
    return values;
}

// The same, each record's "lend_settings" read from the record.
template <class R>
void resolve_borrowed_settings(QList<R> &records)
{
    resolve_borrowed_settings(records, lend_values(records));
}

// The keys of a station's role titles in its settings, by user type: guest 0
// to super user 5. A page's texts name a title as "__<key>__".
inline constexpr const char *role_title_keys[] = {"guest_title",           "user_title",
                                                  "tutor_title",           "learning_manager_title",
                                                  "database_manager_title", "super_user_title"};
constexpr int role_count = int(std::size(role_title_keys));

// The title a station's settings give a user type; empty for a type outside the six.
QString role_title(const bw_string &settings, int type);

// A typed text a tagged message cannot carry ("<" or ">").
inline bool holds_angle_bracket(const QString &text)
{
    return bw_string::holds_angle_bracket(text);
}

}  // namespace bw_page_rules

#endif
