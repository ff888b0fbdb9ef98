// The panel of one user: showing the user, the lists that depend on the
// user's account and type, the template, e-mail and history requests, the
// results area's animations and the station's replies for the panel.
#include "bw4editor/pages/users/bw_page_users.h"

#include <QPropertyAnimation>
#include <algorithm>
#include <QRegularExpression>

#include "bw4editor/widgets/bw_refusal.h"

namespace {
const char *const template_keys[] = {nullptr, "candidate_template", "tutor_template", "learning_manager_template",
                                     "database_manager_template"};

// A list of one tag's elements holding plain values, and nothing else.
bool plain_list(const QString &value, const QString &tag)
{
    const QRegularExpression list(QStringLiteral("^\\s*(<%1>[^<>]*</%1>\\s*)*$").arg(tag));
    return list.match(value).hasMatch();
}

// The (id, name) rows of a list, in the order of their names.
QList<std::pair<QString, QString>> by_name(QList<std::pair<QString, QString>> name_id)
{
    std::sort(name_id.begin(), name_id.end());
    QList<std::pair<QString, QString>> rows;
    for (const auto &[name, id] : std::as_const(name_id))
        rows.append({id, name});
    return rows;
}

// Rights: elements of plain values, one level deep.
bool plain_rights(const QString &value)
{
    static const QRegularExpression rights(QStringLiteral("^\\s*(<(\\w+)>[^<>]*</\\2>\\s*)*$"));
    return rights.match(value).hasMatch();
}

}

void bw_page_users::view_button_slot(QString bwid)
{
    // Without the local users table there is nobody to show: the page's
    // state stays as it is rather than left with its edits blocked.
    if (!users_db || bw_refusal::withhold(this))
        return;
    block_edits = true;
    check_for_save(true);
    block_edits = true;
    for (bw_widget &row : individual_rows)
        row.clear();
    display_individual_user(bwid);
}

namespace {
// The rows of the panel that show one field of the record each.
struct s_panel_field
{
    bw_widget bw_page_users::*row;
    const char *tag;
};
const s_panel_field panel_fields[] = {
    {&bw_page_users::individual_title, "title"},
    {&bw_page_users::individual_first_name, "first_name"},
    {&bw_page_users::individual_middle_name, "middle_name"},
    {&bw_page_users::individual_last_name, "last_name"},
    {&bw_page_users::individual_username, "username"},
    {&bw_page_users::individual_user_type, "user_type"},
    {&bw_page_users::individual_status, "status"},
    {&bw_page_users::individual_accounts, "account_id"},
    {&bw_page_users::individual_extra_time, "extra_time"},
    {&bw_page_users::individual_email, "user_email_address"},
    {&bw_page_users::individual_student_number, "studentno"},
    {&bw_page_users::individual_address, "address"},
    {&bw_page_users::individual_town, "town"},
    {&bw_page_users::individual_county, "county"},
    {&bw_page_users::individual_postcode, "postcode"},
    {&bw_page_users::individual_gender, "gender"},
    {&bw_page_users::individual_date_of_birth, "dob"},
    {&bw_page_users::individual_registered_date, "regdate"},
    {&bw_page_users::individual_other_menu_1, "other_menu_1"},
    {&bw_page_users::individual_other_line_1, "other_line_1"},
    {&bw_page_users::individual_other_line_2, "other_line_2"},
    {&bw_page_users::individual_other_line_3, "other_line_3"},
    {&bw_page_users::individual_other_menu_2, "other_menu_2"},
};
}

QString bw_page_users::shown_user_name() const
{
    return shown_user.get_string(QStringLiteral("first_name")) + QLatin1Char(' ')
           + shown_user.get_string(QStringLiteral("last_name")) + QStringLiteral(" (")
           + shown_user.get_string(QStringLiteral("username")) + QLatin1Char(')');
}

void bw_page_users::update_individual_heading()
{
    individual_title_label->setText(shown_user_name());
}

// Each row is open only when the logged-on user may change its field.
void bw_page_users::name_history_fields()
{
    for (const s_panel_field &field : panel_fields)
        individual_change_history.name_history_field(QLatin1String(field.tag), this->*field.row);
    individual_change_history.name_history_field(QStringLiteral("email_results_to"), individual_email_results);
}

