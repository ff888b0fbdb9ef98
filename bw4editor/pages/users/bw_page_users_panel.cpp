// The panel of one user: showing the user, the lists that depend on the
// user's account and type, the template, e-mail and history requests, the
// results area's animations and the station's replies for the panel.
#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/pages/bw_page_text.h"

#include <QPropertyAnimation>
#include <algorithm>
#include <memory>
#include <QRegularExpression>

#include "bw4editor/widgets/bw_question.h"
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
    return bw_page_text::person(shown_user.get_string(QStringLiteral("first_name")),
                                shown_user.get_string(QStringLiteral("last_name")),
                                shown_user.get_string(QStringLiteral("username")));
}

void bw_page_users::update_individual_heading()
{
    const bw_string view = user_in_view(shown_user.get_string(QStringLiteral("bwid")));
    individual_title_label->setText(bw_page_text::person(view.get_string(QStringLiteral("first_name")),
                                                         view.get_string(QStringLiteral("last_name")),
                                                         view.get_string(QStringLiteral("username"))));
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
    shown_user = user_record(bwid);
    users_tabs->setCurrentIndex(1);
    individual_title_label->show();
    // The password is never shown; a new one may be typed. Another user's
    // addresses hold no refused text.
    individual_password.clear();
    bw_refusal::clear(individual_email_results.entry_list);
    typing_field = nullptr;
    draw_panel(user_in_view(bwid));
    // No results, and no heading of them, stay from the user shown before.
    result_records.clear();
    clear_results_display();
    if (results_heading) {
        results_heading->setTextFormat(Qt::PlainText);
        results_heading->setText(results_heading_text());
    }
    replace_live_panel();
    emit get_live_user_info(bwid);
    // Database managers and super users sit no exams.
    request_user_results(shown_user);
    block_edits = false;
}

namespace {
// A field of the panel as the view gives it; the field being typed in is
// left as typed while its text stands for the value, and a refused text
// stays to be mended.
void draw_field(bw_widget &row, const QString &tag, const QString &value, bool typing)
{
    if (row.line_edit) {
        const QString shown = row.line_edit->text();
        if (!bw_refusal::note(row.line_edit)
            && (typing ? bw_page_users::panel_value(tag, shown) != value : shown != value))
            row.line_edit->setText(value);
    } else if (row.combo_box) {
        if (row.combo_box->currentData().toString() != value || row.combo_box->currentIndex() < 0)
            row.set(tag, value);
    } else if (row.spin_box) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (row.spin_box->value() != (ok ? number : 0))
            row.set(tag, value);
    } else if (row.date_edit) {
        const QDate date = QDate::fromString(value.left(8), bw_widget_keys::date_format);
        if (!date.isValid() || row.date_edit->date() != date)
            row.set(tag, value);
    } else {
        row.set(tag, value);
    }
}

// The rows of a check list, as (id, name) pairs.
QList<std::pair<QString, QString>> list_rows(const bw_widget &box)
{
    QList<std::pair<QString, QString>> rows;
    for (int row = 0; box.check_list && row < box.check_list->rowCount(); ++row) {
        const QTableWidgetItem *id = box.check_list->item(row, 0);
        const QTableWidgetItem *name = box.check_list->item(row, 1);
        rows.append({id ? id->text() : QString(), name ? name->text() : QString()});
    }
    return rows;
}

// Each row of a list ticked when the view's list holds its id, whole.
void tick_rows(bw_widget &box, const QString &list, const QString &run_tag)
{
    for (int row = 0; box.check_list && row < box.check_list->rowCount(); ++row) {
        const QTableWidgetItem *id = box.check_list->item(row, 0);
        QTableWidgetItem *tick = box.check_list->item(row, 1);
        if (!id || !tick)
            continue;
        const bool on = bw_page_rules::holds_id(list, run_tag, id->text());
        if ((tick->checkState() != Qt::Unchecked) != on)
            tick->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}
}

