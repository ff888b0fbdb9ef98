// The station's replies to the users page: the change and activity histories
// of the user on view, the feedback on new users, and the answers to an
// amendment, cancellation or resurrection of one result.
#include <QDateTime>

#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/pages/bw_page_text.h"
#include "bw4editor/pages/users/bw_page_users_replies.h"

void bw_page_users::data_available_slot(QString type, QString data)
{
    if (type == QLatin1String("change_history_data"))
        change_history_reply(data);
    else if (type == QLatin1String("user_activity_data"))
        user_activity_reply(data);
    else if (type == QLatin1String("new_users_feedback"))
        create_users_feedback(data);
    else if (type == QLatin1String("db_amend_result"))
        amend_result_reply(data);
    else if (type == QLatin1String("db_cancel_resurrect_result"))
        cancel_resurrect_result_reply(data);
    else if (type == QLatin1String("individual_results"))
        results_reply(data);
    else if (QString words; create_wait.ended_unanswered(type, data, spec, words)) {
        // Refused, or lost on its way: the rows are the user's again, as typed.
        taken_usernames.creation_ended();
        enable_create();
        emit msg_display(words);
    } else {
        save_answer->take_notice(type, data);
    }
}

void bw_page_users::change_history_reply(const QString &data)
{
    // Replies of this kind answer the other pages' history requests too.
    if (!bw_page_rules::holds_id(data, QStringLiteral("bwid"), shown_user.get_string(QStringLiteral("bwid"))))
        return;
    if (own_user.user_type == ut_super_user)
        individual_change_history.set(QStringLiteral("</change>"), data, QString(),
                                      bw_widget::history_show_user_ids);
    else
        individual_change_history.set(QStringLiteral("</change>"), data);
    if (individual_change_history.history_table)
        individual_change_history.history_table->setVisible(true);
}

void bw_page_users::user_activity_reply(const QString &data)
{
    if (own_user.user_type < ut_database_manager)
        return;
    if (!bw_page_rules::holds_id(data, QStringLiteral("bwid"), shown_user.get_string(QStringLiteral("bwid"))))
        return;
    bw_string activity(bw_string(data).get_string(QStringLiteral("ua_data")));
    activity.remove(QStringLiteral("bwid"));
    QString entries = activity.text;
    entries.replace(QStringLiteral("<e>"), QStringLiteral("<tag>"));
    entries.replace(QStringLiteral("-"), QStringLiteral("</tag><change_date>"));
    entries.replace(QStringLiteral("</e>"), QStringLiteral("</change_date></e>"));
    individual_change_history.set(QStringLiteral("</e>"), entries, text("individual_selected_user"));
    if (individual_change_history.history_table)
        individual_change_history.history_table->setVisible(true);
}

QString bw_page_users::person_name(const bw_string &person)
{
    return bw_page_text::person(person.get_string(QStringLiteral("in_first_name")),
                                person.get_string(QStringLiteral("in_last_name")),
                                person.get_string(QStringLiteral("in_username")));
}

QString bw_page_users::stamp_text(const QString &stamp) const
{
    const QDateTime time = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss"));
    return time.isValid() ? time.toString(date_format_long_day) : QString();
}

// What an amendment changed, as the card's rich label shows it: every value
// from the station is escaped before it goes into the markup.
QString bw_page_users::amendment_change_text(bool percent_changed, bool level_changed, const QString &percent_str,
                                             const QString &percent_str_manual, int pass_level,
                                             int pass_level_manual, const bw_string &content) const
{
    QString change;
    if (percent_changed)
        change += bw_string::filled(text("percentage_changed"),
                                    {{QStringLiteral("__percent__"), percent_str.toHtmlEscaped()},
                                     {QStringLiteral("__percent_manual__"), percent_str_manual.toHtmlEscaped()}});
    // A level without a name in its content (or no content cached) is told
    // by its number: a sentence is never built from empty names. A name is
    // the author's: one holding the sentence's own words stays as it is.
    if (level_changed)
        change += bw_string::filled(text("pass_level_changed"),
                                    {{QStringLiteral("__pass_level_manual__"),
                                      pass_level_name(content, pass_level_manual).toHtmlEscaped()},
                                     {QStringLiteral("__pass_level__"), pass_level_name(content, pass_level).toHtmlEscaped()}});
    return change;
}

// A card link is its card's index in decimal; anything else names no card.
int bw_page_users::card_at(const QString &link, qsizetype cards)
{
    bool ok = false;
    const int index = link.toInt(&ok);
    return ok && index >= 0 && index < cards ? index : -1;
}


void bw_page_users::results_reply(const QString &data)
{
    individual_results_reply(data);
}

void bw_page_users::amend_result_reply(const QString &data)
{
    apply_amend_reply(bw_string(data), result_records, result_cards);
}

void bw_page_users::cancel_resurrect_result_reply(const QString &data)
{
    apply_cancel_resurrect_reply(bw_string(data), result_records, result_cards);
}

void bw_page_users::individual_result_amend(QString link)
{
    amend_from_card(link, result_records, result_cards);
}

void bw_page_users::individual_result_view_button_slot(QString link)
{
    if (!block_edits && card_at(link, result_cards.size()) >= 0)
        emit msg_display(text("result_view_not_offered"));
}

void bw_page_users::individual_result_pdf_button_slot(QString link)
{
    if (!block_edits && card_at(link, result_cards.size()) >= 0)
        emit msg_display(text("result_pdf_not_offered"));
}
