// The user groups page's create tab: the checks of the new groups and their
// create command.
#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/widgets/bw_question.h"

namespace k = bw_user_groups_keys;

void bw_page_user_groups::create_user_groups_slot()
{
    const QString account = current_value(create_account_menu);
    if (account.isEmpty() && may_edit() && create_table) {
        emit msg_display(text(QStringLiteral("create_select_account_warning")));
        return;
    }
    // The new groups' account is the gate's to allow, whatever the menu holds.
    if (!bw_page_rules::is_id(account)
        || !begin_create(bw_string(bw_string::element(k::account_id, bw_string::element(k::account_element, account)))))
        return;
    QString body;
    bool failed = false;
    bool duplicate = false;
    QStringList names;
    for (int row = 0; row < create_table->rowCount(); ++row) {
        QString name = cell_text(create_table, row, 2);
        QString description = cell_text(create_table, row, 3);
        if (name.isEmpty() && description.isEmpty()) {
            clear_create_row(row, {2, 3});
            continue;
        }
        for (int column : {2, 3})
            if (!create_table->item(row, column))
                create_table->setItem(row, column, new QTableWidgetItem(QString()));
        QTableWidgetItem *name_cell = create_table->item(row, 2);
        QTableWidgetItem *description_cell = create_table->item(row, 3);
        if (name_refused(name_cell, name))
            failed = true;
        if (text_refused(description_cell, description))
            failed = true;
        name = bw_string::upper_first(name);
        description = bw_string::upper_first(description);
        name_cell->setText(name);
        description_cell->setText(description);
        // A name a stored group, a rename on its way or a creation on its
        // way holds is asked about.
        if (name.length() >= 2 && taken_names.taken(name, QString(), name_sources())) {
            if (!bw_page_rules::holds_angle_bracket(name)) {
                QString why = text(QStringLiteral("create_name_not_unique_warning"));
                if (const QString more = taken_words(name, QString()); !more.isEmpty())
                    why += QLatin1Char(' ') + more;
                mark(name_cell, Qt::yellow, why);
            }
            duplicate = true;
        }
        if (name.length() >= 2)
            names << name;
        body += QStringLiteral("<user_group>\n\t<name>") + name + QStringLiteral("</name>\n\t<description>") + description
                + QStringLiteral("</description>\n\t<account_id><a>") + account
                + QStringLiteral("</a></account_id>\n\t<status>1</status>\n</user_group>");
    }
    // Names already stored are asked about once no row is refused.
    if (!failed && duplicate) {
        emit msg_display(QString());
        const QPointer<bw_page_user_groups> page(this);
        if (bw_question::question(this, question_title(), text(QStringLiteral("create_problem_not_unique")),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes
            || !page)
            return;
        // The rights may have changed under the question: the gate is asked
        // again, as things stand once what came under it has been taken in.
        const bw_string owner(bw_string::element(k::account_id, bw_string::element(k::account_element, account)));
        bw_asked_act::once_answered(
            {this, own_rights, &spec, bw_asked_act::ar_kept,
             [this, owner] {
                 return bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_create, bw_page_rules::gd_user_group,
                                                  owner);
             },
             [this](const QString &words) { emit msg_display(words); },
             [this, body, names] {
                 finish_create(body, false, QStringLiteral("create_no_user_groups_warning"), k::new_groups_command,
                               names);
             }});
        return;
    }
    finish_create(body, failed, QStringLiteral("create_no_user_groups_warning"), k::new_groups_command, names);
}
