// The results tab: the report choice, the eight results panels and the
// question analysis by version; the report and history requests of the shown
// record, the station's report replies and the linked user groups window.
#include "bw4editor/pages/content/bw_page_content.h"
#include "bw4editor/pages/bw_page_text.h"
#include "bw4editor/widgets/bw_font.h"

#include <QAbstractAnimation>
#include <QHBoxLayout>
#include <QIcon>
#include <QPalette>
#include <QScrollArea>

#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_rights.h"
#include "bw4editor/widgets/bw_station_html.h"
#include "bw4editor/widgets/bw_tool_window.h"

namespace k = bw_content_page_keys;
namespace rk = bw_report_keys;

namespace {

// Shows the reports of the selected content record and asks the station for them.
// build_results_tab makes a stack whose pages stand in the order of the report choice: empty,
// results, question analysis. results_report_select turns to a page, clears it and sends the
// request; show_report_reply later fills the labels, finding the right ones by the reply's folder
// and suffix. Changes the page makes to the choice itself are done under filling_widgets, which
// keeps them from sending requests. The change history and the linked user groups start from the
// same shown record.
constexpr int header_height = 80;
constexpr int report_margin = 8;
// Stands in the version texts of spec and is replaced by a version number counted from 1.
const QString version_placeholder = QStringLiteral("__version_number__");
const QString retrieving_report = QStringLiteral("retrieving_report");
// Twenty seconds, passed along with the report requests.
constexpr int report_timeout_ms = 20000;

// A report's header: the analysed and not-included lines side by side.
QVBoxLayout *header_lines(QWidget *header, QPointer<QLabel> &analysed, QPointer<QLabel> &excluded)
{
    // The two labels go back through the QPointers, which turn null when a label is deleted; the
    // box is returned so that a caller can add more below the lines, as the question analysis does
    // with its explanation.
    auto *box = new QVBoxLayout(header);
    auto *lines = new QHBoxLayout();
    analysed = bw_page_text::plain_label(header);
    excluded = bw_page_text::plain_label(header);
    lines->addWidget(analysed, 0, Qt::AlignHCenter);
    lines->addWidget(excluded, 0, Qt::AlignHCenter);
    box->addLayout(lines);
    return box;
}

// A report written by the station in HTML: shown as such, selectable, and a
// link in it is never followed by itself.
void make_report_label(QLabel *label)
{
    // Set outright, not left to Qt's guess, so a report that begins like plain text is still read
    // as HTML. Plain text put in such a label has to be escaped first.
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    label->setWordWrap(true);
    // Text can be selected for copying by mouse or keyboard, but the flags for following links are
    // left out.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(report_margin, report_margin, report_margin, report_margin);
}

// A scroll area that shows its splitter at full width and scrolls it up and down.
QScrollArea *splitter_area(QWidget *parent, QPointer<bw_splitter> &splitter)
{
    auto *area = new QScrollArea(parent);
    splitter = new bw_splitter(area->viewport());
    splitter->setOrientation(Qt::Vertical);
    // The area takes ownership of the splitter here, so deleting the area deletes the splitter and
    // what is in it.
    area->setWidget(splitter);
    // Lets the splitter follow the viewport's width, which the word-wrapped reports need in order
    // to break their lines to fit.
    area->setWidgetResizable(true);
    // Kept on even when nothing needs scrolling, so the width doesn't jump and rewrap the text as
    // panels appear.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    area->setBackgroundRole(QPalette::Base);
    return area;
}

// A splitter's handle carries the index of the widget below it, so the widget must already be
// added. The result is null for a widget not in the splitter or a handle of another class, and
// callers check for it.
bw_splitter_handle *handle_above(QSplitter *splitter, QWidget *widget)
{
    return qobject_cast<bw_splitter_handle *>(splitter->handle(splitter->indexOf(widget)));
}

}  // namespace

