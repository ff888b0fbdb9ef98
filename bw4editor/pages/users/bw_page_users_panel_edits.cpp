// Edits made in the panel of one user: each field's slot turns what the
// control shows into the text the user record stores and queues it for the
// shown user, or takes it back out when the field is back at its stored
// value. Every slot holds the own rights itself, whatever the panel enables.
#include "bw4editor/pages/users/bw_page_users.h"

#include "bw4editor/widgets/bw_refusal.h"

namespace {
// Usernames, passwords and addresses are compared by the station in lower
// case without blanks.
QString squeezed(const QString &value)
{
    return value.toLower().remove(QLatin1Char(' '));
}

}

QString bw_page_users::panel_value(const QString &tag, const QString &typed)
{
    static const QStringList named = {QStringLiteral("title"), QStringLiteral("first_name"),
                                      QStringLiteral("middle_name"), QStringLiteral("last_name")};
    static const QStringList squeezed_tags = {QStringLiteral("username"), QStringLiteral("password"),
                                              QStringLiteral("user_email_address")};
    if (named.contains(tag))
        return bw_string::upper_first(typed).simplified();
    if (squeezed_tags.contains(tag))
        return squeezed(typed).simplified();
    return typed.simplified();
}

bool bw_page_users::panel_field_locked(const QString &tag) const
{
    // Nobody changes their own record here, nor a user of their own rank;
    // the rights to single fields are the gate's.
    return shown_user.get_string(QStringLiteral("bwid")).isEmpty() || !field_open(shown_user, tag);
}

void bw_page_users::drop_queued(const QString &bwid, const QString &tag)
{
    // Dotted tags inside the dropped element (a global edit's
    // "edit_rs.read_only" beside the panel's whole "edit_rs") go with it:
    // left alone they would be sent with no value.
    QStringList inside;
    for (const s_change &change : std::as_const(change_queue))
        if (change.bwid == bwid)
            for (const QString &listed : bw_page_rules::run_ids(change.change_list, QStringLiteral("tag")))
                if (listed.startsWith(tag + QLatin1Char('.')))
                    inside << listed;
    for (const QString &dotted : std::as_const(inside))
        bw_change_queue::withdraw(change_queue, bwid, dotted);
    bw_change_queue::withdraw(change_queue, bwid, tag);
    conflicts.forget(bwid, tag);
}

// A field the rights keep closed reaches the gate too, which shows the stored
// value again and says why. A field back at its stored value is no change.
void bw_page_users::individual_text_change(QString tag, QString value)
{
    if (block_edits)
        return;
    const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
    if (bwid.isEmpty())
        return;
    add_change_to_queue(bwid, tag, value.simplified());
    // A new account or type offers other lists: ticks they no longer show go, and are told.
    set_aside(settle_pending(bwid));
    show_user(bwid);
}

void bw_page_users::panel_text_edit(const QString &tag, const QString &typed)
{
    if (block_edits)
        return;
    // The refusal stands beside the field being typed in and takes no
    // keystrokes, so the user corrects the text where it stands.
    QWidget *field = qobject_cast<QWidget *>(sender());
    typing_field = qobject_cast<QLineEdit *>(field);
    const QString warning = text("individual_angle_bracket_warning");
    if (bw_refusal::check(field, typed, warning)) {
        // What the field shows is not what would be saved: nothing of it stays queued.
        const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
        drop_queued(bwid, tag);
        show_user(bwid);
        if (!field)
            emit msg_display(warning);
        return;
    }
    individual_text_change(tag, panel_value(tag, typed));
}

void bw_page_users::panel_field_left(QLineEdit *field)
{
    if (typing_field != field)
        return;
    typing_field = nullptr;
    show_user(shown_user.get_string(QStringLiteral("bwid")));
}

void bw_page_users::panel_menu_edit(const bw_widget &row, const QString &tag, int index)
{
    if (block_edits || !row.combo_box || index < 0)
        return;
    const QVariant data = row.combo_box->itemData(index);
    if (!data.isValid() || bw_page_rules::holds_angle_bracket(data.toString()))
        return;
    individual_text_change(tag, data.toString());
}