void bw_page_users::draw_panel(const bw_string &view)
{
    const bool was_blocked = block_edits;
    block_edits = true;
    update_individual_heading();
    for (const s_panel_field &field : panel_fields)
        draw_field(this->*field.row, QLatin1String(field.tag), view.get_string(QLatin1String(field.tag)),
                   typing_field && (this->*field.row).line_edit == typing_field);
    // The password: what waits to be sent, or an empty field for the stored one.
    if (QLineEdit *password = individual_password.line_edit; password && !bw_refusal::note(password)) {
        const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
        QString waiting;
        const bool queued = bw_change_queue::queued_value(change_queue, bwid, QStringLiteral("password"), waiting);
        if (password != typing_field) {
            if (!queued && !save_answer->sent_value(bwid, QStringLiteral("password"), waiting))
                waiting.clear();
            if (password->text() != waiting)
                password->setText(waiting);
        } else if (!queued && !password->text().isEmpty()
                   && panel_value(QStringLiteral("password"), password->text())
                          != view.get_string(QStringLiteral("password"))) {
            password->clear();
        } else if (queued && panel_value(QStringLiteral("password"), password->text()) != waiting) {
            password->setText(waiting);
        }
    }
    const QString account = view.get_string(QStringLiteral("account_id"));
    const int type = int(view.get_int(QStringLiteral("user_type"), 0));
    update_individual_user_group(account);
    update_linked_content(account, e_user_type(type));
    update_privileges_options(e_user_type(type));
    tick_rows(individual_user_groups_box, view.get_string(QStringLiteral("user_groups")), QStringLiteral("g"));
    tick_rows(individual_linked_content_box, view.get_string(QStringLiteral("linked_content")), QStringLiteral("c"));
    const bw_string rights(view.get_string(QStringLiteral("edit_rs")));
    for (int row = 0; individual_privileges_box.check_list && row < individual_privileges_box.check_list->rowCount();
         ++row) {
        const QTableWidgetItem *id = individual_privileges_box.check_list->item(row, 0);
        QTableWidgetItem *tick = individual_privileges_box.check_list->item(row, 1);
        if (!id || !tick)
            continue;
        const Qt::CheckState state = rights.get_int(id->text(), 0) != 0 ? Qt::Checked : Qt::Unchecked;
        if (tick->checkState() != state)
            tick->setCheckState(state);
    }
    // The result addresses: the rows stand for the first entries of the
    // view's list while they hold them, in any order; a refused entry stays
    // to be mended.
    if (QTableWidget *list = individual_email_results.entry_list; list && !bw_refusal::note(list)) {
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row)
            if (const QTableWidgetItem *item = list->item(row, 0); item && !item->text().isEmpty())
                shown << item->text();
        const QString value = view.get_string(QStringLiteral("email_results_to"));
        shown.sort();
        if (shown != addresses_shown(value) || list->rowCount() == 0)
            individual_email_results.set(QStringLiteral("email_results_to"), value, QStringLiteral("e"),
                                         address_rows);
    }
    apply_panel_rights();
    draw_conflicts(view.get_string(QStringLiteral("bwid")), true);
    block_edits = was_blocked;
}