void bw_page_users::apply_panel_rights()
{
    const bool own = shown_user.get_string(QStringLiteral("bwid")) == own_record.get_string(QStringLiteral("bwid"));
    for (QPushButton *button : {individual_save_button, email_details_button, save_as_template_button})
        button->setEnabled(!read_only && !own);
    for (const s_panel_field &field : panel_fields)
        (this->*field.row).disable(panel_field_locked(QLatin1String(field.tag)));
    individual_password.disable(panel_field_locked(QStringLiteral("password")));
    individual_user_groups_box.disable(panel_field_locked(QStringLiteral("user_groups")));
    individual_linked_content_box.disable(panel_field_locked(QStringLiteral("linked_content")));
    individual_privileges_box.disable(panel_field_locked(QStringLiteral("edit_rs")));
    individual_email_results.disable(panel_field_locked(QStringLiteral("email_results_to")));
}

void bw_page_users::display_individual_user(QString bwid)
{
    if (!users_db || bw_refusal::withhold(this))
        return;
    block_edits = true;
    check_for_save(true);
    // A notice heard during the save question leaves the flag as it was.
    block_edits = true;
    users_tabs->setTabEnabled(1, true);
    previous_user_button->setEnabled(true);
    next_user_button->setEnabled(true);
    if (individual_change_history.history_table) {
        individual_change_history.clear();
        individual_change_history.history_table->setRowCount(0);
        individual_change_history.history_table->hide();
    }
    const QString previous_account = shown_user.get_string(QStringLiteral("account_id"));
    const int previous_type = int(shown_user.get_int(QStringLiteral("user_type"), -1));
    const bool first = shown_user.is_empty();
    shown_user = bw_string(users_db->get_record(bwid));
    const bw_string &record = shown_user;
    const QString account = record.get_string(QStringLiteral("account_id"));
    const int type = int(record.get_int(QStringLiteral("user_type"), 0));
    users_tabs->setCurrentIndex(1);
    if (first || account != previous_account)
        update_individual_user_group(account);
    if (first || account != previous_account || type != previous_type) {
        update_linked_content(account, e_user_type(type));
        update_privileges_options(e_user_type(type));
    }
    update_individual_heading();
    individual_title_label->show();
    for (const s_panel_field &field : panel_fields)
        (this->*field.row).set(QLatin1String(field.tag), record.get_string(QLatin1String(field.tag)));
    // The password is never shown; a new one may be typed.
    individual_password.clear();
    individual_user_groups_box.set(QStringLiteral("user_groups"), record.get_string(QStringLiteral("user_groups")),
                                   QStringLiteral("g"));
    individual_linked_content_box.set(QStringLiteral("linked_content"),
                                      record.get_string(QStringLiteral("linked_content")), QStringLiteral("c"));
    individual_privileges_box.set(QStringLiteral("edit_rs"), record.get_string(QStringLiteral("edit_rs")),
                                  bw_widget_keys::check_for_tags);
    // Another user's addresses hold no refused text.
    bw_refusal::clear(individual_email_results.entry_list);
    individual_email_results.set(QStringLiteral("email_results_to"),
                                 record.get_string(QStringLiteral("email_results_to")), QStringLiteral("e"), 10);
    apply_panel_rights();
    clear_results_display();
    replace_live_panel();
    emit get_live_user_info(bwid);
    // Database managers and super users sit no exams.
    request_user_results(record);
    block_edits = false;
}

namespace {
int shown_row(QTableWidget *table, const QString &bwid)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text() == bwid)
            return row;
    return -1;
}
}

void bw_page_users::display_previous_user(bool)
{
    const int rows = users_table->rowCount();
    if (rows < 2)
        return;
    const int row = shown_row(users_table, shown_user.get_string(QStringLiteral("bwid")));
    if (row < 0)
        return;
    const int previous = row == 0 ? rows - 1 : row - 1;
    if (QTableWidgetItem *id = users_table->item(previous, 0))
        display_individual_user(id->text());
}

