/*
 * Asks the user whether to fetch an earlier version of an exam, sends the request out as a signal,
 * and shows the version once the reply comes. Request and reply are separate calls with no shared
 * state between them but the editor's own, so the reply is matched against the exam and version on
 * display when it arrives.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include "bw4editor/widgets/bw_question.h"

namespace {
constexpr int download_timeout_ms = 80000;
}

void bw_edit::offer_download(bw_tree_item *item)
{
    if (!item)
        return;
    // Number and exam are copied before the question opens, so nothing after it reads the tree
    // item.
    const int number = item->number;
    const QString exam = content_id;
    if (bw_question::question(this, question_title(),
                              settings.get_string(QStringLiteral("previous_version.download_question")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString version_tag = bw_edit_keys::version + QString::number(number);
    // The first callback gives the words of a refusal, or an empty string when the download may go
    // ahead; the second sends the request.
    once_answered(
        bw_asked_act::ar_now,
        [this, exam, version_tag] {
            const QString why = exam_refusal(exam, false);
            if (!why.isEmpty())
                return why;
            return content_record.get_string(version_tag).isEmpty() ? refusal_words(bw_asked_act::no_record)
                                                                    : QString();
        },
        [this, number, version_tag] {
            const bw_string version(content_record.get_string(version_tag));
            emit call_to_connection_signal(
                QStringLiteral("<cmd>editor_content_download</cmd><version>") + QString::number(number)
                    + QStringLiteral("</version><client_db_path>") + data_path
                    + QStringLiteral("</client_db_path><ctnt_file>")
                    + version.get_string(bw_edit_keys::version_file) + QStringLiteral("</ctnt_file><cid>")
                    + content_id + QStringLiteral("</cid>"),
                download_timeout_ms);
            emit msg_display(settings.get_string(QStringLiteral("publish.download_requested")));
        });
}

void bw_edit::download_information(QString reply)
{
    const bw_string record(reply);
    // Another exam may have been opened since the request; its tree must not take this version.
    if (record.get_string(QStringLiteral("cid")) != content_id)
        return;
    emit msg_display(settings.get_string(QStringLiteral("publish.download_arrived")));
    const int number = int(record.get_int(QStringLiteral("version"), -2));
    const QString version_record = display_in_tree(number, nullptr);
    // The tree is updated in any case, but the screen changes only if this version is still the
    // one chosen.
    if (shown_version != number || version_record.isEmpty())
        return;
    old_version_shown = true;
    display_version_settings(version_record);
    hide_screens();
    if (tab_widget && settings_splitter)
        tab_widget->setCurrentIndex(tab_widget->indexOf(settings_splitter));
    enable_or_disable_edit_controls();
}