// Each field where it stands, marked with the station's value and the
// user's while they differ, its mark taken away once they do not.
void bw_page_users::draw_conflicts(const QString &bwid, bool panel)
{
    const auto note = [this, &bwid](const QString &tag) {
        const s_conflict *conflict = conflicts.find(bwid, tag);
        return conflict ? bw_page_conflicts::note(spec, *conflict, value_words(tag, user_base(bwid).get_string(tag)),
                                                  value_words(tag, user_in_view(bwid).get_string(tag)))
                        : QString();
    };
    if (panel) {
        for (const s_panel_field &field : panel_fields) {
            const bw_widget &row = this->*field.row;
            QWidget *control = row.line_edit ? static_cast<QWidget *>(row.line_edit)
                               : row.combo_box ? static_cast<QWidget *>(row.combo_box)
                               : row.spin_box  ? static_cast<QWidget *>(row.spin_box)
                                               : static_cast<QWidget *>(row.date_edit);
            bw_page_conflicts::mark(control, note(QLatin1String(field.tag)));
        }
        bw_page_conflicts::mark(individual_password.line_edit, note(QStringLiteral("password")));
        return;
    }
    const int row = users_model->row_of_id(bwid);
    if (row < 0)
        return;
    const std::pair<int, const char *> cells[] = {
        {2, "first_name"}, {3, "last_name"}, {4, "username"}, {5, "password"}, {6, "user_type"}};
    // A cell being typed in is left alone: a change of its item would put
    // the stored text back into its editor. One whose text is being handed
    // over is marked now, before its editor closes: nothing draws it after.
    const QModelIndex typing = users_table->editing() && !committing_cell ? users_table->currentIndex() : QModelIndex();
    for (const auto &[column, tag] : cells)
        if (!typing.isValid() || typing.row() != row || typing.column() != column)
            users_model->mark(row, column, note(QLatin1String(tag)));
}

void bw_page_users::display_previous_user(bool)
{
    const int rows = users_table->rowCount();
    if (rows < 2)
        return;
    const int row = users_model->row_of_id(shown_user.get_string(QStringLiteral("bwid")));
    if (row < 0)
        return;
    display_individual_user(users_model->bwid(row == 0 ? rows - 1 : row - 1));
}

void bw_page_users::display_next_user(bool)
{
    const int rows = users_table->rowCount();
    if (rows < 2)
        return;
    const int row = users_model->row_of_id(shown_user.get_string(QStringLiteral("bwid")));
    if (row < 0)
        return;
    display_individual_user(users_model->bwid(row >= rows - 1 ? 0 : row + 1));
}

// The lists are built again only when the rows they offer differ: a
// notice or a keystroke leaves the list where it was scrolled.
void bw_page_users::update_individual_user_group(QString account_id)
{
    const QList<std::pair<QString, QString>> rows = group_rows(account_id);
    if (rows != list_rows(individual_user_groups_box))
        individual_user_groups_box.populate_pairs(rows, true);
}