void bw_page_users::display_next_user(bool)
{
    const int rows = users_table->rowCount();
    if (rows < 2)
        return;
    const int row = shown_row(users_table, shown_user.get_string(QStringLiteral("bwid")));
    if (row < 0)
        return;
    const int next = row >= rows - 1 ? 0 : row + 1;
    if (QTableWidgetItem *id = users_table->item(next, 0))
        display_individual_user(id->text());
}

void bw_page_users::update_individual_user_group(QString account_id)
{
    QList<std::pair<QString, QString>> entries;  // (name, id), sorted by name
    if (usergroups_db) {
        for (qint64 row = 0; row < usergroups_db->max_records; ++row) {
            const bw_string record(usergroups_db->get_record_at(row));
            const QString bwid = record.get_string(QStringLiteral("bwid"));
            if (!bwid.isEmpty() && bw_page_rules::belongs_to_account(record.get_string(QStringLiteral("account_id")), account_id))
                entries.append({record.get_string(QStringLiteral("name")), bwid});
        }
    }
    individual_user_groups_box.populate_pairs(by_name(entries));
}

void bw_page_users::update_linked_content(QString account_id, e_user_type type)
{
    static const char *const access[] = {nullptr, "candidate_access.available", "tutor_access.available",
                                         "learning_manager_access.available"};
    QList<std::pair<QString, QString>> entries;  // (name, id), sorted by name
    if (content_db && type >= ut_candidate && type <= ut_learning_manager) {
        for (qint64 row = 0; row < content_db->max_records; ++row) {
            const bw_string record(content_db->get_record_at(row));
            const QString bwid = record.get_string(QStringLiteral("bwid"));
            if (bwid.isEmpty() || !bw_page_rules::belongs_to_account(record.get_string(QStringLiteral("account_id")), account_id)
                || record.get_string(QLatin1String(access[type])) != QLatin1String("see_individual_membership"))
                continue;
            entries.append({record.get_string(QStringLiteral("name")), bwid});
        }
    }
    individual_linked_content_box.populate_pairs(by_name(entries));
}

void bw_page_users::update_privileges_options(e_user_type type)
{
    if (type < ut_candidate || type > ut_super_user || !individual_privileges_box.check_list)
        return;
    QTableWidget *list = individual_privileges_box.check_list;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QTableWidgetItem *item = list->item(row, 0);
        if (item)
            list->setRowHidden(row, !privilege_offered(type, item->text()));
    }
}

// The gate's rule, as the rights stand now.
bool bw_page_users::privilege_offered(int type, const QString &key) const
{
    return bw_page_rules::grants_right(asker(), type, key);
}

// Whether the logged-on user may act on the shown user from the panel's
// buttons: not on a read-only page, not on the own record, only below the
// own rank (a super user on anybody else).
bool bw_page_users::may_act_on_shown_user() const
{
    return !read_only && field_open(shown_user, QString());
}

