// The station's reports as they come back: results summaries in the eight
// animated panels, result lists, question analyses by version, and the
// security and database reports.
#include "bw4editor/pages/analysis/bw_page_analysis.h"

#include <QAbstractAnimation>

#include "bw4editor/widgets/bw_station_html.h"

namespace k = bw_report_keys;

// The body goes in as it is, so it must already be HTML; plain page texts are escaped or set as
// plain text instead.
QString bw_page_analysis::html(const QString &body) const
{
    return page_spec.get_string(QStringLiteral("html_start")) + body + page_spec.get_string(QStringLiteral("html_end"));
}

// Routes a report reply to its place. The requests of this page carry the target "reports", so
// replies with another target drop out here; then the folder picks the tab, and within "results"
// the suffix tells a single set's list from the summary.
void bw_page_analysis::data_available_slot(QString type, QString data)
{
    if (type != QLatin1String("report_file"))
        return;
    const bw_string reply(data);
    if (reply.get_string(QStringLiteral("target")) != QLatin1String("reports"))
        return;
    const QString folder = reply.get_string(QStringLiteral("folder"));
    const bool found = reply.get_int(QStringLiteral("found"), 0) != 0;
    const QString not_found = page_spec.get_string(QStringLiteral("report_not_found"));

    if (folder == QLatin1String("results")) {
        const QString suffix = reply.get_string(QStringLiteral("suffix"));
        for (int i = 0; i < s_results_browser::package_count; ++i) {
            const s_results_package &package = *results_browser.package(i);
            // A list is asked for with an underscore and the set's key, and is matched in that
            // form. The summary is asked for with "_e", which has to match no set for
            // show_results_summary() to get it, so no set may use the key "e".
            if (suffix != QLatin1Char('_') + QLatin1String(k::result_sets[i].key))
                continue;
            if (package.status) {
                // The label reads its text as HTML, so the page's own message is escaped; the text
                // views further down take it through setPlainText() and need no escaping.
                if (found)
                    bw_station_html::set_text(package.status, html(reply.get_string(QStringLiteral("report"))));
                else
                    package.status->setText(not_found.toHtmlEscaped());
            }
            return;
        }
        show_results_summary(reply);
    } else if (folder == QLatin1String("questions")) {
        show_question_analysis(reply);
    } else if (folder == QLatin1String("security")) {
        // The security report is shown as it arrives, without the page's frame.
        if (QTextEdit *view = security_browser.report_view) {
            if (found)
                bw_station_html::set_html(view, reply.get_string(QStringLiteral("report")));
            else
                view->setPlainText(not_found);
        }
    } else if (folder == QLatin1String("db")) {
        if (QTextEdit *view = database_browser.report_view) {
            if (found)
                bw_station_html::set_html(view, html(reply.get_string(QStringLiteral("report"))));
            else
                view->setPlainText(not_found);
        }
    }
}

void bw_page_analysis::show_results_summary(const bw_string &reply)
{
    s_results_browser &rb = results_browser;
    // Removes the last report's animations first; left in the group, they would run again with the
    // new ones.
    if (animation_group) {
        animation_group->stop();
        animation_group->clear();
    }
    // Returning here leaves the panels as they are, hidden by results_report_select(), and with no
    // content id individual_results() asks for no lists.
    if (reply.get_int(QStringLiteral("found"), 0) == 0) {
        rb.content_id.clear();
        if (rb.title)
            rb.title->setText(page_spec.get_string(QStringLiteral("report_not_found")));
        if (rb.analysed_line)
            rb.analysed_line->clear();
        if (rb.excluded_line)
            rb.excluded_line->clear();
        return;
    }
    const QString style = page_spec.get_string(QStringLiteral("progress_bar_style_sheet"));
    if (rb.title)
        rb.title->setText(reply.get_string(QStringLiteral("name")));
    if (rb.analysed_line)
        rb.analysed_line->setText(page_spec.get_string(QStringLiteral("analysed_label")) + QLatin1Char(' ')
                                  + reply.get_string(QStringLiteral("analysed")));
    if (rb.excluded_line)
        rb.excluded_line->setText(page_spec.get_string(QStringLiteral("results_not_included")) + QLatin1Char(' ')
                                  + reply.get_string(QStringLiteral("results_not_included")));
    for (int i = 0; i < s_results_browser::package_count; ++i)
        if (results_builder && rb.package(i)->panel)
            results_builder->fill_results_package(*rb.package(i),
                                                  reply.get_string(QLatin1String(k::result_sets[i].reply_element)),
                                                  animation_group, style);
    // The panels appear only once they hold the new figures, and the animations start after that.
    // The group is kept when it stops because the next summary uses it again.
    show_results_splitters(true);
    if (animation_group)
        animation_group->start(QAbstractAnimation::KeepWhenStopped);
}

void bw_page_analysis::show_question_analysis(const bw_string &reply)
{
    s_qa_browser &qb = qa_browser;
    if (reply.get_int(QStringLiteral("found"), 0) == 0) {
        if (qb.title)
            qb.title->setText(page_spec.get_string(QStringLiteral("report_not_found")));
        for (QLabel *label : {qb.explanation.data(), qb.analysed_line.data(), qb.excluded_line.data()})
            if (label)
                label->clear();
        return;
    }
    if (qb.title)
        qb.title->setText(reply.get_string(QStringLiteral("name")));
    if (qb.explanation)
        qb.explanation->setText(reply.get_string(QStringLiteral("explanation")));
    if (qb.analysed_line)
        qb.analysed_line->setText(page_spec.get_string(QStringLiteral("analysed_label")) + QLatin1Char(' ')
                                  + reply.get_string(QStringLiteral("analysed")));
    if (qb.excluded_line)
        qb.excluded_line->setText(page_spec.get_string(QStringLiteral("results_not_included")) + QLatin1Char(' ')
                                  + reply.get_string(QStringLiteral("results_not_included")));

    // The reply counts versions from 0, the labels from 1: a current_version of 2 means label 3,
    // whose text is in version_2. A missing value gives label 1.
    const long long current = reply.get_int(QStringLiteral("current_version"), 0) + 1;
    bool walking = true;
    for (int i = 1; i <= s_qa_browser::version_labels && i < qb.report_labels.size(); ++i) {
        QLabel *label = qb.report_labels.at(i);
        // The first empty version ends the list. With texts in version_0 and version_1 only,
        // labels 1 and 2 are dealt with, label 3 ends the walk and the rest are hidden, so nothing
        // of a longer earlier report remains in them.
        if (!walking) {
            if (label)
                label->hide();
            continue;
        }
        const QString text = reply.get_string(QStringLiteral("version_") + QString::number(i - 1));
        if (text.isEmpty()) {
            if (label)
                label->hide();
            walking = false;
            continue;
        }
        // The current version is shown once, at the top: its own label is hidden and label 0 takes
        // the text, with the handle above it named after its number.
        if (i == current) {
            if (label)
                label->hide();
            if (qb.current_handle) {
                QString name = page_spec.get_string(QStringLiteral("qa_current_version"));
                name.replace(version_placeholder, QString::number(i));
                qb.current_handle->set_name(name);
            }
            if (QLabel *top = qb.report_labels.value(0)) {
                bw_station_html::set_text(top, html(text));
                top->show();
            }
        } else if (label) {
            bw_station_html::set_text(label, html(text));
            label->show();
        }
    }
}