void bw_page_users::update_linked_content(QString account_id, e_user_type type)
{
    const QList<std::pair<QString, QString>> rows = content_rows(account_id, type);
    if (rows != list_rows(individual_linked_content_box))
        individual_linked_content_box.populate_pairs(rows, true);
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

bool bw_page_users::saved_first(const QString &bwid, const char *question_key, const char *not_saved_key)
{
    const auto waiting = [this, &bwid] {
        return std::any_of(change_queue.cbegin(), change_queue.cend(),
                           [&bwid](const s_change &change) { return change.bwid == bwid; });
    };
    if (!waiting())
        return true;
    if (!ask(text(question_key)))
        return false;
    check_for_save(false);
    if (shown_user.get_string(QStringLiteral("bwid")) != bwid || waiting()) {
        emit msg_display(text(not_saved_key));
        return false;
    }
    return true;
}

bool bw_page_users::user_awaited(const QString &bwid) const
{
    return std::any_of(save_answer->sent.cbegin(), save_answer->sent.cend(),
                       [&bwid](const s_change &sent) { return sent.bwid == bwid; });
}

void bw_page_users::after_user_saved(const QString &bwid, const char *not_done_key, std::function<void()> action)
{
    if (!user_awaited(bwid)) {
        action();
        return;
    }
    after_save.append({bwid, not_done_key, std::move(action)});
}

// Run from the event loop, once no question is open: the answer comes in a
// notice, under which nothing is asked.
void bw_page_users::settle_after_save(bool confirmed)
{
    QList<s_after_save> due;
    for (qsizetype i = after_save.size() - 1; i >= 0; --i)
        if (!confirmed || !user_awaited(after_save.at(i).bwid))
            due.prepend(after_save.takeAt(i));
    for (const s_after_save &settled : std::as_const(due)) {
        if (!confirmed) {
            emit msg_display(text(settled.not_done_key));
            continue;
        }
        const std::function<void()> action = settled.action;
        QMetaObject::invokeMethod(
            this, [this, action] { bw_question::when_free(this, action); }, Qt::QueuedConnection);
    }
}

void bw_page_users::act_on_saved_user(const char *question_key, const char *not_saved_key,
                                      void (bw_page_users::*act)(const QString &bwid))
{
    const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
    if (!saved_first(bwid, question_key, not_saved_key))
        return;
    after_user_saved(bwid, not_saved_key, [this, bwid, act] { (this->*act)(bwid); });
}

// The template is made of the details the station holds.
void bw_page_users::save_as_template_slot()
{
    if (shown_user.is_empty()) {
        emit msg_display(text("no_selected_user_warning"));
        return;
    }
    act_on_saved_user("template_save_first", "template_not_saved", &bw_page_users::save_template_of);
}

void bw_page_users::save_template_of(const QString &bwid)
{
    if (shown_user.get_string(QStringLiteral("bwid")) != bwid)
        return;
    const int type = int(user_in_view(bwid).get_int(QStringLiteral("user_type"), 0));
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
    // Why the template may not be made of the user as the station holds
    // them now; empty when it may, the template's text then in `record`.
    const auto refused = [this, bwid, type, key](QString &record) {
        const bw_string stored = user_record(bwid);
        if (shown_user.get_string(QStringLiteral("bwid")) != bwid || stored.is_empty())
            return bw_page_rules::refusal_words(spec, bw_page_rules::no_record);
        for (const QString &words :
             {bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_field, bw_page_rules::gd_user, stored),
              bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_change, bw_page_rules::gd_settings,
                                        bw_string(), key)})
            if (!words.isEmpty())
                return words;
        const auto line = [](const QString &tag, const QString &value) {
            return QStringLiteral("\t") + bw_string::element(tag, value) + QLatin1Char('\n');
        };
        // What the station holds of the user, the save before this answered.
        const bw_string view = user_in_view(bwid);
        const auto field = [&view](const char *tag) { return view.get_string(QLatin1String(tag)); };
        // The values go into the station's settings as they are: each must be of
        // the form its tag holds, so no value can carry settings of its own.
        bool ok = false;
        field("extra_time").toInt(&ok);
        const bool sound = (field("extra_time").isEmpty() || ok)
                           && plain_list(field("user_groups"), QStringLiteral("g"))
                           && plain_list(field("linked_content"), QStringLiteral("c"))
                           && plain_list(field("email_results_to"), QStringLiteral("e"))
                           && plain_rights(field("edit_rs"));
        if (!sound)
            return text("template_refused_warning");
        record = QStringLiteral("\n") + line(QStringLiteral("status"), QStringLiteral("1"))
                 + line(QStringLiteral("user_type"), QString::number(type));
        if (type <= ut_learning_manager)
            record += line(QStringLiteral("extra_time"), field("extra_time"))
                      + line(QStringLiteral("user_groups"), field("user_groups"))
                      + line(QStringLiteral("linked_content"), field("linked_content"));
        record += line(QStringLiteral("edit_rs"), field("edit_rs"))
                  + line(QStringLiteral("email_results_to"), field("email_results_to"));
        return QString();
    };
    QString record;
    if (const QString words = refused(record); !words.isEmpty()) {
        emit msg_display(words);
        return;
    }
    if (user_type_titles.size() <= 4)
        return;
    if (!ask(user_type_titles.value(type) + text("creating_a_template_warning")))
        return;
    // Made of the user as the station holds them once the answer is in.
    const auto made = std::make_shared<QString>();
    bw_asked_act::once_answered(
        {this, own_rights, &spec, bw_asked_act::ar_kept, [refused, made] { return refused(*made); },
         [this](const QString &words) { emit msg_display(words); },
         [this, key, made] {
             emit call_to_connection_signal(QStringLiteral("<cmd>db_settings_change</cmd><change_list><tag>") + key
                                                + QStringLiteral("</tag></change_list><change_data>")
                                                + bw_string::element(key, *made) + QStringLiteral("</change_data>"),
                                            create_time_out);
         }});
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
    // The e-mail tells the details the station holds.
    act_on_saved_user("individual_email_save_first", "individual_email_not_saved", &bw_page_users::email_details_of);
}