void bw_page_users::save_as_template_slot()
{
    if (shown_user.is_empty()) {
        emit msg_display(text("no_selected_user_warning"));
        return;
    }
    const int type = int(shown_user.get_int(QStringLiteral("user_type"), 0));
    if (type < ut_candidate || type > ut_database_manager) {
        // Only candidates to database managers have a template.
        emit msg_display(text("template_type_warning"));
        return;
    }
    // The templates are the station's settings, set only by whom the gate
    // lets change them, and only for a type they may grant.
    const QString key = QLatin1String(template_keys[type]);
    if (!bw_page_rules::grantable_types(own_user.user_type).contains(type))
        return;
    for (const QString &words :
         {bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_field, bw_page_rules::gd_user, shown_user),
          bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_change, bw_page_rules::gd_settings, bw_string(),
                                    key)})
        if (!words.isEmpty()) {
            emit msg_display(words);
            return;
        }
    const auto line = [](const QString &tag, const QString &value) {
        return QStringLiteral("\t") + bw_string::element(tag, value) + QLatin1Char('\n');
    };
    const auto field = [this](const char *tag) { return shown_user.get_string(QLatin1String(tag)); };
    // The values go into the station's settings as they are: each must be of
    // the form its tag holds, so no value can carry settings of its own.
    bool ok = false;
    field("extra_time").toInt(&ok);
    const bool sound = (field("extra_time").isEmpty() || ok) && plain_list(field("user_groups"), QStringLiteral("g"))
                       && plain_list(field("linked_content"), QStringLiteral("c"))
                       && plain_list(field("email_results_to"), QStringLiteral("e")) && plain_rights(field("edit_rs"));
    if (!sound) {
        emit msg_display(text("template_refused_warning"));
        return;
    }
    QString record = QStringLiteral("\n") + line(QStringLiteral("status"), QStringLiteral("1"))
                     + line(QStringLiteral("user_type"), QString::number(type));
    if (type <= ut_learning_manager)
        record += line(QStringLiteral("extra_time"), field("extra_time"))
                  + line(QStringLiteral("user_groups"), field("user_groups"))
                  + line(QStringLiteral("linked_content"), field("linked_content"));
    record += line(QStringLiteral("edit_rs"), field("edit_rs"))
              + line(QStringLiteral("email_results_to"), field("email_results_to"));
    if (user_type_titles.size() <= 4)
        return;
    if (!ask(user_type_titles.value(type) + text("creating_a_template_warning")))
        return;
    emit call_to_connection_signal(QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>") + key
                                       + QStringLiteral("</tag></change_list><change_data>") + bw_string::element(key, record)
                                       + QStringLiteral("</change_data>"),
                                   create_time_out);
}

void bw_page_users::email_details_slot()
{
    if (shown_user.is_empty()) {
        emit msg_display(text("no_selected_user_warning"));
        return;
    }
    if (const QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_send_details,
                                                        bw_page_rules::gd_user,
                                                        user_record(shown_user.get_string(QStringLiteral("bwid"))));
        !words.isEmpty()) {
        emit msg_display(words);
        return;
    }
    const auto looks_like_address = [](const QString &text) {
        return text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.'));
    };
    QString address = shown_user.get_string(QStringLiteral("user_email_address"));
    if (!looks_like_address(address))
        address.clear();
    const QString username = shown_user.get_string(QStringLiteral("username"));
    if (address.isEmpty() && looks_like_address(username))
        address = username;
    if (address.isEmpty()) {
        emit msg_display(text("individual_email_fail"));
        return;
    }
    if (!ask(text("individual_email_check")))
        return;
    const QString values[] = {address,
                              username,
                              shown_user.get_string(QStringLiteral("password")),
                              shown_user.get_string(QStringLiteral("last_name")),
                              shown_user.get_string(QStringLiteral("first_name")),
                              shown_user.get_string(QStringLiteral("user_type"))};
    const char *const tags[] = {"user_email_address", "username", "password", "last_name", "first_name",
                                "user_type"};
    QString body;
    for (int i = 0; i < 6; ++i) {
        // A value holding a bracket could add elements of its own to the request.
        if (bw_page_rules::holds_angle_bracket(values[i])) {
            emit msg_display(text("individual_email_refused"));
            return;
        }
        body += bw_string::element(QLatin1String(tags[i]), values[i]);
    }
    emit call_to_connection_signal(QStringLiteral("<cmd>email_user_details</cmd><user>") + body
                                       + QStringLiteral("</user>"),
                                   create_time_out);
    emit msg_display(text("individual_email_success"));
}

namespace {
void show_waiting(bw_widget &history, const QString &waiting)
{
    history.set(QStringLiteral("</change>"),
                QStringLiteral("<change><in_username>") + waiting + QStringLiteral("</in_username></change>"));
    if (history.history_table)
        history.history_table->setVisible(true);
}
}

void bw_page_users::show_change_history_slot()
{
    const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
    if (bwid.isEmpty()) {
        emit msg_display(text("no_selected_user_warning"));
        return;
    }
    show_waiting(individual_change_history, text("individual_change_waiting_message"));
    emit call_to_connection_signal(
        QStringLiteral("<cmd>send_change_history</cmd><type>users</type><bwid>") + bwid + QStringLiteral("</bwid>"),
        history_time_out);
}

