// The global edit: one change queued for many found users at once, or one
// e-mail request with the log-on details of many users.
#include "bw4editor/pages/users/bw_page_users.h"

#include "bw4editor/widgets/bw_asked_act.h"

namespace {
// One yes/no right the global edit can set: the action's key ties the chosen menu entry to the tag
// to be queued and to the name privilege_offered is asked about. The three are held apart because
// they need not match: "set_status_er" queues "edit_rs.user_status_r".
struct s_yes_no_action
{
    const char *key;
    const char *tag;        // the right queued, under "edit_rs."
    const char *privilege;  // the same right as the panel's privilege list names it
};

// global_edit_apply searches this by key, so keys must stay unique; with two alike the later row
// would win. An action that is neither here nor handled by name there ends up with no tag and
// changes nobody.
const s_yes_no_action yes_no_actions[] = {
    {"set_read_only", "read_only", "read_only"},
    {"set_view_change_history", "view_change_history", "view_change_history"},
    {"set_global_edit", "global_edit", "global_edit"},
    {"set_can_act_as_proxy", "can_act_as_proxy", "can_act_as_proxy"},
    {"set_create_users", "cannot_create_users", "cannot_create_users"},
    {"set_user_type_er", "user_type_r", "user_type_r"},
    {"set_username_er", "username_r", "username_r"},
    {"set_password_er", "user_password_r", "user_password_r"},
    {"set_status_er", "user_status_r", "user_status_r"},
    {"set_user_groups_er", "user_groups_r", "user_groups_r"},
    {"set_user_details_er", "user_details_r", "user_details_r"},
    {"set_cannot_edit_user_groups", "cannot_edit_user_groups", "cannot_edit_user_groups"},
    {"set_cannot_edit_content", "cannot_edit_content", "cannot_edit_content"},
};

// The untranslated value behind the chosen menu entry. A missing combo box, no selection and an
// entry without data all give an empty string, which callers take as "nothing chosen".
QString data_of(const bw_widget &row)
{
    if (!row.combo_box || row.combo_box->currentIndex() < 0)
        return QString();
    return row.combo_box->currentData(Qt::UserRole).toString();
}

// Wraps a value as an element, so run("g", "7") gives "<g>7</g>". The value is not escaped: a
// caller has to refuse a value holding angle brackets, or throw the result away.
QString run(const QString &tag, const QString &value)
{
    return QLatin1Char('<') + tag + QLatin1Char('>') + value + QStringLiteral("</") + tag + QLatin1Char('>');
}

// A rough test that only wants an "@" and a "." somewhere in the text, in either order. It is used
// to choose between the address field and the username, not to validate an address.
bool looks_like_address(const QString &text)
{
    return text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.'));
}
}