// Builds the tab's widgets once and leaves them empty or hidden; texts arrive with the replies.
// Widgets go into the stack and the splitters in a fixed order that the other methods index by
// number.
void bw_page_content::build_results_tab()
{
    results_tab = new QWidget(this);
    auto *box = new QVBoxLayout(results_tab);
    results_title = new bw_name_label(results_tab);
    QFont font = results_title->font();
    font = bw_font::resized(font, 4);
    results_title->setFont(font);
    results_title->setAlignment(Qt::AlignHCenter);
    results_title->hide();  // shown with a record's name
    box->addWidget(results_title);

    // The entries' positions, not their data, choose the page: 0 is empty, 1 results, 2 question
    // analysis. A new entry needs its page at the same place in the stack.
    report_selector = new QComboBox(results_tab);
    report_selector->addItem(spec.get_string(QStringLiteral("results_none")), QStringLiteral("none"));
    report_selector->addItem(spec.get_string(QStringLiteral("results_summary")), QStringLiteral("results"));
    report_selector->addItem(spec.get_string(QStringLiteral("results_qa")), QStringLiteral("qa"));
    // Connected after the entries are added, because adding the first one changes the current
    // index from -1 to 0 and would run the slot before the stack exists.
    connect(report_selector, &QComboBox::currentIndexChanged, this, &bw_page_content::results_report_select);
    box->addWidget(report_selector);
    results_stack = new QStackedWidget(results_tab);
    box->addWidget(results_stack, 1);
    // Page 0, a bare widget shown when no report is chosen.
    results_stack->addWidget(new QWidget(results_stack));

    results_builder = new bw_results(this);
    results_stack->addWidget(splitter_area(results_stack, results_splitter));
    // The bars' animations live as long as the page, and go with it.
    results_animation = new QParallelAnimationGroup(this);

    s_results_browser &rb = results_browser;
    rb.header = new QWidget(results_splitter);
    rb.header->setMaximumHeight(header_height);
    header_lines(rb.header, rb.analysed_line, rb.excluded_line);
    results_splitter->addWidget(rb.header);
    const bw_string panel_labels = bw_results::panel_labels(spec);
    // Package i belongs to entry i of result_sets, which gives its name, handle text, colour and
    // reply element. The request and reply code rely on the same pairing.
    for (int i = 0; i < s_results_browser::package_count; ++i) {
        const rk::s_result_set &set = rk::result_sets[i];
        s_results_package &package = *rb.package(i);
        package.name = QLatin1String(set.key);
        results_builder->create_results_package(package, results_splitter, panel_labels);
        // A panel's list of results is the station's HTML.
        if (package.status)
            make_report_label(package.status);
        // A panel may come without a button or a status label, so both are checked before use.
        if (package.results_button)
            connect(package.results_button, &bw_push_button::click_signal, this, &bw_page_content::individual_results);
        results_splitter->addWidget(package.panel);
        // Asked for only after addWidget, as the panel has no handle before that.
        if (bw_splitter_handle *handle = handle_above(results_splitter, package.panel))
            handle->set_colour_and_name(spec.get_string(QLatin1String(set.handle_key)), QLatin1String(set.colour));
    }
    // Index 0 is the header, which can't be dragged shut.
    results_splitter->setCollapsible(0, false);

    s_qa_browser &qb = qa_browser;
    // Made with the page as parent for now; adding it to the stack at the end of this method moves
    // it there as page 2.
    qb.scroll_area = splitter_area(this, qa_splitter);
    qb.header = new QWidget(qa_splitter);
    qb.header->setMinimumHeight(header_height);
    qb.header->setMaximumHeight(header_height);
    QVBoxLayout *qa_box = header_lines(qb.header, qb.analysed_line, qb.excluded_line);
    qb.explanation = bw_page_text::plain_label(qb.header);
    qb.explanation->setWordWrap(true);
    qa_box->addWidget(qb.explanation);
    qa_splitter->addWidget(qb.header);

    // The label for the current version is first in report_labels, at index 0, so that label n
    // below belongs to version n. show_report_reply depends on this.
    auto *current = new QLabel(qa_splitter);
    make_report_label(current);
    // Hidden until a reply brings text, so no empty sections show between the handles.
    current->hide();
    qb.report_labels.append(current);
    qa_splitter->addWidget(current);
    qb.current_handle = handle_above(qa_splitter, current);
    if (qb.current_handle)
        qb.current_handle->set_colour_and_name(QStringLiteral("-"), QLatin1String(rk::current_version_colour));
    const QString version_name = spec.get_string(QStringLiteral("qa_version"));
    for (int n = 1; n <= s_qa_browser::version_labels; ++n) {
        auto *label = new QLabel(qa_splitter);
        make_report_label(label);
        label->hide();
        qb.report_labels.append(label);
        qa_splitter->addWidget(label);
        // The text is copied before the replacement, which keeps the placeholder for the next
        // version. The four colours repeat: version 5 takes index (5 - 1) % 4 = 0, the same as
        // version 1.
        if (bw_splitter_handle *handle = handle_above(qa_splitter, label))
            handle->set_colour_and_name(QString(version_name).replace(version_placeholder, QString::number(n)),
                                        QLatin1String(rk::version_colours[(n - 1) % 4]));
    }
    qa_splitter->setCollapsible(0, false);
    results_stack->addWidget(qb.scroll_area);
}

