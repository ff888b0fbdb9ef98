// The account list and the course's linked-content list of the view tab:
// a tick adds its row's id to the field as edited, an untick takes it out.
#include "bw4editor/pages/content/bw_page_content.h"

namespace ck = bw_content_keys;

void bw_page_content::ic_account_id_slot(int row, int column)
{
    QTableWidget *list = individual_accounts_box.check_list;
    if (filling_widgets || !list)
        return;
    // A record's accounts are a database manager's or a super user's to
    // change, whatever the list lets through: the ticks go back as stored.
    if (user_type <= ut_learning_manager) {
        const bool shown = shown_record >= 0 && shown_record < content_list.size();
        filling_widgets = true;
        individual_accounts_box.set(ck::account_id,
                                    shown ? content_list.text(shown_record, bw_content_list::cf_account_id) : QString(),
                                    ck::account_run);
        individual_accounts_box.disable(true);
        filling_widgets = false;
        return;
    }
    if (column != 1 || shown_record < 0 || shown_record >= content_list.size())
        return;
    QString text = list_edit(ck::account_id, ck::account_run, list, row);
    const QString any = bw_string::element(ck::account_run, ck::any_account);
    if (bw_page_rules::holds_id(text, ck::account_run, ck::any_account)) {
        text = any;
        // The any-account row is found by its id, wherever the accounts'
        // order has put it.
        int any_row = -1;
        for (int r = 0; r < list->rowCount() && any_row < 0; ++r)
            if (const QTableWidgetItem *id = list->item(r, 0); id && id->text() == ck::any_account)
                any_row = r;
        filling_widgets = true;
        for (int r = 0; r < list->rowCount(); ++r)
            if (QTableWidgetItem *tick = list->item(r, 1))
                tick->setCheckState(r == any_row ? Qt::Checked : Qt::Unchecked);
        filling_widgets = false;
        if (row != any_row)
            emit msg_display(spec.get_string(QStringLiteral("any_org_exclusive_warning")));
    }
    individual_text_change(ck::account_id, text);
}

void bw_page_content::ic_course_content_slot(int row, int column)
{
    QTableWidget *list = individual_course_content_box.check_list;
    // While the page fills or clears the list, every row it touches signals:
    // walking the whole list for each would cost the square of its rows.
    if (filling_widgets || !list || column != 1 || shown_record < 0 || shown_record >= content_list.size())
        return;
    individual_text_change(ck::linked_content, list_edit(ck::linked_content, ck::content_run, list, row));
}