// First half of the global edit: checks the rights, works out who is meant and asks for
// confirmation. The change itself is made by global_edit_apply, called directly for the e-mail
// action and through bw_asked_act::once_answered for the others.
void bw_page_users::global_edit_button_slot(bool)
{
    if (block_edits || !users_db)
        return;
    const QString action = data_of(global_edit_what_to_change);
    const QString range = data_of(global_edit_range);
    if (action.isEmpty() || range.isEmpty())
        return;
    // The right to a global edit is the gate's, whether or not the row shows;
    // a read-only user is told so too.
    if (const QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_global_edit,
                                                        bw_page_rules::gd_user);
        !words.isEmpty()) {
        emit msg_display(words);
        return;
    }
    // Maps the action to the field whose lock matters. The e-mail action changes no field, so its
    // tag stays empty and the lock test below and the one after the question are both skipped.
    const QString locked_tag = action == QLatin1String("add_to_usergroup") || action == QLatin1String("remove_from_usergroup")
                                   ? QStringLiteral("user_groups")
                               : action == QLatin1String("add_linked_content") || action == QLatin1String("remove_linked_content")
                                   ? QStringLiteral("linked_content")
                               : action == QLatin1String("set_user_type") ? QStringLiteral("user_type")
                               : action == QLatin1String("set_status")    ? QStringLiteral("status")
                               : action == QLatin1String("send_details_by_email") ? QString()
                                                                                : QStringLiteral("edit_rs");
    // A field the own rights lock is refused before anything is asked.
    if (!locked_tag.isEmpty() && bw_page_rules::held_back(asker(), bw_page_rules::user_field_right(locked_tag))) {
        emit msg_display(text("global_edit_locked_warning"));
        return;
    }

    // Any range other than "selected" is taken as all the found users.
    const bool selected = range == QLatin1String("selected");
    // What the rows show: the listed users over the found, the ticked users
    // of the whole find over the selected.
    bw_global_edit_left left;
    // left is filled here with the users dropped while the rows are read and then travels on to
    // global_edit_apply, so the final message can name those left out at either stage.
    const QStringList targets = left.take_rows(
        selected, *users_model, found_users, [this](int at) { return user_list.text(at, bw_user_list::uf_bwid); },
        ticks, [this](const QString &bwid) { return shown_user_words(bwid); });
    if (targets.isEmpty()) {
        // The wording about selected users is used only when there was something to select from, a
        // row in the table or a tick. With an empty table and no ticks the message speaks of found
        // users even if the range is "selected".
        const QString none = text(selected && (users_table->rowCount() > 0 || !ticks.isEmpty())
                                      ? "global_edit_number_of_selected_users_affected_warning"
                                      : "global_edit_number_of_found_users_affected_warning");
        emit msg_display(left.isEmpty() ? none : none + QLatin1Char('\n') + left.words(spec));
        return;
    }
    // Clears what an earlier press may have left on display before a new question or result
    // appears.
    emit msg_display(QString());

    if (action == QLatin1String("send_details_by_email")) {
        // The e-mail action asks for no confirmation, so no time passes between the gate's check
        // above and the sending, and the rights need no second look.
        global_edit_apply(action, targets, left);
        return;
    }
    // Answering no ends here, before anything has been queued.
    if (!ask(spec.get_count_string(QStringLiteral("global_edit_number_of_users_affected_warning"), targets.size())))
        return;
    // The right to the global edit and the field's own as they stand once the
    // answer is in; each user is asked of the gate again as it is applied.
    bw_asked_act::once_answered(
        {this, own_rights, &spec, bw_asked_act::ar_kept,
         [this, locked_tag] {
             // Rights may have changed while the question was open, so both checks from before it
             // are repeated. Words returned here are a refusal to be shown; an empty string lets
             // the edit go ahead.
             if (QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_global_edit,
                                                           bw_page_rules::gd_user);
                 !words.isEmpty())
                 return words;
             if (!locked_tag.isEmpty()
                 && bw_page_rules::held_back(asker(), bw_page_rules::user_field_right(locked_tag)))
                 return text("global_edit_locked_warning");
             return QString();
         },
         [this](const QString &words) { emit msg_display(words); },
         [this, action, targets, left] { global_edit_apply(action, targets, left); }});
}

// A name for messages, never empty unless the id is: first and last name, else username, else the
// bwid itself.
QString bw_page_users::shown_user_words(const QString &bwid) const
{
    const bw_string view = user_in_view(bwid);
    // Trimming removes the joining space when one part is missing: "Ann" with no last name gives
    // "Ann", and two empty parts give an empty string, which leads on to the username.
    const QString name = (view.get_string(QStringLiteral("first_name")) + QLatin1Char(' ')
                          + view.get_string(QStringLiteral("last_name")))
                             .trimmed();
    if (!name.isEmpty())
        return name;
    const QString username = view.get_string(QStringLiteral("username"));
    return username.isEmpty() ? bwid : username;
}