// Shows or hides the results panels together; the header above them stays, as it carries the
// retrieving and not-found texts.
void bw_page_content::show_results_splitters(bool show)
{
    for (int i = 0; i < s_results_browser::package_count; ++i)
        if (QWidget *panel = results_browser.package(i)->panel)
            panel->setVisible(show);
}

// The results tab starts again from its empty page, as when a record is
// first shown: the report choice too, so the two never disagree.
void bw_page_content::reset_results_view()
{
    // The choice is set back under filling_widgets, so its signal doesn't run the slot; the direct
    // call below then does the work exactly once, also when the choice was at 0 already. The flag
    // is put back to what it was, as a caller may have set it.
    if (report_selector && report_selector->currentIndex() != 0) {
        const bool was_filling = filling_widgets;
        filling_widgets = true;
        report_selector->setCurrentIndex(0);
        filling_widgets = was_filling;
    }
    // Does nothing when no record is shown; clear_results_view is the one that also works then.
    results_report_select(0);
}

// Puts the body between the start and end texts of spec as it is, without escaping, since it is
// HTML already.
QString bw_page_content::report_html(const QString &body) const
{
    return spec.get_string(QStringLiteral("html_start")) + body + spec.get_string(QStringLiteral("html_end"));
}

// The id of the shown record as it may stand in a request, or empty when no
// record is shown or its id could not stand between tags.
QString bw_page_content::shown_request_id() const
{
    // Covers both no selection, a negative index, and an index left over from a longer list.
    if (shown_record < 0 || shown_record >= content_list.size())
        return QString();
    const QString bwid = content_list.bwid(shown_record);
    return bw_page_rules::is_id(bwid) ? bwid : QString();
}

// The question analysis is offered from the settings' lowest user type up;
// a choice made some other way is held to the same rule.
bool bw_page_content::may_see_question_analysis() const
{
    // With the setting at 3, user types 3 and up may see it. A missing setting reads as 0, which
    // lets in every type from 0 up.
    return user_type >= database_settings.get_int(QStringLiteral("reports.show_question_analysis"), 0);
}

// The same comparison for the lists behind the panels' buttons, with a setting of its own, so one
// right can be given without the other.
bool bw_page_content::may_list_panel_results() const
{
    return user_type >= database_settings.get_int(QStringLiteral("reports.show_individual_links"), 0);
}

// Empties the tab without asking the station for anything. Unlike results_report_select it doesn't
// need a shown record, so it can be used when there is none.
void bw_page_content::clear_results_view()
{
    // Stopped before it is cleared, and clearing deletes the animations in the group; the group
    // itself stays for the next report.
    if (results_animation) {
        results_animation->stop();
        results_animation->clear();
    }
    show_results_splitters(false);
    // The members are QPointers, so data() gives the plain pointers the list needs, null where a
    // label is gone.
    for (QLabel *label : {results_browser.analysed_line.data(), results_browser.excluded_line.data(),
                          qa_browser.analysed_line.data(), qa_browser.excluded_line.data(),
                          qa_browser.explanation.data()})
        if (label)
            label->clear();
    for (QLabel *label : std::as_const(qa_browser.report_labels))
        if (label)
            label->hide();
    // The choice goes to 0 without running its slot, and the stack is turned to page 0 by hand to
    // match.
    const bool was_filling = filling_widgets;
    filling_widgets = true;
    if (report_selector)
        report_selector->setCurrentIndex(0);
    filling_widgets = was_filling;
    if (results_stack)
        results_stack->setCurrentIndex(0);
}