void bw_page_users::email_details_of(const QString &bwid)
{
    if (shown_user.get_string(QStringLiteral("bwid")) != bwid)
        return;
    // The request telling the user's details as the page shows them now;
    // empty, with what the user is told, when there is none to send.
    const auto request = [this, bwid](QString &told) {
        const char *const tags[] = {"user_email_address", "username", "password", "last_name", "first_name",
                                    "user_type"};
        const bw_string view = user_in_view(bwid);
        const auto looks_like_address = [](const QString &text) {
            return text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.'));
        };
        QString address = view.get_string(QStringLiteral("user_email_address"));
        if (!looks_like_address(address))
            address.clear();
        const QString username = view.get_string(QStringLiteral("username"));
        if (address.isEmpty() && looks_like_address(username))
            address = username;
        if (address.isEmpty()) {
            told = text("individual_email_fail");
            return QString();
        }
        const QString values[] = {address,
                                  username,
                                  view.get_string(QStringLiteral("password")),
                                  view.get_string(QStringLiteral("last_name")),
                                  view.get_string(QStringLiteral("first_name")),
                                  view.get_string(QStringLiteral("user_type"))};
        QString body;
        for (int i = 0; i < 6; ++i) {
            // A value holding a bracket could add elements of its own to the request.
            if (bw_page_rules::holds_angle_bracket(values[i])) {
                told = text("individual_email_refused");
                return QString();
            }
            body += bw_string::element(QLatin1String(tags[i]), values[i]);
        }
        return QStringLiteral("<cmd>email_user_details</cmd><user>") + body + QStringLiteral("</user>");
    };
    QString told;
    if (request(told).isEmpty()) {
        emit msg_display(told);
        return;
    }
    if (!ask(text("individual_email_check")))
        return;
    // Sent as the station holds the user once the answer is in, if it still
    // does and the gate still lets the details go.
    const auto message = std::make_shared<QString>();
    bw_asked_act::once_answered(
        {this, own_rights, &spec, bw_asked_act::ar_now,
         [this, bwid, request, message] {
             const bw_string stored = user_record(bwid);
             if (shown_user.get_string(QStringLiteral("bwid")) != bwid || stored.is_empty())
                 return bw_page_rules::refusal_words(spec, bw_page_rules::no_record);
             if (QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_send_details,
                                                           bw_page_rules::gd_user, stored);
                 !words.isEmpty())
                 return words;
             QString told;
             *message = request(told);
             return told;
         },
         [this](const QString &words) { emit msg_display(words); },
         [this, message] {
             emit call_to_connection_signal(*message, create_time_out);
             emit msg_display(text("individual_email_success"));
         }});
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

void bw_page_users::animate_change(QWidget *widget, int collapsed, int full, bool expand)
{
    if (!widget || !animation_group)
        return;
    auto *animation = new QPropertyAnimation(widget, "maximumHeight");
    animation->setDuration(600);
    const int end = full;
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

void bw_page_users::animate_form(const QList<QPointer<QWidget>> &form, bool expand)
{
    for (const QPointer<QWidget> &widget : form)
        if (widget)
            animate_change(widget, 1, qMax(1, widget->sizeHint().height()), expand);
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
    // An opened form rolled open to the height it had then; once open it
    // takes the room the card gives it, so its words are neither cut nor
    // wrapped into more lines than its row holds.
    for (const s_result_display &card : std::as_const(result_cards))
        for (const QList<QPointer<QWidget>> *panel : {&card.cancel_panel, &card.resurrect_panel, &card.amend_panel})
            for (const QPointer<QWidget> &widget : *panel)
                if (widget && !widget->isHidden())
                    widget->setMaximumHeight(QWIDGETSIZE_MAX);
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