// Second half of the global edit. It first turns the action and its input widget into one tag and
// value for everybody, then takes each target in turn, either adding to a single mail request or
// queueing a change, and last reports what was done and who was left out. left comes by value,
// already holding those dropped earlier, and is added to here.
void bw_page_users::global_edit_apply(const QString &action, const QStringList &targets, bw_global_edit_left left)
{
    // Tested again because a question may have been open since the slot tested it.
    if (!users_db)
        return;
    const bool email = action == QLatin1String("send_details_by_email");
    // The value of the chosen action, read once. An unreadable value or one
    // that could carry elements of its own stops the press silently.
    QString tag;
    QString value;
    QString entry;  // a group's or content's run, for the list actions
    bw_string group_or_content;
    const s_yes_no_action *yes_no = nullptr;
    // At most one row matches, as the keys differ. yes_no stays null for the actions handled by
    // name below, and later code uses it to tell whether the privilege test applies.
    for (const s_yes_no_action &candidate : yes_no_actions)
        if (action == QLatin1String(candidate.key))
            yes_no = &candidate;
    if (action == QLatin1String("add_to_usergroup") || action == QLatin1String("remove_from_usergroup")) {
        value = data_of(global_edit_user_groups);
        if (value.isEmpty() || bw_page_rules::holds_angle_bracket(value))
            return;
        tag = QStringLiteral("user_groups");
        entry = run(QStringLiteral("g"), value);
        // Only adding needs the group's record, for the account test on each user. Removing works
        // from the id alone, so a group whose record can't be found can still be taken off users.
        if (action == QLatin1String("add_to_usergroup")) {
            group_or_content = bw_string(usergroups_db ? usergroups_db->get_record(value) : QString());
            if (group_or_content.is_empty())
                return;
        }
    } else if (action == QLatin1String("add_linked_content") || action == QLatin1String("remove_linked_content")) {
        value = data_of(global_edit_linked_content);
        if (value.isEmpty() || bw_page_rules::holds_angle_bracket(value))
            return;
        tag = QStringLiteral("linked_content");
        entry = run(QStringLiteral("c"), value);
        // As with groups, the record is needed only for adding: its account and its access
        // settings decide which users may get the content.
        if (action == QLatin1String("add_linked_content")) {
            group_or_content = bw_string(content_db ? content_db->get_record(value) : QString());
            if (group_or_content.is_empty())
                return;
        }
    } else if (action == QLatin1String("set_user_type")) {
        // The menu's item data, never its text: the text is a role title.
        bool ok = false;
        // toShort fails on empty or non-numeric text and on numbers beyond a short, such as 40000,
        // so ok covers all of these. Rebuilding the value from the number also gives it one plain
        // form: "03" becomes "3", which matters as it is later compared as text.
        const int type = data_of(global_edit_user_type).toShort(&ok);
        if (!ok || !bw_page_rules::grantable_types(own_user.user_type).contains(type))
            return;
        tag = QStringLiteral("user_type");
        value = QString::number(type);
    } else if (action == QLatin1String("set_status")) {
        bool ok = false;
        const int status = data_of(global_edit_status).toShort(&ok);
        if (!ok)
            return;
        tag = QStringLiteral("status");
        value = QString::number(status);
    } else if (action == QLatin1String("set_account")) {
        value = data_of(global_edit_account);
        // Only an account of the user's own, whatever the menu holds.
        if (value.isEmpty() || bw_page_rules::holds_angle_bracket(value)
            || !in_own_accounts(bw_string(bw_string::element(QStringLiteral("account_id"), value)), false))
            return;
        tag = QStringLiteral("account_id");
    } else if (action == QLatin1String("set_extra_time")) {
        if (!global_edit_extra_time.spin_box)
            return;
        tag = QStringLiteral("extra_time");
        value = QString::number(global_edit_extra_time.spin_box->value());
    } else if (yes_no) {
        // The dot makes a path inside the edit_rs element, for example "edit_rs.read_only".
        tag = QStringLiteral("edit_rs.") + QLatin1String(yes_no->tag);
        // Only a full tick counts as "1"; a partly checked box or a missing one gives "0".
        value = global_edit_yes_no.check_box && global_edit_yes_no.check_box->checkState() == Qt::Checked
                    ? QStringLiteral("1")
                    : QStringLiteral("0");
    }

    int affected = 0;
    QString notice;
    QString mail;
    // Only a change of user type can move somebody across the line tested further down.
    const bool staff_boundary_checked = action == QLatin1String("set_user_type");
    bool boundary_crossed = false;
    static const char *const mailed[] = {"user_email_address", "username", "password",
                                         "last_name",          "first_name", "user_type"};
    // With an unrecognised action both are false, the loop is skipped and the user is told that
    // nobody was affected.
    if (!tag.isEmpty() || email) {
        for (const QString &bwid : std::as_const(targets)) {
            // The record as the database holds it, without changes still waiting in the queue. The
            // gate and the mail use this one; the comparisons for a change use the view instead.
            const bw_string record(users_db->get_record(bwid));
            const QString name = shown_user_words(bwid);
            // A target may have lost its record since the list was drawn up. It is named among
            // those left out and the rest carry on.
            if (record.is_empty()) {
                left.leave(name, bw_page_rules::no_record);
                continue;
            }
            // Nobody changes their own record here, nor a user of their own
            // rank or above, whatever rows the table holds: the gate's rule.
            const int user_type = int(record.get_int(QStringLiteral("user_type"), 0));
            // A first, general test for every action, with no field named. The change itself goes
            // to the gate again below, once its tag and new value are known.
            if (const QString why = bw_page_rules::refusal(asker(), bw_page_rules::ga_field, bw_page_rules::gd_user,
                                                           record, QString());
                !why.isEmpty()) {
                left.leave(name, why);
                continue;
            }
            if (email) {
                if (const QString why = bw_page_rules::gate_refusal(asker(), bw_page_rules::ga_send_details,
                                                                    bw_page_rules::gd_user, record);
                    !why.isEmpty()) {
                    left.leave(name, why);
                    continue;
                }
                // The mail tells what the station holds: details that wait
                // to be saved, or whose save waits for its answer, would be
                // mailed as they were, and the mail would soon be wrong.
                const bw_string view = user_in_view(bwid);
                bool waiting = false;
                for (const char *mailed_tag : mailed) {
                    const QString field = QLatin1String(mailed_tag);
                    QString sent;
                    // A field counts as waiting if the view differs from the record or if
                    // sent_value reports a save of it under way. Once one field is waiting, the
                    // short circuit skips the lookups for the others.
                    waiting = waiting || view.get_string(field) != record.get_string(field)
                              || save_answer->sent_value(bwid, field, sent);
                }
                if (waiting) {
                    left.leave(name, QStringLiteral("not_saved"));
                    continue;
                }
                QString address = record.get_string(QStringLiteral("user_email_address"));
                // Usernames may themselves be e-mail addresses, so one that looks like it stands
                // in for a missing or unusable address. It is then also what goes out under
                // "user_email_address".
                if (!looks_like_address(address))
                    address = record.get_string(QStringLiteral("username"));
                if (!looks_like_address(address)) {
                    left.leave(name, QStringLiteral("no_address"));
                    continue;
                }
                // Paired by position with tags below: the two lists must keep the same order and
                // length, and the loop's limit of 6 must follow them.
                const QString values[] = {address,
                                          record.get_string(QStringLiteral("username")),
                                          record.get_string(QStringLiteral("password")),
                                          record.get_string(QStringLiteral("last_name")),
                                          record.get_string(QStringLiteral("first_name")),
                                          record.get_string(QStringLiteral("user_type"))};
                static const char *const tags[] = {"user_email_address", "username", "password",
                                                   "last_name",          "first_name", "user_type"};
                QString block;
                bool sound = true;
                for (int i = 0; i < 6 && sound; ++i) {
                    // A value holding a bracket could add elements of its own.
                    sound = !bw_page_rules::holds_angle_bracket(values[i]);
                    block += run(QLatin1String(tags[i]), values[i]);
                }
                // One bad value leaves out the whole user; the half-built block is dropped, so
                // nothing of it reaches mail.
                if (!sound) {
                    left.leave(name, QStringLiteral("unsafe_text"));
                    continue;
                }
                // Each user adds one element; the whole collection goes out as a single request
                // after the loop.
                mail += QStringLiteral("<user>") + block + QStringLiteral("</user>");
                ++affected;
                continue;
            }
            // Against what the page shows of the user: their pending changes count.
            const bw_string view = user_in_view(bwid);
            const QString old = view.get_string(tag);
            // The type as the page shows it, with the stored one as fallback, so a type change
            // still in the queue already decides which content and privileges fit the user.
            const int shown_type = int(view.get_int(QStringLiteral("user_type"), user_type));
            QString changed = value;
            // Only meaningful for the two list fields; for any other tag the "c" is never used.
            const QString run_tag = tag == QLatin1String("user_groups") ? QStringLiteral("g") : QStringLiteral("c");
            const auto same = [&] { left.leave(name, QStringLiteral("same")); };
            const auto not_offered = [&] { left.leave(name, QStringLiteral("not_offered")); };
            if (action == QLatin1String("add_to_usergroup") || action == QLatin1String("add_linked_content")) {
                // Taken from the view, so a user whose move to another account is still queued is
                // matched against the new account.
                const QString account = view.get_string(QStringLiteral("account_id"));
                if (bw_page_rules::holds_id(old, run_tag, value)) {
                    same();
                    continue;
                }
                // A group or content is only given to users of an account it belongs to; the
                // others are reported as not offered.
                if (!bw_page_rules::belongs_to_account(group_or_content.get_string(QStringLiteral("account_id")), account)) {
                    not_offered();
                    continue;
                }
                if (action == QLatin1String("add_linked_content")) {
                    // Indexed by user type, with an empty slot at 0. The range test must come
                    // first in the condition below, since it keeps other types from reading the
                    // null entry or past the end; the user type constants and this order have to
                    // stay in step.
                    static const char *const access[] = {nullptr, "candidate_access.available",
                                                         "tutor_access.available",
                                                         "learning_manager_access.available"};
                    if (shown_type < ut_candidate || shown_type > ut_learning_manager
                        || group_or_content.get_string(QLatin1String(access[shown_type]))
                               != QLatin1String("see_individual_membership")) {
                        not_offered();
                        continue;
                    }
                }
                // The new id goes at the end: "<g>4</g>" with group 7 added becomes
                // "<g>4</g><g>7</g>".
                changed = old + entry;
            } else if (action == QLatin1String("remove_from_usergroup")
                       || action == QLatin1String("remove_linked_content")) {
                // Not having the id is the result wanted already, so the user counts as unchanged
                // rather than refused.
                if (!bw_page_rules::holds_id(old, run_tag, value)) {
                    same();
                    continue;
                }
                changed = bw_page_rules::without_id(old, run_tag, value);
            } else {
                // Compared as text, so an empty old value is not the same as "0" and such a user
                // still gets the change.
                if (old == value) {
                    same();
                    continue;
                }
                // The type may change freely on either side of ut_database_manager but not across
                // it: from below it to it or above is stopped, and so is the way back. These users
                // are not put into left; a single notice speaks for all of them.
                if (staff_boundary_checked
                    && (shown_type >= ut_database_manager) != (value.toInt() >= ut_database_manager)) {
                    boundary_crossed = true;
                    continue;
                }
                // Whether a privilege can be given depends on the user's type, so one global edit
                // may reach some of the targets and leave the others.
                if (yes_no && !privilege_offered(shown_type, QLatin1String(yes_no->privilege))) {
                    left.leave(name, QStringLiteral("not_given"));
                    continue;
                }
            }
            // Counted only when the gate lets it into the queue.
            if (const QString why = bw_page_rules::refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_user,
                                                           record, tag, changed);
                !why.isEmpty()) {
                left.leave(name, why);
                continue;
            }
            // A list gains or loses the one id, whatever else it holds.
            if (tag == QLatin1String("user_groups") || tag == QLatin1String("linked_content"))
                list_edit(bwid, tag, value, action.startsWith(QLatin1String("add_")));
            else
                add_change_to_queue(bwid, tag, changed);
            ++affected;
        }
    }
    // Ends in an empty line, which sets it apart from the text that follows; with_left sees the
    // line break and adds none of its own.
    if (boundary_crossed)
        notice = text("incompatible_user_type_warning") + QStringLiteral("\n\n");
    if (email)
        notice = affected > 0 ? spec.get_count_string(QStringLiteral("emails_sent_warning"), affected)
                              : text("no_emails_sent_warning");

    // What was left, and why, after what was done.
    const QString left_words = left.words(spec);
    // Puts the left-out users on a line of their own, adding a break only when there are words
    // before them that don't already end in one. With nobody left out the words pass unchanged.
    const auto with_left = [&left_words](const QString &words) {
        return left_words.isEmpty() ? words
               : words.isEmpty() || words.endsWith(QLatin1Char('\n')) ? words + left_words
                                                                      : words + QLatin1Char('\n') + left_words;
    };
    // Nothing was queued or collected, so there is neither a save to offer nor a request to send.
    if (affected == 0) {
        emit msg_display(with_left(notice + text("global_edit_none_affected_warning")));
        return;
    }
    if (email) {
        emit msg_display(with_left(notice));
        // One command followed by all the user elements:
        // "<cmd>email_user_details</cmd><user>...</user><user>...</user>".
        emit call_to_connection_signal(QStringLiteral("<cmd>email_user_details</cmd>") + mail, create_time_out);
        return;
    }
    emit msg_display(QString());
    // The changes are already in the queue at this point. Answering no only puts off the save; it
    // takes nothing back.
    if (ask(spec.get_count_string(QStringLiteral("global_edit_save_warning"), affected)))
        check_for_save(false);
    // Shown last, after the question and any save. notice is empty here unless somebody was
    // stopped at the type boundary, so with nobody left out either this just clears the display.
    emit msg_display(with_left(notice));
}
