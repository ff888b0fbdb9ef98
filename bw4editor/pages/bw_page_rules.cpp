/*
 * Answers whether an editing user may act on users, user groups, accounts, content or settings; an
 * empty string lets the act through and any other text is the key of the reason against it. A save
 * message enters at message_refusal, which splits it into records and fields and puts most of them
 * to refusal. That asks kind_refusal first, then the rules of the kind of data, where
 * user_question and content_question hold the part that depends on the asker alone. The gate
 * functions wrap refusal and log what it turns down. The id helpers below them read account lists
 * in either UTF-16 or UTF-8, and the rules above rest on their reading of those lists.
 */
#include "bw4editor/pages/bw_page_rules.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <type_traits>

#include "bw4editor/widgets/bw_rights.h"
#include "bw4editor/widgets/bw_table_rules.h"
#include "bw4editor/widgets/e_user_type.h"

namespace bw_page_rules {

namespace {

// Indexed by e_gate_act in gate_refusal, so the order has to follow that enum; an act added there
// without a word here would read past the end.
const char *const act_names[] = {"change",           "open",           "create",         "global edit", "cancel",
                                 "resurrect",        "amend",          "pause",       "finish",
                                 "send the details of"};
// Indexed by e_gate_data in the same way.
const char *const data_names[] = {"user", "user group", "account", "content", "settings"};

// The lowest user type that changes each kind of data at all.
int lowest_type(e_gate_data data)
{
    // kind_refusal compares the asker with this before it looks at any single right, so a low type
    // gets "user_type" as the reason.
    return data == gd_account || data == gd_settings ? ut_database_manager : ut_tutor;
}

// The lowest user type a right to the global edit opens it to.
int lowest_global_edit_type(e_gate_data data)
{
    // Content asks for more here than in lowest_type: a tutor may change single content records,
    // but the global edit of content starts at a database manager.
    return data == gd_user || data == gd_user_group ? ut_learning_manager : ut_database_manager;
}

// The right that keeps a user from changing a kind of data at all.
const char *cannot_edit_right(e_gate_data data)
{
    // Users and settings have no such right; the null pointer makes kind_refusal skip the
    // question.
    switch (data) {
    case gd_user_group: return "edit_rs.cannot_edit_user_groups";
    case gd_account: return "edit_rs.cannot_edit_accounts";
    case gd_content: return "edit_rs.cannot_edit_content";
    default: return nullptr;
    }
}

bool ordinary_kind(int kind)
{
    return kind >= 1 && kind <= 3;  // exam, survey, lesson
}

// Whether the accounts a record names are one account, the user's own.
bool own_account_alone(const bw_string &record, const s_asker &asker)
{
    // The asker may have several accounts, the record must name exactly one. With own accounts x
    // and y, a record of x passes, while one of x and y together, or of none, does not.
    const QStringList own = account_ids(asker.own.get_string(QStringLiteral("account_id")));
    const QStringList theirs = account_ids(record.get_string(QStringLiteral("account_id")));
    return theirs.size() == 1 && theirs.first() != any_account && own.contains(theirs.first());
}

// Indexed by the number of a user type, 1 to 5. Slot 0 is null, so the type has to be checked
// before the lookup, as grants_right does.
const char *const privilege_option_keys[] = {nullptr,
                                             "candidate_privilege_options",
                                             "tutor_privilege_options",
                                             "learning_manager_privilege_options",
                                             "database_manager_privilege_options",
                                             "super_user_privilege_options"};

const QString rights_tag = QStringLiteral("edit_rs");

// The first right a change of a user's rights ("edit_rs" whole, or one
// "edit_rs.<key>") would change that the asker may not give; empty when none.
QString right_not_granted(const s_asker &asker, const bw_string &record, const QString &tag, const QString &value)
{
    // The type of the user being changed, not the asker's: it picks which privilege options decide
    // in grants_right.
    const int their_type = int(record.get_int(QStringLiteral("user_type"), 0));
    const bw_string stored(record.get_string(rights_tag));
    QStringList keys;
    bw_string wanted;
    if (tag == rights_tag) {
        // Matches flat elements only: the text between the tags holds no bracket, and the closing
        // tag must repeat the opening one.
        static const QRegularExpression right(QStringLiteral("<(\\w+)>([^<>]*)</\\1>"));
        // Both texts are searched, since a right left out of the new text is a change too. With a
        // stored read_only of 1 and an empty new value, the key comes from the stored text and is
        // compared as 0 against 1.
        for (const QString &text : {value, stored.text})
            for (auto it = right.globalMatch(text); it.hasNext();) {
                const QString key = it.next().captured(1);
                if (!keys.contains(key))
                    keys << key;
            }
        wanted.text = value;
    } else {
        // Cuts the prefix and its dot: "edit_rs.read_only" gives "read_only".
        const QString key = tag.mid(rights_tag.size() + 1);
        keys << key;
        wanted.set(key, value);
    }
    // Rights that keep their value are not asked about, so the whole text can be saved back even
    // when it holds rights the asker could not give. A missing right and a 0 count as equal.
    for (const QString &key : std::as_const(keys))
        if (wanted.get_int(key, 0) != stored.get_int(key, 0) && !grants_right(asker, their_type, key))
            return key;
    return QString();
}

// Called by refusal once kind_refusal has passed. The order matters: creating comes first because
// a new user has no bwid yet, and pausing and finishing come before user_question because their
// rank rule is looser, letting a record without a type through.
QString user_refusal(const s_asker &asker, e_gate_act act, const bw_string &record, const QString &tag,
                     const QString &value)
{
    const int type = asker.type;
    // A scoped asker is held to the own accounts; from a database manager up the accounts do not
    // matter.
    const bool scoped = type < ut_database_manager;
    const int their_type = int(record.get_int(QStringLiteral("user_type"), 0));
    if (act == ga_create) {
        // A super user is not bound by this right, even when the own record holds it.
        if (type <= ut_database_manager && asker.own.get_int(QStringLiteral("edit_rs.cannot_create_users"), 0) == 1)
            return QStringLiteral("edit_rs.cannot_create_users");
        // A new record without a type reads as 0, which is in none of the lists, so it is refused
        // here.
        if (!grantable_types(type).contains(their_type))
            return QStringLiteral("grant_type");
        // Compared as one plain id with each of the asker's accounts, so an empty account or a
        // list of runs matches none of them.
        const QString account = record.get_string(QStringLiteral("account_id"));
        if (scoped && !account_ids(asker.own.get_string(QStringLiteral("account_id"))).contains(account))
            return QStringLiteral("another_account");
        return QString();
    }
    const QString bwid = record.get_string(QStringLiteral("bwid"));
    if (bwid.isEmpty())
        return QStringLiteral("no_record");
    const bool own = bwid == asker.own.get_string(QStringLiteral("bwid"));
    if (act == ga_pause || act == ga_finish) {
        // The station's level, never below a tutor; never one's own attempt.
        if (type < qMax<long long>(ut_tutor, asker.settings.get_int(QStringLiteral("can_force_finish"), 0)))
            return QStringLiteral("force_level");
        if (own)
            return QStringLiteral("own_attempt");
        // Up to a learning manager, only an attempt of the own account, or
        // one open to any; a user without an account has only those.
        if (scoped && !belongs_to_account(record.get_string(QStringLiteral("account_id")),
                                          asker.own.get_string(QStringLiteral("account_id"))))
            return QStringLiteral("another_account");
        // The attempt of a user not below one's own is not one's to force,
        // where the record says whose type it is.
        if (!record.get_string(QStringLiteral("user_type")).isEmpty() && !outranks(type, their_type))
            return QStringLiteral("rank");
        return QString();
    }
    // The record, and the field where the act has one: what a listed row asks too.
    if (QString why = user_question(asker, act, tag).refusal(bwid.toUtf8(), their_type);
        !why.isEmpty() || act == ga_field)
        return why;
    const bool tutor_or_manager = type == ut_tutor || type == ut_learning_manager;
    switch (act) {
    case ga_cancel_result:
    case ga_resurrect_result: {
        // Both settings hold the lowest type that may act. Missing means 4, which shuts out tutors
        // (2) and learning managers (3); a 3 lets the learning manager in but not the tutor.
        // Higher types are not asked.
        const char *setting = act == ga_cancel_result ? "can_cancel" : "can_resurrect";
        if (tutor_or_manager && asker.settings.get_int(QLatin1String(setting), 4) > type)
            return QLatin1String(setting);
        return QString();
    }
    case ga_amend_result:
        // This right has to be given: a missing one reads as 0 and refuses a tutor or a learning
        // manager, while higher types need no right.
        if (tutor_or_manager && asker.own.get_int(QStringLiteral("edit_rs.can_amend_results"), 0) == 0)
            return QStringLiteral("edit_rs.can_amend_results");
        return QString();
    case ga_send_details: return QString();
    default: break;
    }
    if (act != ga_change)
        return QString();
    if (tag == QLatin1String("user_type")) {
        bool ok = false;
        // Text that is no number is refused just like a type out of the asker's reach.
        const int wanted = value.toInt(&ok);
        if (!ok || !grantable_types(type).contains(wanted))
            return QStringLiteral("grant_type");
        // Staff of the station and its other users are never changed into each other.
        if ((their_type >= ut_database_manager) != (wanted >= ut_database_manager))
            return QStringLiteral("staff_boundary");
    }
    if (tag == QLatin1String("account_id") && scoped) {
        // any_account is turned down by itself, because an asker whose own account is any_account
        // would otherwise find it in the list and could pass it on.
        const QStringList own_accounts = account_ids(asker.own.get_string(QStringLiteral("account_id")));
        if (value == any_account || !own_accounts.contains(value))
            return QStringLiteral("another_account");
    }
    // A right is given only by whom the privilege options let give it.
    if ((tag == rights_tag || tag.startsWith(rights_tag + QLatin1Char('.')))
        && !right_not_granted(asker, record, tag, value).isEmpty())
        return QStringLiteral("grant_right");
    return QString();
}

}  // namespace

bool outranks(int own_type, int other_type)
{
    // Only a super user stands above a peer. A database manager (4) does not outrank another 4,
    // but outranks a 3.
    return own_type == ut_super_user || other_type < own_type;
}

QList<int> grantable_types(int own_type)
{
    // The two highest types may make their own peers, the lower ones only types below them. A
    // candidate, or an unknown number, gets an empty list and so can make nobody.
    switch (own_type) {
    case ut_super_user: return {5, 4, 3, 2, 1};
    case ut_database_manager: return {4, 3, 2, 1};
    // A learning manager makes tutors and candidates, never a peer.
    case ut_learning_manager: return {2, 1};
    case ut_tutor: return {1};
    default: return {};
    }
}

QString user_field_right(const QString &tag)
{
    // Built at the first call and kept, since this is asked for field after field.
    static const QHash<QString, QString> rights = {
        {QStringLiteral("username"), QStringLiteral("edit_rs.username_r")},
        {QStringLiteral("password"), QStringLiteral("edit_rs.user_password_r")},
        {QStringLiteral("user_type"), QStringLiteral("edit_rs.user_type_r")},
        {QStringLiteral("status"), QStringLiteral("edit_rs.user_status_r")},
        {QStringLiteral("user_groups"), QStringLiteral("edit_rs.user_groups_r")},
    };
    // Every other field, the privileges and linked content among them, is a detail.
    return rights.value(tag, QStringLiteral("edit_rs.user_details_r"));
}

bool grants_right(const s_asker &asker, int their_type, const QString &key)
{
    // The range check has to come before the lookup, which would otherwise read outside the key
    // array or from its null slot.
    if (their_type < 1 || their_type > ut_super_user || key.isEmpty())
        return false;
    const bw_string options(asker.privileges.get_string(QLatin1String(privilege_option_keys[their_type])));
    // The options for the other user's type must list the right with a value other than 0. This
    // binds a super user as well, which is why it comes before the check of the asker's type.
    if (options.get_int(key, 0) == 0)
        return false;
    if (asker.type == ut_super_user)
        return true;
    // A record without rights holds none of them.
    const bw_string rights(asker.own.get_string(rights_tag));
    // The asker's own value must equal the needed one. With a needed value of 1, only an asker
    // holding the right at 1 may give it; with none stated, only an asker whose own value is 0
    // may.
    return options.get_int(key + QStringLiteral("_needed"), 0) == rights.get_int(key, 0);
}

namespace {
// The numbered blocks of a save message, each changing one record.
struct s_change_kind
{
    // The value of the message's cmd element that picks this row.
    const char *command;
    // In change_kinds a number is put after it, as in user0 and user1; in create_kinds the same
    // element name repeats without one.
    const char *block;
    // Where record_of looks up the record being changed. Empty in create_kinds, because a new
    // record comes in the message itself.
    const char *table;
    e_gate_data data;
};
const s_change_kind change_kinds[] = {
    {"editor_users_change", "user", "users", gd_user},
    {"editor_user_groups_change", "group", "usergroups", gd_user_group},
    {"editor_accounts_change", "account", "accounts", gd_account},
    {"editor_content_change", "content", "content_records", gd_content},
};
// The records a create message carries, one element each.
const s_change_kind create_kinds[] = {
    {"editor_new_users", "user", "", gd_user},
    {"editor_new_user_groups", "user_group", "", gd_user_group},
    {"editor_new_accounts", "account", "", gd_account},
    {"editor_new_content", "new_content", "", gd_content},
};
// Upper bounds of the loops and lists below; the loops mostly end sooner, at the first empty
// element.
const int most_blocks = 50000;
const int most_tags = 500;
const int most_controls = 200;
// A screen is changed as its content is: by whom the content's own rule lets.
const QString screens_tag = QStringLiteral("screen_list");
}

// The first refusal found is the answer for the whole message, so one refused field turns down
// everything sent with it.
QString message_refusal(const s_asker &asker, const QString &text, const record_finder &record_of)
{
    const bw_string message(text);
    const QString command = message.get_string(QStringLiteral("cmd"));
    // Without a finder or a bwid the record comes back empty. For users, groups, accounts and
    // content the rules then answer "no_record".
    const auto find = [&record_of](const QString &table, const QString &bwid) {
        return record_of && !bwid.isEmpty() ? record_of(table, bwid) : bw_string();
    };
    for (const s_change_kind &kind : change_kinds) {
        if (command != QLatin1String(kind.command))
            continue;
        // Goes through user0, user1 and so on, and ends at the first empty block.
        for (int n = 0; n < most_blocks; ++n) {
            const bw_string block(message.get_string(QLatin1String(kind.block) + QString::number(n)));
            if (block.is_empty())
                break;
            // Rank, account and type are judged by the record that record_of gives, not by what
            // the message says of it. The message supplies only the fields and their new values.
            const bw_string record = find(QLatin1String(kind.table), block.get_string(QStringLiteral("bwid")));
            const bw_string data(block.get_string(QStringLiteral("change_data")));
            for (const QString &tag :
                 bw_change_queue::listed_tags(block.get_string(QStringLiteral("change_list")), most_tags))
                if (QString why = refusal(asker, ga_change, kind.data, record, tag, data.get_string(tag)); !why.isEmpty())
                    return why;
        }
        return QString();
    }
    for (const s_change_kind &kind : create_kinds) {
        if (command != QLatin1String(kind.command))
            continue;
        // Carried from one call to the next, so that each search goes on behind the element before
        // it.
        long long position = 0;
        for (int n = 0; n < most_blocks; ++n) {
            const bw_string record(message.get_from_list(position, QLatin1String(kind.block)));
            if (record.is_empty())
                break;
            // The new record is judged by its own type and account, as there is no earlier one to
            // compare with.
            if (QString why = refusal(asker, ga_create, kind.data, record); !why.isEmpty())
                return why;
        }
        return QString();
    }
    // A screen's content, by the screen's own record or the new screen's data.
    const auto screen_refusal = [&](const bw_string &screen) {
        if (screen.is_empty())
            return kind_refusal(asker, gd_content);
        // A screen names its content in content_id, so this takes a second lookup. Whoever may not
        // change that content record may not change its screens either.
        return refusal(asker, ga_change, gd_content,
                       find(QStringLiteral("content_records"), screen.get_string(QStringLiteral("content_id"))),
                       screens_tag);
    };
    if (command == QLatin1String("editor_c_edit_change")) {
        for (int n = 0; n < most_blocks; ++n) {
            const bw_string block(message.get_string(QStringLiteral("c_edit") + QString::number(n)));
            if (block.is_empty())
                break;
            // The block gives only the screen's bwid; the row in content_edit then tells which
            // content it belongs to.
            if (QString why = screen_refusal(find(QStringLiteral("content_edit"), block.get_string(QStringLiteral("bwid"))));
                !why.isEmpty())
                return why;
        }
        return QString();
    }
    if (command == QLatin1String("editor_c_edit_create_screen")) {
        const bw_string screen(message.get_string(QStringLiteral("new_screen_data")));
        // A new screen has no row yet, so its own data must name the content. Without that id
        // there is nothing to judge by, and it is refused at once.
        return screen.get_string(QStringLiteral("content_id")).isEmpty() ? QStringLiteral("no_record")
                                                                          : screen_refusal(screen);
    }
    if (command == QLatin1String("db_settings_change")) {
        const QStringList tags = bw_change_queue::listed_tags(message.get_string(QStringLiteral("change_list")), most_tags);
        if (tags.isEmpty())
            return kind_refusal(asker, gd_settings);
        // What is looked up here is the control of the setting, because refusal reads from it
        // whether the setting is the super user's alone.
        for (const QString &tag : tags)
            if (QString why = refusal(asker, ga_change, gd_settings, find(settings_controls, tag), tag); !why.isEmpty())
                return why;
        return QString();
    }
    // This message names the user in user_id and the next one in ubwid; both are looked up in the
    // users table, so the rank and own-record rules hold for results too.
    if (command == QLatin1String("amend_result"))
        return refusal(asker, ga_amend_result, gd_user,
                       find(QStringLiteral("users"), message.get_string(QStringLiteral("user_id"))));
    // Only an action of "1" cancels; any other value is judged as a resurrect.
    if (command == QLatin1String("cancel_resurrect_result"))
        return refusal(asker,
                       message.get_string(QStringLiteral("action")) == QLatin1String("1") ? ga_cancel_result
                                                                                           : ga_resurrect_result,
                       gd_user, find(QStringLiteral("users"), message.get_string(QStringLiteral("ubwid"))));
    // Whatever else it changes, a read-only user changes nothing.
    return asker.own.get_int(QStringLiteral("edit_rs.read_only"), 0) == 1 ? QStringLiteral("read_only") : QString();
}

bw_string settings_control(const bw_string &form, const QString &setting)
{
    long long position = 0;
    for (int n = 0; n < most_controls; ++n) {
        bw_string control(form.get_from_list(position, QStringLiteral("control")));
        if (control.is_empty())
            break;
        const QString name = control.get_string(QStringLiteral("name"));
        // One control can serve two settings: the one of its own name and the one with
        // settings_long_suffix added. A control without a name is passed over, as an empty name
        // would match an empty setting.
        if (!name.isEmpty() && (setting == name || setting == name + settings_long_suffix))
            return control;
    }
    return bw_string();
}

bool sees_change_history(const s_asker &asker)
{
    return asker.type == ut_super_user || asker.own.get_int(QStringLiteral("edit_rs.view_change_history"), 0) == 1;
}

bool holds_global_edit(const s_asker &asker, e_gate_data data)
{
    // Type and right are both needed. A learning manager with the right at 1 holds the global edit
    // for users and groups, but not for content.
    return asker.type == ut_super_user
           || (asker.type >= lowest_global_edit_type(data) && asker.type < ut_super_user
               && asker.own.get_int(QStringLiteral("edit_rs.global_edit"), 0) == 1);
}

bool held_back(const s_asker &asker, const QString &right)
{
    // A right asked about here forbids when it is 1, edit_rs.username_r just as much as
    // edit_rs.cannot_edit_accounts. A missing right forbids nothing.
    return asker.type != ut_super_user && asker.own.get_int(right, 0) == 1;
}

QString kind_refusal(const s_asker &asker, e_gate_data data)
{
    // Asked directly and not through held_back, so it stops a super user too.
    if (asker.own.get_int(QStringLiteral("edit_rs.read_only"), 0) == 1)
        return QStringLiteral("read_only");
    // A type number above the super user's is refused as well, so an odd value in a record gains
    // nothing by being high.
    if (asker.type < lowest_type(data) || asker.type > ut_super_user)
        return QStringLiteral("user_type");
    if (const char *right = cannot_edit_right(data); right && held_back(asker, QLatin1String(right)))
        return QLatin1String(right);
    return QString();
}

// The reason returned is the first one met, from the general to the particular: the kind of data,
// the act, the record, then the field. Moving a check changes which reason the user is told.
QString refusal(const s_asker &asker, e_gate_act act, e_gate_data data, const bw_string &record, const QString &tag,
                const QString &value)
{
    const int type = asker.type;
    if (QString why = kind_refusal(asker, data); !why.isEmpty())
        return why;
    // The global edit concerns no single record, so it is settled before anything is read from
    // one.
    if (act == ga_global_edit)
        return holds_global_edit(asker, data) ? QString() : QStringLiteral("edit_rs.global_edit");
    if (data == gd_user)
        return user_refusal(asker, act, record, tag, value);
    const bool scoped = type <= ut_learning_manager;
    // Accounts need no scope check here, since kind_refusal has already turned away everyone below
    // a database manager.
    if (act == ga_create) {
        // A scoped user creates groups and content of the own account alone.
        if (scoped && (data == gd_user_group || data == gd_content) && !own_account_alone(record, asker))
            return QStringLiteral("another_account");
        return QString();
    }
    // Settings are answered before the checks of act and bwid below, so neither is asked of them.
    if (data == gd_settings) {
        // The servers' refusal message is the super user's alone, as is a
        // setting whose control (the record asked with) says so.
        if ((tag == server_reject_message || record.get_int(super_user_only, 0) == 1) && type != ut_super_user)
            return QStringLiteral("super_user_setting");
        return QString();
    }
    // Acts on results and attempts belong to users, which have left this method by now; for the
    // other kinds only changing and opening a field remain.
    if (act != ga_change && act != ga_field)
        return QStringLiteral("not_an_act");
    if (record.get_string(QStringLiteral("bwid")).isEmpty())
        return QStringLiteral("no_record");
    switch (data) {
    case gd_user_group: {
        if (!scoped)
            return QString();
        // A scoped user may change a group of the own account but not move it to another, whatever
        // the new value.
        if (tag == QLatin1String("account_id"))
            return QStringLiteral("record_accounts");
        // A group of no account is anybody's; one shared is nobody's to change.
        const QStringList theirs = account_ids(record.get_string(QStringLiteral("account_id")));
        if (!theirs.isEmpty() && !own_account_alone(record, asker))
            return QStringLiteral("another_account");
        return QString();
    }
    case gd_account:
        // Holds for every asker, the super user included.
        if (record.get_int(QStringLiteral("special"), 0) == 1)
            return QStringLiteral("special_account");
        // Users name their accounts by the account's bwid, so this finds an account the asker is
        // in. Its other fields stay open to the asker.
        if (tag == QLatin1String("status")
            && account_ids(asker.own.get_string(QStringLiteral("account_id"))).contains(record.get_string(QStringLiteral("bwid"))))
            return QStringLiteral("own_account_status");
        return QString();
    case gd_content:
        // Asks the same question that listed rows can be asked, so a single record and a row in a
        // list get the same answer.
        return content_question(asker, act, tag, value)
            .refusal(record.get_string(QStringLiteral("bwid")).toUtf8(),
                     int(record.get_int(QStringLiteral("c_type"), 0)),
                     record.get_string(QStringLiteral("account_id")).toUtf8());
    default: return QString();
    }
}

content_question::content_question(const s_asker &asker, e_gate_act act, const QString &tag, const QString &value)
    : kind_refused(kind_refusal(asker, gd_content)), type(asker.type), act(act), tag(tag), value(value)
{
    // A reason from kind_refusal is kept, so a read-only user is told that and not "not_an_act".
    if (act != ga_change && act != ga_field)
        kind_refused = kind_refused.isEmpty() ? QStringLiteral("not_an_act") : kind_refused;
    // Turned into UTF-8 once here, so that refusal can compare bytes for many records without
    // making text for each.
    for (const QString &own : account_ids(asker.own.get_string(QStringLiteral("account_id"))))
        own_accounts << own.toUtf8();
}

QString content_question::refusal(QByteArrayView bwid, int c_type, QByteArrayView account_id) const
{
    if (!kind_refused.isEmpty())
        return kind_refused;
    if (bwid.isEmpty())
        return QStringLiteral("no_record");
    if (act == ga_change && tag == QLatin1String("c_type") && type != ut_super_user) {
        // Only a super user makes a course or a message of other content, or the reverse.
        bool ok = false;
        // Both the old and the new kind must be ordinary. From 2 to 3 passes; from 3 to 4 is
        // refused, and so is text that is no number.
        const int wanted = value.toInt(&ok);
        if (!ok || !ordinary_kind(c_type) || !ordinary_kind(wanted))
            return QStringLiteral("super_user_kind");
    }
    if (type > ut_learning_manager)
        return QString();
    if (tag == QLatin1String("account_id"))
        return QStringLiteral("record_accounts");
    // The accounts are one account, the user's own.
    static const QByteArray any = any_account.toUtf8();
    bool several = false;
    // The view is empty both when no account is named and when several are, and either way the
    // record is refused below.
    const QByteArrayView theirs = only_account(account_id, &several);
    // The same rule as own_account_alone, here on bytes. The two have to be changed together, or
    // creating and changing content would follow different rules.
    const bool own = !several && !theirs.isEmpty() && theirs != QByteArrayView(any)
                     && std::any_of(own_accounts.cbegin(), own_accounts.cend(),
                                    [theirs](const QByteArray &one) { return QByteArrayView(one) == theirs; });
    return own ? QString() : QStringLiteral("another_account");
}

user_question::user_question(const s_asker &asker, e_gate_act act, const QString &tag)
    : kind_refused(kind_refusal(asker, gd_user)), type(asker.type),
      own_bwid(asker.own.get_string(QStringLiteral("bwid")).toUtf8())
{
    // A control of no field asks of the record as a whole: whether any of its
    // fields may be opened. The acts on results ask of the record alone.
    const bool of_field = act == ga_change || (act == ga_field && !tag.isEmpty());
    // Kept aside instead of being answered at once, so that reasons lying in the record, such as
    // the own record or a higher rank, are told first.
    if (const QString right = user_field_right(tag); of_field && held_back(asker, right))
        held = right;
}

QString user_question::refusal(QByteArrayView bwid, int user_type) const
{
    if (!kind_refused.isEmpty())
        return kind_refused;
    if (bwid.isEmpty())
        return QStringLiteral("no_record");
    // Nobody changes their own record here, nor a user of their own rank or above.
    if (bwid == QByteArrayView(own_bwid))
        return QStringLiteral("own_record");
    if (!outranks(type, user_type))
        return QStringLiteral("rank");
    return held;
}

// Unlike refusal, which only answers, this writes a warning for what it turns down. Asking it of
// each row in a list would fill the log, so it suits the moment of acting.
QString gate_refusal(const s_asker &asker, e_gate_act act, e_gate_data data, const bw_string &record,
                     const QString &tag, const QString &value)
{
    const QString why = refusal(asker, act, data, record, tag, value);
    // A test may switch the editor's own answer off to meet the station's.
    if (bw_rights::granted(why.isEmpty()))
        return QString();
    // For a change of the username on one's own record 17 the entry reads "Refused to change user
    // 17 field username: own_record". The bwid and the field are left out where there is none.
    QString what = QStringLiteral("Refused to ") + QLatin1String(act_names[act]) + QLatin1Char(' ')
                   + QLatin1String(data_names[data]);
    if (const QString bwid = record.get_string(QStringLiteral("bwid")); !bwid.isEmpty())
        what += QLatin1Char(' ') + bwid;
    if (!tag.isEmpty())
        what += QStringLiteral(" field ") + tag;
    bw_string().log_event(ls_warning, what + QStringLiteral(": ") + why, le_editor);
    return why;
}

bool gate(const s_asker &asker, e_gate_act act, e_gate_data data, const bw_string &record, const QString &tag,
          const QString &value)
{
    return gate_refusal(asker, act, data, record, tag, value).isEmpty();
}

QString gate_words(const s_asker &asker, const bw_string &texts, e_gate_act act, e_gate_data data,
                   const bw_string &record, const QString &tag, const QString &value)
{
    // Asked once and kept, because a second call would log the same refusal again.
    const QString why = gate_refusal(asker, act, data, record, tag, value);
    return why.isEmpty() ? QString() : refusal_words(texts, why);
}

namespace {
// Of UTF-16 or of UTF-8 (a page keeps its records' fields so): the tags and
// brackets are ASCII, and no byte of a longer UTF-8 character is ASCII, so
// the bytes are read as the characters would be.
template <typename View>
bool holds_angle_bracket_view(View text)
{
    using Char = std::remove_cv_t<std::remove_pointer_t<decltype(text.data())>>;
    // The bracket is cast to the view's own unit, a QChar or a plain char, so one template serves
    // both encodings.
    return text.contains(Char('<')) || text.contains(Char('>'));
}

// Each whole id of a list's runs of one tag, as a view of the list, in
// order, until `each` returns false; empty runs and runs that hold an angle
// bracket name nothing. No text is made: a log-on asks this of every record.
template <typename View, typename F>
void for_each_run_id(View list, QStringView tag, F each)
{
    using Char = std::remove_cv_t<std::remove_pointer_t<decltype(list.data())>>;
    // Holds both patterns end to end, "<a></a>" for the tag a. The first 3 units are the opening
    // and the next 4 the closing. For bytes each unit is cut down to a char, so the tag itself
    // must be ASCII.
    QVarLengthArray<Char, 64> open_close;
    const auto add = [&open_close](QStringView text) {
        for (const QChar c : text)
            open_close.append(Char(c.unicode()));
    };
    add(u"<");
    add(tag);
    add(u"></");
    add(tag);
    add(u">");
    // The two views are taken only after the last append, since an append that outgrows the buffer
    // would move it and leave them pointing at old memory.
    const View open(open_close.constData(), tag.size() + 2);
    const View close(open_close.constData() + open.size(), tag.size() + 3);
    qsizetype from = 0;
    while (true) {
        const qsizetype start = list.indexOf(open, from);
        if (start < 0)
            return;
        // Searched from behind the opening, so a stray closing tag earlier in the list is not
        // taken for this one. An opening without a closing ends the walk.
        const qsizetype end = list.indexOf(close, start + open.size());
        if (end < 0)
            return;
        // In "<a>x7</a>" the opening starts at 0 and the closing at 5, which leaves 2 units from
        // position 3: "x7".
        const View id = list.sliced(start + open.size(), end - start - open.size());
        if (!id.isEmpty() && !holds_angle_bracket_view(id) && !each(id))
            return;
        // Goes on behind the closing tag after a skipped run as well, or the same run would be
        // found forever.
        from = end + close.size();
    }
}

const QString account_tag = QStringLiteral("a");

// Each whole id account_ids gives, as views, until `each` returns false.
template <typename View, typename F>
void for_each_account_id(View account_id, F each)
{
    // A text without a tag is one plain id; one with a tag holds runs alone.
    if (!holds_angle_bracket_view(account_id)) {
        // What `each` returns is ignored here, as there is no second id to stop before.
        if (!account_id.isEmpty())
            each(account_id);
        return;
    }
    for_each_run_id(account_id, account_tag, each);
}

template <typename View>
bool holds_id_of(View list, QStringView tag, View id)
{
    bool held = false;
    if (!id.isEmpty())
        for_each_run_id(list, tag, [&](View run) {
            // Set anew for each run, so the walk has to stop at the first match or a later run
            // would overwrite it. Whole ids are compared: a run of 12 does not hold the id 1.
            held = run == id;
            return !held;
        });
    return held;
}

// Unlike holds_id_of this also takes a plain id: both "x" and "<a>x</a>" name the account x.
template <typename View>
bool names_account_of(View account_id, View id)
{
    bool named = false;
    if (!id.isEmpty())
        for_each_account_id(account_id, [&](View one) {
            named = one == id;
            return !named;
        });
    return named;
}

template <typename View>
View only_account_of(View account_id, bool *several)
{
    View only;
    int count = 0;
    for_each_account_id(account_id, [&](View id) {
        only = id;
        // Stops at the second id, so the count ends at 0, 1 or 2 however long the list is. The
        // same id listed twice counts as several.
        return ++count < 2;
    });
    if (several)
        *several = count > 1;
    // The view points into the text passed in, so that text must outlive it.
    return count == 1 ? only : View();
}
}  // namespace

bool holds_id(QStringView list, QStringView tag, QStringView id)
{
    return holds_id_of(list, tag, id);
}

bool holds_id(QByteArrayView list, QStringView tag, QByteArrayView id)
{
    return holds_id_of(list, tag, id);
}

bool holds_value(const QString &text, const QString &id)
{
    // Looks for the id between brackets under any tag, without reading the runs. 7 is found in
    // "<u>7</u>" but not in "<u>17</u>", and a plain id without tags is not found at all.
    return !id.isEmpty() && text.contains(QLatin1Char('>') + id + QStringLiteral("</"));
}

QString without_id(const QString &list, const QString &tag, const QString &id)
{
    // The list is copied first because remove works in place. Every occurrence of the element
    // goes, not just the first.
    return id.isEmpty() ? list : QString(list).remove(bw_string::element(tag, id));
}

QStringList run_ids(const QString &list, const QString &tag)
{
    // Keeps the order of the list and any id that stands in it twice.
    QStringList ids;
    for_each_run_id(QStringView(list), tag, [&](QStringView id) {
        ids << id.toString();
        return true;
    });
    return ids;
}

QStringList account_ids(const QString &account_id)
{
    // "x" gives one id and "<a>x</a><a>y</a>" gives two. A text with brackets but no run of the
    // account tag gives none, and so does an empty one.
    QStringList ids;
    for_each_account_id(QStringView(account_id), [&](QStringView id) {
        ids << id.toString();
        return true;
    });
    return ids;
}

bool names_account(QStringView account_id, QStringView id)
{
    return names_account_of(account_id, id);
}

bool names_account(QByteArrayView account_id, QByteArrayView id)
{
    return names_account_of(account_id, id);
}

QStringView only_account(QStringView account_id, bool *several)
{
    return only_account_of(account_id, several);
}

QByteArrayView only_account(QByteArrayView account_id, bool *several)
{
    return only_account_of(account_id, several);
}

// One shared account is enough, unlike in own_account_alone: a record of x and y belongs to a user
// of y and z. A record open to any account belongs even to a user who has none.
bool belongs_to_account(QStringView record_account_id, QStringView own_account_id)
{
    if (names_account(record_account_id, any_account))
        return true;
    bool belongs = false;
    for_each_account_id(own_account_id, [&](QStringView own) {
        belongs = names_account(record_account_id, own);
        return !belongs;
    });
    return belongs;
}

const QList<s_borrow_group> &borrow_groups()
{
    // Pairs each borrow name with the fields listed under it. Built at the first call and handed
    // out by reference.
    static const QList<s_borrow_group> groups = {
        {"availability_borrow", {"availability"}},
        {"access_borrow",
         {"guest_access", "candidate_access", "tutor_access", "learning_manager_access", "higher_access"}},
        {"advanced_borrow", {"resume", "proxy", "valid_for_type", "valid_for", "valid_until", "valid_from"}},
        {"pass_categories_borrow", {"pass_category"}},
        {"pass_rules_borrow", {"pass_rules", "bwcats"}},
        {"options_and_buttons_borrow", {"options_and_buttons"}},
    };
    return groups;
}

QString role_title(const bw_string &settings, const bw_string &texts, int type)
{
    // Keeps the type within role_title_keys, which is indexed by it below.
    if (type < 0 || type >= role_count)
        return QString();
    const QLatin1String key(role_title_keys[type]);
    const QString title = settings.get_string(key);
    // A title holding an angle bracket is passed over like an empty one, and the fallback from the
    // texts is used.
    if (!title.isEmpty() && !bw_string::holds_angle_bracket(title))
        return title;
    return bw_string(texts.get_string(QStringLiteral("role_title_fallbacks"))).get_string(key);
}

QString with_role_titles(const QString &text, const QStringList &titles)
{
    QList<QPair<QString, QString>> values;
    // Stops at the shorter of the two, so a short list of titles gives no values for the types
    // beyond it.
    for (int type = 0; type < role_count && type < titles.size(); ++type)
        values.append({QStringLiteral("__") + QLatin1String(role_title_keys[type]) + QStringLiteral("__"), titles.at(type)});
    return bw_string::filled(text, values);
}

bool name_before(QStringView name_a, QStringView id_a, QStringView name_b, QStringView id_b)
{
    // The id decides only between names that compare as equal, which gives such names a fixed
    // order.
    if (const int order = bw_table_rules::compare_texts(name_a, name_b))
        return order < 0;
    return bw_table_rules::compare_texts(id_a, id_b) < 0;
}

bool spans_accounts(int user_type)
{
    return user_type >= ut_database_manager;
}

bw_name_list find_account_choices(const bw_name_list &offered, int user_type, const QString &any_label)
{
    if (!spans_accounts(user_type))
        return offered;
    // Where the list already offers any account it is returned as it came, so the choice does not
    // appear twice.
    for (qsizetype at = 0; at < offered.size(); ++at)
        if (offered.id(at) == any_account)
            return offered;
    bw_name_list choices = offered;
    // Makes room for one entry at the top, which the next line fills.
    choices.insert_empty(0, 1);
    choices.set(0, any_account, any_label);
    return choices;
}

void sort_by_name(QList<std::pair<QString, QString>> &pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) {
        // The pairs hold the id first and the name second, hence the swapped order of the
        // arguments.
        return name_before(a.second, a.first, b.second, b.first);
    });
}

