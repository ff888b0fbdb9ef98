// The user groups page's view of one group, its change queue and the save.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include "bw4editor/pages/bw_record_bytes.h"

namespace k = bw_user_groups_keys;

bw_string bw_page_user_groups::current_record(const QString &bwid) const
{
    return bw_string(usergroups_table && !bwid.isEmpty() ? usergroups_table->get_record(bwid) : QString());
}

QString bw_page_user_groups::shown_id() const
{
    return shown_group_id;
}

QString bw_page_user_groups::row_id(const bw_widget &box, int row)
{
    const QTableWidgetItem *id = box.check_list ? box.check_list->item(row, 0) : nullptr;
    return id ? id->text() : QString();
}

qsizetype bw_page_user_groups::cached_group(const QString &bwid) const
{
    return group_list.index_of(bwid);
}

// The lists change by the row ticked alone: the group's other accounts and
// content, shown or not, stay as they are. Any account stands alone.
void bw_page_user_groups::ic_account_id_slot(int row, int column)
{
    if (filling || !individual_accounts_box.check_list || column != 1)
        return;
    const QString bwid = shown_id();
    const QString id = row_id(individual_accounts_box, row);
    const QTableWidgetItem *tick = individual_accounts_box.check_list->item(row, 1);
    if (bwid.isEmpty() || id.isEmpty() || !tick)
        return;
    const bool on = tick->checkState() != Qt::Unchecked;
    const bool any_shown = bw_page_rules::holds_id(shown_value(bwid, k::account_id), k::account_element, k::any_account);
    if (on && id == k::any_account) {
        if (queue_change(bwid, k::account_id, bw_string::element(k::account_element, k::any_account)))
            draw_field(bwid, k::account_id);
        return;
    }
    if (on && any_shown) {
        draw_field(bwid, k::account_id);
        emit msg_display(text(QStringLiteral("any_account_exclusive_warning")));
        return;
    }
    edit_list(bwid, k::account_id, id, on);
}

void bw_page_user_groups::ic_linked_content_slot(int row, int column)
{
    if (filling || !individual_linked_content_box.check_list || column != 1)
        return;
    const QTableWidgetItem *tick = individual_linked_content_box.check_list->item(row, 1);
    if (tick)
        edit_list(shown_id(), k::linked_content, row_id(individual_linked_content_box, row),
                  tick->checkState() != Qt::Unchecked);
}

QStringList bw_page_user_groups::drawn_tags() const
{
    return {k::name, k::description, k::status, k::account_id, k::linked_content};
}

QString bw_page_user_groups::list_element(const QString &tag) const
{
    if (tag == k::account_id)
        return k::account_element;
    if (tag == k::linked_content)
        return k::content_element;
    return QString();
}

// The page's copy: the cached group, which a notice changes only once the
// page has read it; the table has every notice's value already.
QString bw_page_user_groups::stored_value(const QString &bwid, const QString &tag) const
{
    if (const qsizetype group = cached_group(bwid); group >= 0) {
        if (tag == k::name)
            return group_list.text(group, bw_group_list::gf_name);
        if (tag == k::description)
            return group_list.text(group, bw_group_list::gf_description);
        if (tag == k::account_id)
            return group_list.text(group, bw_group_list::gf_account_id);
        if (tag == k::linked_content)
            return group_list.text(group, bw_group_list::gf_linked_content);
        if (tag == k::status)
            return group_list.status(group) == -2 ? QString() : QString::number(group_list.status(group));
    }
    return bw_page_frame::stored_value(bwid, tag);
}

QWidget *bw_page_user_groups::view_control(const QString &tag)
{
    if (tag == k::name)
        return individual_name.line_edit;
    if (tag == k::description)
        return individual_description.line_edit;
    if (tag == k::status)
        return individual_status.combo_box;
    if (tag == k::account_id)
        return individual_accounts_box.check_list;
    if (tag == k::linked_content)
        return individual_linked_content_box.check_list;
    return nullptr;
}

int bw_page_user_groups::found_column(const QString &tag) const
{
    if (tag == k::description)
        return col_description;
    if (tag == k::account_id)
        return col_account;
    return bw_page_frame::found_column(tag);
}