// Turns to the chosen page, wipes what the last report left and sends the request for the new one.
// The reply comes later through show_report_reply, so until then the page shows the retrieving
// text.
void bw_page_content::results_report_select(int index)
{
    if (filling_widgets || !results_stack || index < 0 || index >= results_stack->count()
        || shown_record < 0 || shown_record >= content_list.size() || (index == 2 && !may_see_question_analysis()))
        return;
    results_stack->setCurrentIndex(index);
    // Panels still hold the last report's figures, so they stay hidden until a reply has filled
    // them again.
    show_results_splitters(false);
    s_results_browser &rb = results_browser;
    if (rb.excluded_line)
        rb.excluded_line->clear();
    const QString id = shown_request_id();
    if (index == 0) {
        if (rb.analysed_line)
            rb.analysed_line->clear();
    } else if (index == 1) {
        if (rb.analysed_line)
            rb.analysed_line->setText(spec.get_string(retrieving_report));
        // An empty id means that nothing may be sent. The request names the folder that
        // show_report_reply later uses to tell a results reply from a question analysis.
        if (!id.isEmpty())
            emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>results</folder><c_bwid>") + id
                                               + QStringLiteral("</c_bwid><suffix>_e</suffix><target>content</target>"),
                                           report_timeout_ms);
    } else if (index == 2) {
        s_qa_browser &qb = qa_browser;
        for (QLabel *label : {qb.analysed_line.data(), qb.excluded_line.data()})
            if (label)
                label->clear();
        if (qb.explanation)
            qb.explanation->setText(spec.get_string(retrieving_report));
        // Hides all the versions, the current one at index 0 included, so an analysis of another
        // record isn't left on view while this one is fetched.
        for (QLabel *label : std::as_const(qb.report_labels))
            if (label)
                label->hide();
        if (!id.isEmpty())
            emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>questions</folder><c_bwid>")
                                               + id + QStringLiteral("</c_bwid><suffix>_e</suffix><target>content</target>"),
                                           report_timeout_ms);
    }
}

// Asks for the list behind one panel's button. The panel's name arrives as text from the signal
// and is matched against result_sets before it is put in a request; the number that comes with it
// isn't used.
void bw_page_content::individual_results(QString selection, int)
{
    // The buttons are hidden from others; the right holds here too.
    if (filling_widgets || !bw_rights::granted(may_list_panel_results()))
        return;
    const QString id = shown_request_id();
    if (id.isEmpty())
        return;
    // Only the eight panels' names go into the request.
    s_results_package *panel = nullptr;
    for (int i = 0; i < s_results_browser::package_count; ++i)
        if (selection == QLatin1String(rk::result_sets[i].key))
            panel = results_browser.package(i);
    if (!panel)
        return;
    // Escaped because this label reads its text as HTML, while the header lines are plain labels
    // and take the same text as it is.
    if (panel->status)
        panel->status->setText(spec.get_string(retrieving_report).toHtmlEscaped());
    // The suffix is an underscore and the panel's key, the same form that show_report_reply
    // compares to find the panel.
    emit call_to_connection_signal(QStringLiteral("<cmd>report_request</cmd><folder>results</folder><c_bwid>") + id
                                       + QStringLiteral("</c_bwid><suffix>_") + selection
                                       + QStringLiteral("</suffix><target>content</target>"),
                                   report_timeout_ms);
}