void bw_page_users::ic_title_slot(QString text)
{
    panel_text_edit(QStringLiteral("title"), text);
}

void bw_page_users::ic_first_name_slot(QString text)
{
    panel_text_edit(QStringLiteral("first_name"), text);
}

void bw_page_users::ic_middle_name_slot(QString text)
{
    panel_text_edit(QStringLiteral("middle_name"), text);
}

void bw_page_users::ic_last_name_slot(QString text)
{
    panel_text_edit(QStringLiteral("last_name"), text);
}

void bw_page_users::ic_username_slot(QString text)
{
    panel_text_edit(QStringLiteral("username"), text);
}

void bw_page_users::ic_password_slot(QString text)
{
    panel_text_edit(QStringLiteral("password"), text);
}

void bw_page_users::ic_email_slot(QString text)
{
    panel_text_edit(QStringLiteral("user_email_address"), text);
}

void bw_page_users::ic_studentno_slot(QString text)
{
    panel_text_edit(QStringLiteral("studentno"), text);
}

void bw_page_users::ic_address_slot(QString text)
{
    panel_text_edit(QStringLiteral("address"), text);
}

void bw_page_users::ic_town_slot(QString text)
{
    panel_text_edit(QStringLiteral("town"), text);
}

void bw_page_users::ic_county_slot(QString text)
{
    panel_text_edit(QStringLiteral("county"), text);
}

void bw_page_users::ic_postcode_slot(QString text)
{
    panel_text_edit(QStringLiteral("postcode"), text);
}

void bw_page_users::ic_other_line_1_slot(QString text)
{
    panel_text_edit(QStringLiteral("other_line_1"), text);
}

void bw_page_users::ic_other_line_2_slot(QString text)
{
    panel_text_edit(QStringLiteral("other_line_2"), text);
}

void bw_page_users::ic_other_line_3_slot(QString text)
{
    panel_text_edit(QStringLiteral("other_line_3"), text);
}

void bw_page_users::ic_extra_time_slot(int value)
{
    individual_text_change(QStringLiteral("extra_time"), QString::number(value));
}

void bw_page_users::ic_user_type_slot(int index)
{
    QComboBox *combo = individual_user_type.combo_box;
    if (block_edits || !combo || index < 0)
        return;
    bool ok = false;
    const QString data = combo->itemData(index).toString();
    data.toInt(&ok);
    if (!ok)
        return;
    const int old_type = int(shown_user.get_int(QStringLiteral("user_type"), 0));
    const auto show_stored = [this, combo, old_type] {
        const bool was_blocked = block_edits;
        block_edits = true;
        combo->setCurrentIndex(combo->findData(QString::number(old_type)));
        block_edits = was_blocked;
    };
    // The menu offers only the types the user may grant; the gate holds
    // that rule, asked here to show the stored type again and say why (a
    // type across the staff boundary in the page's own words).
    if (const QString why = bw_page_rules::refusal(asker(), bw_page_rules::ga_change, bw_page_rules::gd_user,
                                                   shown_user, QStringLiteral("user_type"), data);
        !why.isEmpty()) {
        show_stored();
        emit msg_display(why == QLatin1String("staff_boundary") ? text("incompatible_user_type_warning")
                                                                : bw_page_rules::refusal_words(spec, why));
        return;
    }
    individual_text_change(QStringLiteral("user_type"), data);
}

void bw_page_users::ic_status_slot(int index)
{
    QComboBox *combo = individual_status.combo_box;
    if (!combo || index < 0)
        return;
    bool ok = false;
    combo->itemData(index).toString().toInt(&ok);
    if (ok)
        panel_menu_edit(individual_status, QStringLiteral("status"), index);
}

void bw_page_users::ic_account_id_slot(int index)
{
    QComboBox *combo = individual_accounts.combo_box;
    if (!combo || index < 0)
        return;
    // Only an account of the user's own: the menu lists no other.
    const QString account = combo->itemData(index).toString();
    if (account.isEmpty() || bw_page_rules::holds_angle_bracket(account)
        || !in_own_accounts(bw_string(bw_string::element(QStringLiteral("account_id"), account)), false))
        return;
    panel_menu_edit(individual_accounts, QStringLiteral("account_id"), index);
}

