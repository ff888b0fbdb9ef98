#ifndef BW_PAGE_RULES_H
#define BW_PAGE_RULES_H

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/widgets/bw_name_list.h"
#include "core/text/bw_records.h"
#include "core/text/bw_string.h"

// The small rules every page applies alike, written once: which records
// belong to a user's account, what a station id may look like, which typed
// texts a tagged message cannot carry, and the one gate of rights.
namespace bw_page_rules {

inline const QString any_account = QStringLiteral("any_account");

// The setting of the stations' servers that says why they refuse log-ons.
inline const QString server_reject_message = QStringLiteral("server_reject_message");
// The refusal of a force whose attempt ended, or was paused, after it was asked about.
inline const QString attempt_over = QStringLiteral("attempt_over");
// The refusal of a server command whose server left the station's list after it was asked about.
inline const QString server_gone = QStringLiteral("server_gone");
// Why a pending change goes unsent: another editor marked its record
// deleted (status -1) while it waited.
inline const QString marked_deleted = QStringLiteral("marked_deleted");
// Whether a station's change of a record's status from `before` to `now`
// marks it deleted under the user's pending changes.
inline bool marks_deleted(qint64 before, qint64 now)
{
    return now == -1 && before != -1;
}
// The refusals of an act asked about first, as the pages and the exam editor word them.
using bw_asked_act::no_contact;
using bw_asked_act::no_record;
// A settings control's mark that its setting is the super user's alone.
inline const QString super_user_only = QStringLiteral("super_user_only");
// What the gate asks a setting's control of, as a record_finder's table.
inline const QString settings_controls = QStringLiteral("settings_controls");
// The suffix of the setting a named long text's second field keeps.
inline const QString settings_long_suffix = QStringLiteral("_data");

// The kinds of station data a page changes.
enum e_gate_data : int { gd_user = 0, gd_user_group, gd_account, gd_content, gd_settings };

// What a page asks to do with them.
enum e_gate_act : int {
    ga_change = 0,      // one field of one record, to a value
    ga_field,           // one field of one record, whatever the value: for controls
    ga_create,          // a new record, as it would be sent
    ga_global_edit,     // one change over many found records
    ga_cancel_result,   // a result of the user of the record
    ga_resurrect_result,
    ga_amend_result,
    ga_pause,           // the running attempt of the user of the record
    ga_finish,
    ga_send_details     // the user's log-on details, e-mailed
};

// The logged-on user as the gate reads them, as they stand now: the type,
// the own record (bwid, account, "edit_rs" rights) and the station's settings.
struct s_asker
{
    int type = 0;
    bw_string own;
    bw_string settings;
    // Which rights a user of each type may be given, and which of them the
    // giver must hold: the privilege options of the users page's texts
    // ("candidate_privilege_options" to "super_user_privilege_options").
    bw_string privileges;
};

// The one gate of rights. Every change a page queues and every request that
// changes station data asks it, with the record as it stands now: may this
// user, with these rights and this rank, do this to this field of this
// record? Controls may ask too, to hide what it refuses; only the gate holds.
// Why it refuses, empty when it allows; nothing is logged. The reason is a
// key of the words that tell the user (refusal_words).
QString refusal(const s_asker &asker, e_gate_act act, e_gate_data data, const bw_string &record = bw_string(),
                const QString &tag = QString(), const QString &value = QString());
// The gate's first step: why the user may change no record of the kind at
// all (read-only, the type, or the right that keeps them from it); empty
// when they may change some. Nothing is logged.
QString kind_refusal(const s_asker &asker, e_gate_data data);
// One question of the gate about a field of content records, asked of many
// records as a page keeps them (id, kind and accounts, as UTF-8): the
// asker's own part is read once. refusal() asks it of content so too: one
// rule either way.
class content_question
{
public:
    content_question(const s_asker &asker, e_gate_act act, const QString &tag, const QString &value = QString());
    // Why the gate refuses it of the record, empty when it allows; nothing is logged.
    QString refusal(QByteArrayView bwid, int c_type, QByteArrayView account_id) const;

private:
    QString kind_refused;  // the asker's refusal of any content, whatever the record
    int type = 0;
    e_gate_act act = ga_field;
    QString tag;
    QString value;
    QList<QByteArray> own_accounts;  // as whole ids, UTF-8
};
// The first question of the gate about a user (the record, and the field
// where the act has one), asked of many records as a page keeps them (id as
// UTF-8, and type): the asker's own part is read once. refusal() asks it of
// users so too: one rule either way.
class user_question
{
public:
    user_question(const s_asker &asker, e_gate_act act, const QString &tag);
    // Why the gate refuses it of the user, empty when it allows; nothing is logged.
    QString refusal(QByteArrayView bwid, int user_type) const;

private:
    QString kind_refused;  // the asker's refusal of any user, whatever the record
    int type = 0;
    QByteArray own_bwid;
    QString held;  // the right the asker holds that keeps them from the field
};
// The gate itself: why it refuses, logged with what was refused; empty when it allows.
QString gate_refusal(const s_asker &asker, e_gate_act act, e_gate_data data, const bw_string &record = bw_string(),
                     const QString &tag = QString(), const QString &value = QString());
// The same answer as a yes or no.
bool gate(const s_asker &asker, e_gate_act act, e_gate_data data, const bw_string &record = bw_string(),
          const QString &tag = QString(), const QString &value = QString());

// The element of a page's texts that holds the words of the gate's refusals,
// and what the user is told of a refusal from them.
using bw_asked_act::refusals_element;
using bw_asked_act::refusal_words;
// The gate asked, its refusal logged: what the user is told of it from the
// page's texts, empty when it allows.
QString gate_words(const s_asker &asker, const bw_string &texts, e_gate_act act, e_gate_data data,
                   const bw_string &record = bw_string(), const QString &tag = QString(),
                   const QString &value = QString());

// Whether the user sees the change history of records: a super user, and
// whoever holds "edit_rs.view_change_history".
bool sees_change_history(const s_asker &asker);

// Whether the user may give a user of the type the right (an "edit_rs"
// key): the privilege options list it for that type, and the user holds it
// as the options say the giver must ("<key>_needed", 0 when absent; a super
// user needs nothing). A right of a user is changed only so: the panel's
// list, the global edit and the gate all ask this.
bool grants_right(const s_asker &asker, int their_type, const QString &key);

// A change of a whole message as it would go to the station now, asked of
// the gate record by record and field by field, as the local tables hold the
// records (record_of(table, bwid), empty when none): every change of a
// record, every record created, every result amended, cancelled or brought
// back, every setting. Why the first it refuses is refused, empty when it
// allows all; a message of no kind it knows is asked the read-only rule.
// A setting is asked with its control (record_of(settings_controls, setting)).
using record_finder = std::function<bw_string(const QString &table, const QString &bwid)>;
QString message_refusal(const s_asker &asker, const QString &message, const record_finder &record_of);
// The control of a setting in the settings form's description: its own, or
// the second field's (settings_long_suffix) of a named long text; empty when none.
bw_string settings_control(const bw_string &form, const QString &setting);

// Whether the user holds the global edit over the kind of data: the gate's
// rule, which also decides whether the page shows the global edit at all.
bool holds_global_edit(const s_asker &asker, e_gate_data data);

// The project's rank rule: a user changes only users below their own type;
// a super user changes anybody else.
bool outranks(int own_type, int other_type);
// The types a user of the type may give a user, highest first.
QList<int> grantable_types(int own_type);
// The own right ("edit_rs." key) that may keep a user from changing a field
// of another user's record.
QString user_field_right(const QString &tag);
// Whether the own record's right (an "edit_rs." key) holds the user back:
// exactly 1, and never for a super user.
bool held_back(const s_asker &asker, const QString &right);

// Whether a list of one tag's runs names the id, whole: "c-1" is never
// found in "<c>c-10</c>". The one membership test of every page.
bool holds_id(QStringView list, QStringView tag, QStringView id);
// The same of a list and an id read as UTF-8 bytes, as a page keeps them.
bool holds_id(QByteArrayView list, QStringView tag, QByteArrayView id);
// Whether some element of a tagged text holds exactly the id as its value.
bool holds_value(const QString &text, const QString &id);
// The list with every run of the id taken out, whole.
QString without_id(const QString &list, const QString &tag, const QString &id);

// The whole ids of a list's runs of one tag ("<g>g-1</g><g>g-2</g>"), so
// that "c-1" is never found inside "<c>c-10</c>". Empty runs name nothing.
QStringList run_ids(const QString &list, const QString &tag);

// The whole ids of a record's "<a>" runs; a text without any tag is one
// plain id (as a user's own "account_id" is). Empty runs name nothing.
QStringList account_ids(const QString &account_id);
// The same questions of the ids account_ids gives, asked without making
// them (a log-on, a find and a rename ask them of every record): whether
// one is the id, and the only one when there is exactly one (empty when
// there is none, or several, as `several` then tells).
bool names_account(QStringView account_id, QStringView id);
QStringView only_account(QStringView account_id, bool *several = nullptr);
// The same of ids read as UTF-8 bytes, as a page keeps them.
bool names_account(QByteArrayView account_id, QByteArrayView id);
QByteArrayView only_account(QByteArrayView account_id, bool *several = nullptr);

// Whether a record whose "account_id" is given belongs to the user of the
// given account: it names that account as a whole id, or any account. A user
// without an account has only what is open to any account.
bool belongs_to_account(QStringView record_account_id, QStringView own_account_id);

// Compares two texts given in pieces as the joined texts would compare
// (below, equal or above 0): a list sorted by a text joined from a record's
// fields is sorted without joining one for each record. `ended`, when
// given, tells whether the order came from one text ending where the other
// goes on (or from both ending: equal), not from a character: whatever
// would follow either text decides then.
int compare_joined(std::initializer_list<QStringView> first, std::initializer_list<QStringView> second,
                   bool *ended = nullptr);

// Names in the one order of the record tables (a run of digits read as the
// number it is: "Acct 9" before "Acct 10"), alike names by their ids: every
// menu and list beside the tables is put in this order, so a name with a
// number stands where the tables put it.
bool name_before(QStringView name_a, QStringView id_a, QStringView name_b, QStringView id_b);
// (id, name) pairs put in that order.
void sort_by_name(QList<std::pair<QString, QString>> &pairs);

// The found tables' tick column: its heading and the tip that says what the
// ticks do, in every page's texts alike.
inline const QString tick_heading_label = QStringLiteral("found_tick_column.label");
inline const QString tick_heading_tip = QStringLiteral("found_tick_column.tool_tip");

// Whether the user's rights span accounts (a database manager and above):
// a find that names an account then offers "any account" first, and a page
// opens on it, so its first find finds what the user may see.
bool spans_accounts(int user_type);
// The accounts a find menu offers of those given: the "any account" choice
// (its id any_account) first where the user's rights span accounts, unless
// the station's own record of it is among them.
bw_name_list find_account_choices(const bw_name_list &offered, int user_type, const QString &any_label);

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

// The title a station's settings give a user type. A station that gives
// none (or sent no settings yet), or one holding an angle bracket, which
// would be read as markup where the pages put titles into their texts, gets
// the editor's own word for the role, from the "role_title_fallbacks" of the
// page's texts. Empty for a type outside the six.
QString role_title(const bw_string &settings, const bw_string &texts, int type);
// The text with each role's "__<key>__" replaced by titles[type], in one
// pass: a title holding another role's placeholder is shown as it is. A type
// past the end of the list keeps its placeholder.
QString with_role_titles(const QString &text, const QStringList &titles);

// A queued field the gate refused, and why.
struct s_refused
{
    QString bwid;
    QString tag;
    QString why;
};

// Takes out of a queue every queued field the gate refuses now, each with
// its log line; an entry left with no field goes. why(bwid, tag, value) is
// the gate's answer, empty when it allows. What went, in the queue's order.
template <class F>
QList<s_refused> drop_refused(QList<s_change> &queue, F why)
{
    QList<s_refused> refused;
    for (qsizetype i = queue.size() - 1; i >= 0; --i) {
        s_change &entry = queue[i];
        const QStringList tags = bw_change_queue::listed_tags(entry.change_list, int(entry.change_list.size()));
        QStringList kept;
        qsizetype at = 0;
        for (const QString &tag : tags) {
            const QString reason = why(entry.bwid, tag, entry.change_data.get_string(tag));
            if (reason.isEmpty())
                kept << tag;
            else
                refused.insert(at++, {entry.bwid, tag, reason});
        }
        if (kept.size() < tags.size()) {
            // The data made afresh from what is kept: a dropped dotted tag
            // leaves no empty block behind to be sent.
            bw_string data;
            entry.change_list.clear();
            for (const QString &tag : std::as_const(kept)) {
                entry.change_list += bw_string::element(QStringLiteral("tag"), tag);
                data.set(tag, entry.change_data.get_string(tag));
            }
            entry.change_data = data;
        }
        if (entry.change_list.isEmpty())
            queue.removeAt(i);
    }
    return refused;
}

// The fields of a save on its way to a record the station deleted meanwhile,
// told as set aside: nothing of them stays.
inline const QString deleted_on_its_way = QStringLiteral("deleted_on_its_way");
inline QList<s_refused> gone_on_its_way(const QList<s_change> &fields)
{
    QList<s_refused> gone;
    for (const s_change &change : fields)
        for (const QString &tag : bw_change_queue::listed_tags(change.change_list, int(change.change_list.size())))
            gone.append({change.bwid, tag, deleted_on_its_way});
    return gone;
}

// The fields the gate refused shown as stored again, show_stored(bwid, tag)
// for each; what the user is told of the first refusal, empty when none.
template <class F>
QString show_refused(const QList<s_refused> &refused, const bw_string &texts, F show_stored)
{
    if (refused.isEmpty())
        return QString();
    for (const s_refused &field : refused)
        show_stored(field.bwid, field.tag);
    return refusal_words(texts, refused.first().why);
}

// On a record page: the fields the gate refused shown as stored again, and
// the user told why (the page's msg_display), every page alike.
template <class P>
void tell_refused(P &page, const QList<s_refused> &refused)
{
    const QString words = show_refused(refused, page.spec, [&page](const QString &bwid, const QString &tag) {
        page.show_stored(bwid, tag);
    });
    if (!words.isEmpty())
        emit page.msg_display(words);
}

// What a record page's queue holds that the gate refuses now goes, each field
// shown as stored again, and the user is told why.
template <class P>
void drop_refused_changes(P &page)
{
    tell_refused(page, drop_refused(page.change_queue, [&page](const QString &bwid, const QString &tag,
                                                               const QString &value) {
        return page.queue_refusal(bwid, tag, value);
    }));
}

// How many found records a find lists: the station's setting, else the
// default that the database settings page says applies.
inline constexpr int default_found_at_most = 300;
inline const QString found_at_most_setting = QStringLiteral("number_of_users_to_return_in_a_search");
int found_at_most(const bw_string &db_settings);
// The found line: how many were found and, when fewer are listed, how many
// and how to list the rest.
QString found_words(const bw_string &texts, qsizetype found, qsizetype listed);

// A typed text a tagged message cannot carry ("<" or ">").
inline bool holds_angle_bracket(const QString &text)
{
    return bw_string::holds_angle_bracket(text);
}

}  // namespace bw_page_rules

#endif