// What a found group's cell shows: the kept field, or its pending change laid over it.
QAnyStringView bw_page_user_groups::found_sort_key(int at, int column, QString &made) const
{
    using g = bw_group_list;
    const QUtf8StringView bwid = group_list.field(at, g::gf_bwid);
    const bool pending = changes_pending(bwid);
    const auto field = [&](g::e_field which, const QString &tag) -> QAnyStringView {
        if (!pending)
            return bw_record_bytes::sort_view(group_list.bytes(at, which), made);
        return made = shown_value(bwid.toString(), tag);
    };
    switch (column) {
    case col_bwid: return bw_record_bytes::sort_view(QByteArrayView(bwid), made);
    case col_name: return field(g::gf_name, k::name);
    case col_description: return field(g::gf_description, k::description);
    case col_account:
        // The accounts widened in `made`, which then takes their display.
        return made = pending ? account_display_of(shown_value(bwid.toString(), k::account_id))
                              : account_display_of(group_list.widened(at, g::gf_account_id, made));
    default: return {};
    }
}

// Every control of a group's field: its found row and, when open, the view.
void bw_page_user_groups::show_field(const QString &bwid, const QString &tag, const QString &value, bool open)
{
    if (tag == k::status) {
        if (open)
            individual_status.set(k::status, value);
    } else if (tag == k::name) {
        update_table(col_name, bwid, value);
        if (open)
            individual_name.set(k::name, value);
        // The heading is no field typed in: it follows every draw of the
        // group on view, the name being typed included.
        if (bwid == shown_id())
            show_title(value);
    } else if (tag == k::description) {
        update_table(col_description, bwid, value);
        if (open)
            individual_description.set(k::description, value);
    } else if (tag == k::account_id) {
        update_table(col_account, bwid, account_display_of(value));
        if (open) {
            fill_accounts_box();
            individual_accounts_box.set(k::account_id, value, k::account_element);
        }
    } else if (tag == k::linked_content) {
        if (open)
            individual_linked_content_box.set(k::linked_content, value, k::content_element);
    }
}

void bw_page_user_groups::display_individual(QString bwid)
{
    begin_display();
    shown_group_id = current_record(bwid).is_empty() ? QString() : bwid;

    apply_view_rights();
    tab_widget->setCurrentIndex(1);

    draw_record(bwid);
    filling = false;
}

// The rows open where the rights gate lets the group be changed.
void bw_page_user_groups::apply_view_rights()
{
    const bw_string shown = current_record(shown_group_id);
    const bool disabled = !field_open(shown, k::name);
    for (bw_widget &row : individual_rows)
        row.disable(disabled);
    if (!field_open(shown, k::account_id))
        individual_accounts_box.disable(true);
    individual_save_button->setEnabled(!disabled);
}

void bw_page_user_groups::display_next_group(bool)
{
    step_view(1);
}

void bw_page_user_groups::display_previous_group(bool)
{
    step_view(-1);
}

void bw_page_user_groups::commit_found_table()
{
    found_table->commit_editor();
}

// A name too short is refused, telling which group keeps its name.
void bw_page_user_groups::prune_queue()
{
    QStringList refused;
    for (int i = change_queue.size() - 1; i >= 0; --i) {
        s_change &entry = change_queue[i];
        if (entry.change_list.contains(bw_string::element(QStringLiteral("tag"), k::name))) {
            const QString name = entry.change_data.get_string(k::name);
            if (name.length() <= 1) {
                bw_change_queue::drop(entry, k::name);
                refused << entry.bwid;
                // The refused name may be empty: the group is named by the name it keeps.
                QString kept = entry.bwid;
                if (const qsizetype group = cached_group(entry.bwid); group >= 0)
                    kept = group_list.text(group, bw_group_list::gf_name);
                emit msg_display(text(QStringLiteral("name_length_warning")).replace(QStringLiteral("__name__"), kept));
            }
        }
        if (entry.change_list.isEmpty())
            change_queue.removeAt(i);
    }
    // The name refused is no longer shown either.
    for (const QString &bwid : std::as_const(refused))
        draw_field(bwid, k::name);
}