void bw_page_users::ic_gender_slot(int index)
{
    panel_menu_edit(individual_gender, QStringLiteral("gender"), index);
}

void bw_page_users::ic_other_menu_1_slot(int index)
{
    panel_menu_edit(individual_other_menu_1, QStringLiteral("other_menu_1"), index);
}

void bw_page_users::ic_other_menu_2_slot(int index)
{
    panel_menu_edit(individual_other_menu_2, QStringLiteral("other_menu_2"), index);
}

void bw_page_users::ic_dob_slot(QDate date)
{
    individual_text_change(QStringLiteral("dob"), date.toString(bw_widget_keys::date_format));
}

void bw_page_users::ic_regdate_slot(QDate date)
{
    individual_text_change(QStringLiteral("regdate"), date.toString(bw_widget_keys::date_format));
}

void bw_page_users::ic_email_to_slot(int, int)
{
    const QTableWidget *list = individual_email_results.entry_list;
    if (block_edits || !list)
        return;
    QStringList rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QTableWidgetItem *item = list->item(row, 0);
        if (!item || item->text().isEmpty())
            continue;
        if (bw_page_rules::holds_angle_bracket(item->text())) {
            // Told beside the list, not in the message window, which would
            // take the keys typed into the next row.
            if (!panel_field_locked(QStringLiteral("email_results_to"))) {
                drop_queued(shown_user.get_string(QStringLiteral("bwid")), QStringLiteral("email_results_to"));
                bw_refusal::check(individual_email_results.entry_list, item->text(),
                                  text("individual_angle_bracket_warning"));
            }
            return;
        }
        rows << item->text();
    }
    bw_refusal::clear(individual_email_results.entry_list);
    addresses_edit(shown_user.get_string(QStringLiteral("bwid")), rows);
}

// A tick adds its id to the stored list and an untick takes it out; ids
// the list does not show stay as they are.
void bw_page_users::ic_user_groups_slot(int row, int column)
{
    const QTableWidget *list = individual_user_groups_box.check_list;
    if (block_edits || !list || column != 1 || !list->item(row, 0) || !list->item(row, 1))
        return;
    list_edit(shown_user.get_string(QStringLiteral("bwid")), QStringLiteral("user_groups"), list->item(row, 0)->text(),
              list->item(row, 1)->checkState() != Qt::Unchecked);
}

void bw_page_users::ic_linked_content_slot(int row, int column)
{
    const QTableWidget *list = individual_linked_content_box.check_list;
    if (block_edits || !list || column != 1 || !list->item(row, 0) || !list->item(row, 1))
        return;
    list_edit(shown_user.get_string(QStringLiteral("bwid")), QStringLiteral("linked_content"),
              list->item(row, 0)->text(), list->item(row, 1)->checkState() != Qt::Unchecked);
}

// A privilege tick changes that one right: the others, whatever they hold
// (a 2, elements of their own), stay as the station keeps them. Ticked back
// to what is stored, it is no change.
void bw_page_users::ic_privileges_slot(int row, int column)
{
    const QTableWidget *list = individual_privileges_box.check_list;
    if (block_edits || !list || column != 1 || !list->item(row, 0) || !list->item(row, 1))
        return;
    const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
    const QString key = list->item(row, 0)->text();
    if (bwid.isEmpty() || key.isEmpty() || !bw_page_rules::is_id(key))
        return;
    const int type = int(user_in_view(bwid).get_int(QStringLiteral("user_type"), 0));
    if (!privilege_offered(type, key)) {
        show_user(bwid);
        return;
    }
    const QString tag = QStringLiteral("edit_rs.") + key;
    const bool ticked = list->item(row, 1)->checkState() == Qt::Checked;
    const bool stored = user_base(bwid).get_int(tag, 0) != 0;
    if (ticked == stored) {
        drop_queued(bwid, tag);
        show_user(bwid);
        return;
    }
    add_change_to_queue(bwid, tag, QLatin1String(ticked ? "1" : "0"));
    show_user(bwid);
}
