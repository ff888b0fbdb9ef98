// The reports page's menus, filled from the local content table at log-on,
// and the report requests they send.
#include "bw4editor/pages/analysis/bw_page_analysis.h"

#include <algorithm>
#include <utility>

#include "bw4editor/pages/bw_record_bytes.h"
#include "bw4editor/widgets/bw_menu_model.h"
#include "bw4editor/widgets/bw_rights.h"

namespace k = bw_report_keys;

namespace {
const QString none_value = QStringLiteral("none");

}  // namespace

void bw_page_analysis::update_db_settings(QString settings, QString user, e_user_type type,
                                          bw_table *content_records)
{
    requests_blocked = true;
    db_settings.text = settings;
    user_record.text = user;
    user_type = type;
    content_table = content_records;
    if (own_rights)
        own_rights->page_log_on(this, type, user, settings);

    // The menus list the contents in the order of "name::bwid", compared in
    // its pieces: names and ids come from the records, never by cutting the
    // joined text, which a name holding "::" would cut in the wrong place.
    // Of each record only those are read, from its bytes; the two menus
    // share one list of them.
    bw_name_list contents;
    contents.append(none_value, page_spec.get_string(QStringLiteral("content_none_selected")));
    std::vector<int> order;
    if (content_table && content_table->max_records > 0) {
        const QString account = own_record().get_string(QStringLiteral("account_id"));
        const e_user_type drawn_type = own_type();
        enum { f_bwid, f_name, f_account_id, f_status, f_c_type, f_count };
        static const QByteArrayView keys[f_count] = {"bwid", "name", "account_id", "status", "c_type"};
        QByteArrayView bytes[f_count];
        QStringView fields[f_count];
        QString widened;
        bw_record_bytes::each(content_table, keys, bytes, f_count, [&] {
            if (bw_record_bytes::number(bytes[f_status], -2) < 1)
                return;
            const long long kind = bw_record_bytes::number(bytes[f_c_type], 0);
            if (kind < 1 || kind > 3)
                return;
            bw_record_bytes::views_of(bytes, fields, f_count, widened);
            if (drawn_type <= ut_learning_manager
                && !bw_page_rules::belongs_to_account(fields[f_account_id].toString(), account))
                return;
            order.push_back(int(contents.size()));
            contents.append(fields[f_bwid], fields[f_name]);
        });
    }
    static const QString middle = QStringLiteral("::");
    std::stable_sort(order.begin(), order.end(), [&contents](int a, int b) {
        return bw_page_rules::compare_joined({contents.name(a), middle, contents.id(a)},
                                             {contents.name(b), middle, contents.id(b)})
               < 0;
    });
    // The entry of none first, then the contents in their order.
    order.insert(order.begin(), 0);
    const bw_name_list entries = contents.picked(order);
    // Owned by the first menu; the second shows the same entries.
    QComboBox *shared_by[] = {results_browser.report_menu.data(), qa_browser.report_menu.data()};
    bw_menu_model *model = nullptr;
    for (QComboBox *menu : shared_by) {
        if (!menu)
            continue;
        if (!model)
            model = new bw_menu_model(entries, menu);
        menu->setModel(model);
    }
    const QString none_text = page_spec.get_string(QStringLiteral("content_none_selected"));

    const struct
    {
        QComboBox *menu;
        const char *first_key, *first_value, *second_key, *second_value;
    } named_reports[] = {
        {security_browser.report_menu, "cancellations_label", "Cancellations", "rapid_retakes_label", "Rapid_Retakes"},
        {database_browser.report_menu, "db_analysis_label", "Database_Analysis", "users_without_results_label",
         "Users_without_Results"},
    };
    for (const auto &named : named_reports) {
        if (!named.menu)
            continue;
        named.menu->clear();
        named.menu->addItem(none_text, none_value);
        named.menu->addItem(page_spec.get_string(QLatin1String(named.first_key)), QLatin1String(named.first_value));
        named.menu->addItem(page_spec.get_string(QLatin1String(named.second_key)), QLatin1String(named.second_value));
    }

    show_results_splitters(false);

    show_tab(qa_browser.scroll_area, may(e_report_right::question_analysis), QStringLiteral("qa_tab_label"));
    show_tab(security_browser.page, may(e_report_right::security), QStringLiteral("security_tab_label"));
    show_tab(database_browser.page, may(e_report_right::database), QStringLiteral("database_tab_label"));

    results_browser.show_list_buttons(may(e_report_right::individual_links));
    requests_blocked = false;
}