// Sorts a reply by folder, then fills either one panel's list, the whole results page or the
// question analysis. It doesn't turn the stack, so a late reply fills its page without taking the
// user there.
void bw_page_content::show_report_reply(const bw_string &reply)
{
    // Replies meant for another page are left alone.
    if (reply.get_string(QStringLiteral("target")) != QLatin1String("content"))
        return;
    const QString folder = reply.get_string(QStringLiteral("folder"));
    // A reply without this element counts as not found.
    const bool found = reply.get_int(QStringLiteral("found"), 0) != 0;
    const QString not_found = spec.get_string(QStringLiteral("report_not_found"));
    const QString analysed = spec.get_string(QStringLiteral("analysed_label")) + QLatin1Char(' ')
                             + reply.get_string(QStringLiteral("analysed"));
    const QString excluded = spec.get_string(QStringLiteral("results_not_included")) + QLatin1Char(' ')
                             + reply.get_string(QStringLiteral("results_not_included"));

    if (folder == QLatin1String("results")) {
        s_results_browser &rb = results_browser;
        const QString suffix = reply.get_string(QStringLiteral("suffix"));
        // A suffix that names a panel brings that panel's list only: it is filled and the method
        // returns, leaving the bars, the header and the other panels as they are. Any other suffix
        // goes on to the full report below.
        for (int i = 0; i < s_results_browser::package_count; ++i) {
            if (suffix != QLatin1Char('_') + QLatin1String(rk::result_sets[i].key))
                continue;
            if (QLabel *status = rb.package(i)->status)
                bw_station_html::set_text(status, found ? report_html(reply.get_string(QStringLiteral("report")))
                                                        : not_found.toHtmlEscaped());
            return;
        }
        // The last report's animations are removed before fill_results_package is handed the
        // group, or they would run again along with the new ones.
        if (results_animation) {
            results_animation->stop();
            results_animation->clear();
        }
        // The panels were hidden when the report was chosen, so the message in the header is
        // enough.
        if (!found) {
            if (rb.analysed_line)
                rb.analysed_line->setText(not_found);
            if (rb.excluded_line)
                rb.excluded_line->clear();
            return;
        }
        if (rb.analysed_line)
            rb.analysed_line->setText(analysed);
        if (rb.excluded_line)
            rb.excluded_line->setText(excluded);
        const QString style = spec.get_string(QStringLiteral("progress_bar_style_sheet"));
        for (int i = 0; i < s_results_browser::package_count; ++i)
            if (results_builder && rb.package(i)->panel)
                results_builder->fill_results_package(*rb.package(i),
                                                      reply.get_string(QLatin1String(rk::result_sets[i].reply_element)),
                                                      results_animation, style);
        // Shown only after all have been filled, so no panel appears with old figures.
        show_results_splitters(true);
        // The group is a member used for every full report, so it must not delete itself when it
        // ends.
        if (results_animation)
            results_animation->start(QAbstractAnimation::KeepWhenStopped);
    } else if (folder == QLatin1String("questions")) {
        s_qa_browser &qb = qa_browser;
        if (!found) {
            if (qb.explanation)
                qb.explanation->setText(not_found);
            for (QLabel *label : {qb.analysed_line.data(), qb.excluded_line.data()})
                if (label)
                    label->clear();
            return;
        }
        if (qb.explanation)
            qb.explanation->setText(reply.get_string(QStringLiteral("explanation")));
        if (qb.analysed_line)
            qb.analysed_line->setText(analysed);
        if (qb.excluded_line)
            qb.excluded_line->setText(excluded);
        // The station counts versions from 0, as in version_0, while labels and the numbers shown
        // count from 1.
        const long long current = reply.get_int(QStringLiteral("current_version"), 0);
        bool ended = false;
        // Label n takes the element version_(n - 1), so version_0 goes to label 1. The loop also
        // stops at the end of report_labels, should there be fewer labels than expected.
        for (int n = 1; n <= s_qa_browser::version_labels && n < qb.report_labels.size(); ++n) {
            QLabel *label = qb.report_labels.at(n);
            const QString text =
                ended ? QString() : reply.get_string(QStringLiteral("version_") + QString::number(n - 1));
            // The first empty version ends the list: later ones are treated as empty too, and
            // their labels are hidden in case an earlier reply had filled them.
            if (text.isEmpty()) {
                ended = true;
                if (label)
                    label->hide();
            } else if (n == current + 1) {
                // The current version is shown at the top and not in its numbered place. With
                // current_version 2, the text of version_2 comes up at n = 3, label 3 is hidden,
                // and label 0 shows the text under a handle that names version 3.
                if (label)
                    label->hide();
                if (qb.current_handle)
                    qb.current_handle->set_name(spec.get_string(QStringLiteral("qa_current_version"))
                                                    .replace(version_placeholder, QString::number(current + 1)));
                if (QLabel *top = qb.report_labels.value(0)) {
                    bw_station_html::set_text(top, report_html(text));
                    top->show();
                }
            } else if (label) {
                bw_station_html::set_text(label, report_html(text));
                label->show();
            }
        }
    }
}