// Compares the parts of each side as if they were joined into one text, without building it.
// {"ab", "c"} against {"a", "bd"} compares a with a, b with b, then c with d, and gives a negative
// result.
int compare_joined(std::initializer_list<QStringView> first, std::initializer_list<QStringView> second, bool *ended)
{
    auto a = first.begin(), b = second.begin();
    qsizetype at_a = 0, at_b = 0;
    for (;;) {
        // Steps over a part that is used up and over empty ones behind it, so at least one unit is
        // left to compare and the loop moves on.
        while (a != first.end() && at_a == a->size()) {
            ++a;
            at_a = 0;
        }
        while (b != second.end() && at_b == b->size()) {
            ++b;
            at_b = 0;
        }
        if (a == first.end() || b == second.end()) {
            if (ended)
                *ended = true;
            // 0 when both sides ran out together, -1 when only the first did and 1 when only the
            // second did, so a text sorts before its own continuation. `ended` tells this case
            // from a difference found in the text.
            return int(b == second.end()) - int(a == first.end());
        }
        // Takes only as much as both current parts still have, so the two pieces are equally long
        // and a nonzero order comes from a real difference.
        const qsizetype length = qMin(a->size() - at_a, b->size() - at_b);
        if (const int order = a->mid(at_a, length).compare(b->mid(at_b, length))) {
            if (ended)
                *ended = false;
            return order;
        }
        at_a += length;
        at_b += length;
    }
}

bool is_id(const QString &id)
{
    // No angle bracket fits this form, so an id of it can stand inside a run, where
    // for_each_run_id would skip one holding a bracket.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_.:@-]{1,200}$"));
    return form.match(id).hasMatch();
}

int found_at_most(const bw_string &db_settings)
{
    // Bounded as a 64-bit number before it is narrowed to int, so a huge setting cannot wrap
    // round. 2000000 becomes 1000000 and -5 becomes 0.
    return int(qBound(qint64(0), qint64(db_settings.get_int(found_at_most_setting, default_found_at_most)), qint64(1000000)));
}

QString found_words(const bw_string &texts, qsizetype found, qsizetype listed)
{
    // With 120 found and 50 listed, the label and 120 are followed by the note with 50 in place of
    // __listed__. When all are listed the note is left out.
    QString words = texts.get_string(QStringLiteral("found_number_label")) + QLatin1Char(' ') + QString::number(found);
    if (listed < found)
        words += QLatin1Char(' ')
                 + texts.get_string(QStringLiteral("found_listed_note"))
                       .replace(QStringLiteral("__listed__"), QString::number(listed));
    return words;
}

}  // namespace bw_page_rules