// A content renamed, added or closed shows in the menus at once.
void bw_page_analysis::update_data(QStringList data_types, QStringList)
{
    if (data_types.contains(QStringLiteral("content_records")))
        redraw_keeping_choices();
}

// The user moved to another account, or given another type, or the station's
// settings of who reads which report changed: the menus and tabs follow, as
// the next log-on would draw them.
void bw_page_analysis::own_rights_changed()
{
    redraw_keeping_choices();
}

// The choices and the reports shown stay as they are, but for a content the
// menu no longer offers: what was shown of it goes with it, and the user is
// told.
void bw_page_analysis::redraw_keeping_choices()
{
    if (requests_blocked || !content_table)
        return;
    const QList<QComboBox *> menus = {results_browser.report_menu, qa_browser.report_menu,
                                      security_browser.report_menu, database_browser.report_menu};
    QStringList chosen;
    for (QComboBox *menu : menus)
        chosen << (menu ? menu->currentData().toString() : QString());
    const bool panels_shown = results_browser.package_0_0.panel && !results_browser.package_0_0.panel->isHidden();
    update_db_settings(db_settings.text, user_record.text, user_type, content_table);
    requests_blocked = true;
    QList<QComboBox *> left;
    for (int i = 0; i < menus.size(); ++i) {
        if (!menus.at(i) || chosen.at(i).isEmpty())
            continue;
        const int at = menus.at(i)->findData(chosen.at(i));
        menus.at(i)->setCurrentIndex(qMax(0, at));
        if (at < 0 && chosen.at(i) != none_value)
            left << menus.at(i);
    }
    show_results_splitters(panels_shown);
    requests_blocked = false;
    // The report of a content that left the menu is drawn as the menu now
    // stands: none chosen.
    if (left.contains(results_browser.report_menu))
        results_report_select(0);
    if (left.contains(qa_browser.report_menu))
        qa_report_select(0);
    if (!left.isEmpty())
        emit msg_display(page_spec.get_string(QStringLiteral("report_content_gone")));
}

bw_string bw_page_analysis::own_record() const
{
    return own_rights ? own_rights->own() : user_record;
}

e_user_type bw_page_analysis::own_type() const
{
    return own_rights ? e_user_type(own_rights->type()) : user_type;
}

const bw_string &bw_page_analysis::settings() const
{
    return own_rights ? own_rights->asker().settings : db_settings;
}

// The rights are checked again where a request is made, not only by the tabs
// and buttons that show.
bool bw_page_analysis::may(e_report_right right) const
{
    switch (right) {
    case e_report_right::question_analysis:
        return own_type() >= settings().get_int(QStringLiteral("reports.show_question_analysis"), 0);
    case e_report_right::security:
        return own_type() >= settings().get_int(QStringLiteral("reports.show_security_reports"), 0);
    case e_report_right::database:
        return own_type() > ut_candidate
               && own_type() >= settings().get_int(QStringLiteral("reports.show_database_analysis"), 0);
    case e_report_right::individual_links:
        return own_type() >= settings().get_int(QStringLiteral("reports.show_individual_links"), 0);
    }
    return false;
}

void bw_page_analysis::show_tab(QWidget *tab, bool shown, const QString &title_key)
{
    if (!tab)
        return;
    const int at = indexOf(tab);
    if (shown && at < 0)
        addTab(tab, page_spec.get_string(title_key));
    else if (!shown && at >= 0)
        removeTab(at);
}

QString bw_page_analysis::selected_value(QComboBox *menu, int selection) const
{
    if (requests_blocked || !menu || selection < 0 || selection >= menu->count())
        return QString();
    const QVariant value = menu->itemData(selection);
    return value.isValid() ? value.toString() : QString();
}

