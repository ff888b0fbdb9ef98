// The page's frame: the editor's requests relayed, tab changes, the save
// buttons, the upload progress, and the return to the logged-off state.
#include "bw4editor/pages/content/bw_page_content.h"

#include <QApplication>
#include <QTreeWidget>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "bw4editor/widgets/bw_tree_item.h"

QString bw_page_content::question_title() const
{
    return bw_question::title(spec.get_string(QStringLiteral("application_title")), title_suffix);
}

// A tagged-text message has no escaping: a typed "<" or ">" could close the
// field and open another, so such a text is refused and the user told. A field
// being typed in, or a table whose cell editor has closed, shows the refusal
// beside it, taking no keystrokes; without a field, the message window tells.
bool bw_page_content::refuse_markup(const QString &text, const QString &field_key, QWidget *field)
{
    const QString message = spec.get_string(QStringLiteral("markup_refused_warning")) + QLatin1Char(' ')
                            + spec.get_string(field_key);
    if (field)
        return bw_refusal::check(field, text, message);
    if (!bw_refusal::holds_angle_bracket(text))
        return false;
    emit msg_display(message);
    return true;
}

// The shown record's name over the view, access and results tabs; no empty
// title stands while none is shown.
void bw_page_content::set_titles(const QString &name)
{
    for (QLabel *title : {shown_record_title, access_record_title, results_title.data()}) {
        if (!title)
            continue;
        title->setText(name);
        title->setVisible(!name.isEmpty());
    }
}

void bw_page_content::call_to_connection_slot(QString message, int timeout)
{
    emit call_to_connection_signal(message, timeout);
}

QString bw_page_content::get_widget_name(const QString &prefix) const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QString();
    QWidget *widget = focus;
    for (int looked = 0; looked < 3 && widget; ++looked, widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (prefix.isEmpty()) {
            if (!name.isEmpty() || looked == 2)
                return name;
        } else if (name.startsWith(prefix)) {
            return name;
        }
    }
    return QString();
}

void bw_page_content::upload_update(int value)
{
    if (!editor)
        return;
    s_build &build = editor->build_state;
    if (value >= 0) {
        if (build.upload_handed_on && build.progress_dialog)
            build.progress_dialog->setValue(value);
        return;
    }
    // The upload ended before the station had all of it: the editor is free
    // for the next publication. One kept goes again after the next log-on
    // (the connection says so); otherwise the author publishes again.
    const bool waited = build.upload_handed_on || !build.pending_settings_message.isEmpty();
    if (build.upload_handed_on && build.progress_dialog) {
        build.progress_dialog->close();
        build.progress_dialog->deleteLater();
        build.progress_dialog = nullptr;
    }
    build.upload_handed_on = false;
    if (value == bw_upload_end::held)
        return;
    build.pending_settings_message.clear();
    if (waited)
        emit msg_display(spec.get_string(value == bw_upload_end::busy ? bw_edit_keys::publish_busy_warning
                                                                     : bw_edit_keys::publish_stopped_warning));
}

int bw_page_content::get_tree_selection_type() const
{
    if (!editor || !editor->tree)
        return 0;
    int result = 0;
    const QList<QTreeWidgetItem *> selected = editor->tree->selectedItems();
    for (QTreeWidgetItem *item : selected) {
        auto *tree_item = dynamic_cast<bw_tree_item *>(item);
        if (!tree_item)
            continue;
        const int kind = tree_item->kind;
        if (kind == 4 || kind == 5)
            return kind;
        if (kind == 1)
            result = 1;
        else if (kind == 2 && result != 1)
            result = 2;
    }
    return result;
}

void bw_page_content::content_tab_changed(int new_tab)
{
    if (new_tab > 0)
        last_content_tab = new_tab;
    check_for_save(true);
    hide_history_and_user_groups();
}

void bw_page_content::hide_history_and_user_groups()
{
    if (QTableWidget *history = individual_change_history.history_table) {
        history->clearContents();
        history->setRowCount(0);
        history->hide();
    }
    if (linked_user_groups_list) {
        linked_user_groups_list->clear();
        linked_user_groups_list->hide();
    }
}

void bw_page_content::save_button_slot()
{
    check_for_save(false);
}

void bw_page_content::clear()
{
    database_settings = bw_string();
    user_record = bw_string();
    shown_record = -1;
    user_type = ut_guest;
    read_only = true;
    create_wait.end();
    taken_names.clear();
    name_on_its_way.clear();
    ticks.clear();
    save_answer->clear();
    conflicts.clear();
    filling_widgets = true;
    select_all_state = 0;
    found_indexes.clear();
    find_max_level = 1;
    individual_max_level = 3;
    adjust_find_display();
    individual_hide_show();
    individual_access_hide_show();
    remove_all_cell_widgets();
    if (found_content_table) {
        bw_refusal::clear(found_content_table);
        found_content_model->set_rows({}, {}, 0, {});
    }
    hide_history_and_user_groups();
    for (bw_widget *row : {&find_name, &find_description, &find_account, &find_availability, &find_status,
                           &find_any_text})
        row->clear();
    found_number_label->setText(spec.get_string(QStringLiteral("found_number_label")) + QStringLiteral(" 0"));
    global_edit_what_to_change.clear();
    if (global_edit_range.combo_box && global_edit_range.combo_box->count() > 0)
        global_edit_range.combo_box->setCurrentIndex(0);
    global_edit_change_button.clear();
    content_records_table = nullptr;
    for (bw_widget *borrow : borrow_rows())
        if (borrow->combo_box)
            borrow->combo_box->clear();
    change_queue.clear();
    // A reply or record of a creation of the last log-on finds nothing now.
    awaited_new_content.clear();
    new_content_reply_waiting.clear();
    new_content_find_waiting.clear();
    clear_results_view();
    set_titles(QString());
    if (editor && editor->tree)
        editor->tree->set_heading(spec.get_string(QStringLiteral("scns_versions_and_screens.column_label")));
    for (QPushButton *button : {previous_button, next_button, access_previous_button, access_next_button})
        button->setEnabled(false);
    for (bw_widget &row : individual_rows) {
        row.clear();
        row.disable(true);
    }
    if (QTableWidget *list = individual_accounts_box.check_list) {
        list->clearContents();
        list->setRowCount(0);
    }
    if (individual_valid_for_type.combo_box)
        individual_valid_for_type.combo_box->clear();
    if (content_tabs) {
        content_tabs->setCurrentIndex(0);
        for (int tab = 1; tab < content_tabs->count(); ++tab)
            content_tabs->setTabEnabled(tab, false);
    }
    if (editor) {
        // The pages go back to their logged-off state when the connection is
        // lost, logged off or changed: an upload still waiting to complete
        // has gone with it, and its settings must never go later.
        if (!editor->build_state.pending_settings_message.isEmpty()) {
            editor->build_state.pending_settings_message.clear();
            emit msg_display(spec.get_string(bw_edit_keys::publish_stopped_warning));
        }
        editor->clear(true);
    }
}

QString bw_page_content::help_topic() const
{
    namespace k = bw_content_page_keys;
    switch (content_tabs ? content_tabs->currentIndex() : k::find_tab) {
    case k::view_tab_index:
        return QStringLiteral("content_details");
    case k::access_tab_index:
        return QStringLiteral("content_access");
    case k::screens_tab_index:
        return editor ? editor->help_topic() : QStringLiteral("content_screens");
    case k::results_tab_index:
        return QStringLiteral("content_results");
    default:
        return objectName();
    }
}