// Asks for the shown record's change history. Without a selection the user is told so; without the
// right, or with an id that can't go in a request, it returns quietly.
void bw_page_content::show_change_history_slot()
{
    if (shown_record < 0 || shown_record >= content_list.size()) {
        emit msg_display(spec.get_string(QStringLiteral("no_selected_content_warning")));
        return;
    }
    // The button is hidden from others; the right holds here too.
    if (!may_view_change_history())
        return;
    const QString id = shown_request_id();
    if (id.isEmpty())
        return;
    // The waiting message is written as a change entry with the message in the user name's place,
    // so it goes through the same form as a real entry. It is set before the request is sent, so
    // it can't overwrite the answer.
    individual_change_history.set(k::history_entry_end,
                                  QStringLiteral("<change><in_username>")
                                      + spec.get_string(QStringLiteral("individual_change_waiting_message"))
                                      + QStringLiteral("</in_username></change>"));
    if (individual_change_history.history_table)
        individual_change_history.history_table->show();
    emit call_to_connection_signal(QStringLiteral("<cmd>send_change_history</cmd><type>content</type><bwid>") + id
                                       + QStringLiteral("</bwid>"),
                                   k::history_timeout_ms);
}

// Asks the shared page rules on each call, with the asker as it is now, and keeps no answer of its
// own.
bool bw_page_content::may_view_change_history() const
{
    return bw_page_rules::sees_change_history(asker());
}

// The window is made at the first request and used again afterwards, but its list is filled at
// each call to suit the record now shown.
void bw_page_content::show_linked_user_groups_slot()
{
    if (shown_record < 0 || shown_record >= content_list.size()) {
        emit msg_display(spec.get_string(QStringLiteral("no_selected_content_warning")));
        return;
    }
    if (!linked_user_groups_list) {
        // Has no parent, which makes it a window of its own; the page therefore has to see to its
        // deletion itself.
        linked_user_groups_list = new QListWidget(nullptr);
        linked_user_groups_list->setWindowIcon(
            QIcon(bw_string::program_folder() + QStringLiteral("/resources/owl_icon_t.png")));
        bw_tool_window::place_over_dock(linked_user_groups_list, this);
        // Closing only hides it; it goes with the page.
        QListWidget *list = linked_user_groups_list;
        // The list is also the connection's context: were it deleted first, Qt would drop the
        // connection, so the page's end can't delete it a second time.
        connect(this, &QObject::destroyed, list, [list] { delete list; });
    }
    fill_linked_user_groups();
    linked_user_groups_list->show();
}

void bw_page_content::fill_linked_user_groups()
{
    // Also returns when the window was never opened, so it can be called at a change of record
    // without making one.
    if (!linked_user_groups_list || shown_record < 0 || shown_record >= content_list.size())
        return;
    // Emptied first, or the groups of the record shown before would stay in the list.
    linked_user_groups_list->clear();
    const s_content_record_details record = content_list.at(shown_record);
    // The record's name is in the title because the window stands apart from the page and can stay
    // open beside it.
    linked_user_groups_list->setWindowTitle(spec.get_string(QStringLiteral("individual_sug_title")) + QLatin1Char(' ')
                                            + record.name);
    // By whole ids, so "c-1" is not found in "c-10".
    for (const s_usergroup_details &group : std::as_const(usergroups))
        if (bw_page_rules::holds_id(group.linked_content, ck::content_run, record.bwid))
            linked_user_groups_list->addItem(group.name);
}