void bw_page_users::show_activity_history_slot()
{
    const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
    if (bwid.isEmpty()) {
        emit msg_display(text("no_selected_user_warning"));
        return;
    }
    show_waiting(individual_change_history, text("individual_change_waiting_message"));
    emit call_to_connection_signal(QStringLiteral("<cmd>send_user_activity</cmd><bwid>") + bwid
                                       + QStringLiteral("</bwid>"),
                                   history_time_out);
}

void bw_page_users::animate_change(QWidget *widget, int collapsed, int full, e_animation_type kind, bool expand)
{
    if (!widget || !animation_group)
        return;
    auto *animation = new QPropertyAnimation(widget, QByteArray());
    int end = full;
    if (kind == at_width) {
        animation->setPropertyName("maximumWidth");
        animation->setDuration(2000);
        end = widget->sizeHint().width() < 10 ? full : widget->sizeHint().width();
    } else if (kind == at_height) {
        animation->setPropertyName("maximumHeight");
        animation->setDuration(600);
    }
    if (expand) {
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(collapsed);
        animation->setEndValue(end);
    } else {
        animation->setEasingCurve(QEasingCurve::InCubic);
        animation->setStartValue(end);
        animation->setEndValue(collapsed);
        collapsing_widgets.append(widget);
    }
    animation_group->addAnimation(animation);
}

void bw_page_users::animation_finished()
{
    if (!collapsing_widgets.isEmpty()) {
        for (const QPointer<QWidget> &widget : std::as_const(collapsing_widgets))
            if (widget)
                widget->hide();
        collapsing_widgets.clear();
        return;
    }
    // An opening grew the category bars with their rows: back to the
    // height the cards give their bars.
    for (const s_result_display &card : std::as_const(result_cards))
        for (const s_category_display &line : card.categories)
            if (line.bar && !line.bar->isHidden())
                line.bar->setMaximumHeight(17);
}

// Every listing or opening of the results lets their links glow once more.
void bw_page_users::start_link_glow()
{
    link_glow_step = 0;
    if (link_glow_timer)
        link_glow_timer->start();
}

// The links of the results column rise from black to red, hold and fall
// back, one step a tick; the twentieth tick leaves them black and stops.
void bw_page_users::link_glow_slot()
{
    static const char *const shades[] = {"000000", "200000", "400000", "600000", "800000", "a00000", "c00000",
                                         "e00000", "e00000", "e00000", "e00000", "e00000", "e00000", "c00000",
                                         "a00000", "800000", "600000", "400000", "200000"};
    constexpr int steps = int(sizeof(shades) / sizeof(shades[0]));
    QString colour = QStringLiteral("000000");
    if (link_glow_step >= 0 && link_glow_step < steps) {
        colour = QLatin1String(shades[link_glow_step]);
    } else {
        link_glow_step = -1;
        if (link_glow_timer)
            link_glow_timer->stop();
    }
    const QString style = QStringLiteral("color: #") + colour + QLatin1Char(';');
    if (results_heading)
        results_heading->setStyleSheet(style);
    // Every link of the cards and of the live exam glows with the heading.
    for (const s_result_display &card : std::as_const(result_cards)) {
        if (card.started_title)
            card.started_title->setStyleSheet(style);
        // A heading that is no link (a content without a result) does not glow.
        for (bw_label *link : {card.head.data(), card.cancel_title.data(), card.cancel_link.data(),
                               card.resurrect_title.data(), card.resurrect_link.data(), card.amend_title.data(),
                               card.amend_link.data()})
            if (link && link->is_link)
                link->setStyleSheet(style);
    }
    for (bw_label *link : {live_display.pause_button.data(), live_display.finish_button.data()})
        if (link)
            link->setStyleSheet(style);
    ++link_glow_step;
}

// The results area's options; the result cards come with the user's results.
void bw_page_users::results_display_expand(QString)
{
    if (block_edits || read_only)
        return;
    const bool hidden = !results_display_type.combo_box || results_display_type.combo_box->isHidden();
    for (bw_widget *row : {&results_display_type, &results_shortcut, &results_start_date, &results_end_date,
                           &results_display_cancelled})
        row->hide(!hidden);
}