void bw_page_analysis::results_report_select(int selection)
{
    const QString id = selected_value(results_browser.report_menu, selection);
    if (id.isEmpty())
        return;
    s_results_browser &rb = results_browser;
    rb.content_id = id;
    if (rb.analysed_line)
        rb.analysed_line->clear();
    if (rb.excluded_line)
        rb.excluded_line->clear();
    // The result sets' lists were the content shown before.
    for (int i = 0; i < s_results_browser::package_count; ++i)
        if (QLabel *status = rb.package(i)->status)
            status->clear();
    if (id == none_value) {
        rb.content_id.clear();
        if (rb.title)
            rb.title->clear();
    } else if (bw_page_rules::is_id(id)) {
        if (rb.title)
            rb.title->setText(page_spec.get_string(QStringLiteral("retrieving_report")));
        emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>results</folder><c_bwid>") + id
                                           + QStringLiteral("</c_bwid><suffix>_e</suffix><target>reports</target>"),
                                       request_time_out);
    } else {
        // An id of another form would change the request: nothing is asked for it.
        rb.content_id.clear();
        if (rb.title)
            rb.title->clear();
    }
    show_results_splitters(false);
}

void bw_page_analysis::qa_report_select(int selection)
{
    const QString id = selected_value(qa_browser.report_menu, selection);
    if (id.isEmpty() || !bw_rights::granted(may(e_report_right::question_analysis)))
        return;
    s_qa_browser &qb = qa_browser;
    for (QLabel *label : {qb.explanation.data(), qb.analysed_line.data(), qb.excluded_line.data()})
        if (label)
            label->clear();
    if (id != none_value && bw_page_rules::is_id(id)) {
        if (qb.title)
            qb.title->setText(page_spec.get_string(QStringLiteral("retrieving_report")));
        emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>questions</folder><c_bwid>")
                                           + id + QStringLiteral("</c_bwid><suffix>_e</suffix><target>reports</target>"),
                                       request_time_out);
    } else if (qb.title) {
        qb.title->clear();
    }
    for (const QPointer<QLabel> &label : std::as_const(qb.report_labels))
        if (label)
            label->hide();
}

void bw_page_analysis::security_report_select(int selection)
{
    const QString id = selected_value(security_browser.report_menu, selection);
    if (id.isEmpty() || !bw_rights::granted(may(e_report_right::security)))
        return;
    QTextEdit *view = security_browser.report_view;
    if (id == none_value || !bw_page_rules::is_id(id)) {
        if (view)
            view->clear();
        return;
    }
    if (view)
        view->setPlainText(page_spec.get_string(QStringLiteral("retrieving_report")));
    emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>security</folder><c_bwid>") + id
                                       + QStringLiteral("</c_bwid><target>reports</target>"),
                                   request_time_out);
}

void bw_page_analysis::database_report_select(int selection)
{
    const QString id = selected_value(database_browser.report_menu, selection);
    if (id.isEmpty() || !bw_rights::granted(may(e_report_right::database)))
        return;
    QTextEdit *view = database_browser.report_view;
    if (id == none_value || !bw_page_rules::is_id(id)) {
        if (view)
            view->clear();
        return;
    }
    if (view)
        view->setPlainText(page_spec.get_string(QStringLiteral("retrieving_report")));
    emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>db</folder><c_bwid>") + id
                                       + QStringLiteral("</c_bwid><no_account>1</no_account><target>reports</target>"),
                                   request_time_out);
}

void bw_page_analysis::individual_results(QString selection, int)
{
    // Only for the content the menu shows chosen: one it no longer offers has no lists to ask for.
    const QString &id = results_browser.content_id;
    const QComboBox *menu = results_browser.report_menu;
    if (requests_blocked || id.isEmpty() || !menu || menu->currentData().toString() != id
        || !bw_rights::granted(may(e_report_right::individual_links)))
        return;
    if (!bw_page_rules::is_id(id) || !bw_page_rules::is_id(selection))
        return;
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        const s_results_package &package = *results_browser.package(i);
        if (package.name == selection && package.status)
            package.status->setText(page_spec.get_string(QStringLiteral("retrieving_report")));
    }
    emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>results</folder><c_bwid>") + id
                                       + QStringLiteral("</c_bwid><suffix>_") + selection
                                       + QStringLiteral("</suffix><target>reports</target>"),
                                   request_time_out);
}
