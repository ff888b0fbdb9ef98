// Attempts in progress and paused on the home page: their displays, the detail
// row, force pause and force finish, and the users page's question for a
// user's live exam.
#include "bw4editor/pages/me/bw_page_me.h"

#include <QDate>
#include <QDateTime>
#include <QTimer>

#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_rights.h"
#include "bw4editor/widgets/bw_caption.h"

namespace {
// Turns the station's records of attempts into widgets, and clicks on those widgets into force
// requests. create_results_display makes a display and update_results_display refills it from a
// newer record; display_result_bar lays it over two grid rows, and expand_contract_result opens or
// closes the second. Whether the start time label is hidden is the one mark of a contracted
// display, and the button rules read it too. force_request finds the attempt through live_results
// and paused_results, asks the user, and looks it up again before the command goes out.
const int progress_bar_height = 17;
// Year to second run together without separators. The first eight digits are the day, which
// get_relative_date relies on when it compares beginnings.
const QString stamp_form = QStringLiteral("yyyyMMddhhmmss");


// The entry of a list by a station's index; outside the list, the first
// entry, and with an empty list nothing.
QString entry_of(const QStringList &list, qint64 index)
{
    // With three entries, an index of 7 or -1 ends up at entry 0.
    if (index < 0 || index >= list.size())
        index = 0;
    // value() gives an empty string for an empty list, where at() must not be called.
    return list.value(int(index));
}
}  // namespace

// The display holds guarded pointers, so copies of it share the same widgets. The panel widget may
// be null: the pause and finish buttons are then left out, and display_result_bar makes them once
// there is a panel.
bw_result_display bw_page_me::create_results_display(bw_string data, QPointer<QWidget> panel_widget, bool live)
{
    bw_result_display display;
    display.record = data;
    display.bwid = data.get_string(QStringLiteral("bwid"));
    display.ruid = data.get_string(QStringLiteral("ruid"));
    display.user_button = new bw_tool_button(bw_caption::plain(data.get_string(QStringLiteral("udn"))), panel_widget, QString(), 0, 0,
                                             display.bwid, 0);
    display.user_button->show_as_name();
    // A click on the name opens the attempt's details: it is drawn as the
    // button it is, not as a name in a list.
    display.user_button->setAutoRaise(false);
    display.user_button->setToolTip(plain_tip(data.get_string(QStringLiteral("account_name"))));
    // The slot finds the attempt again by the bwid given to the button, not by a pointer to the
    // display, so the lists may change between clicks.
    connect(display.user_button, &bw_tool_button::click_signal, this, &bw_page_me::expand_contract_result);
    display.logged_in_label = new QLabel;
    display.progress_bar = new QProgressBar;
    display.progress_bar->setRange(0, result_progress_range);
    display.progress_bar->setFormat(QStringLiteral("%p% ") + page_spec.get_string(QStringLiteral("complete"))
                                    + QStringLiteral("      "));
    display.progress_bar->setValue(0);
    display.progress_bar->setMaximumHeight(progress_bar_height);
    display.progress_bar->setStyleSheet(page_spec.get_string(QStringLiteral("progress_bar_style_sheet")));
    display.exam_label = name_label();
    display.last_contact_label = name_label();
    display.started_label = name_label();
    display.started_label->setText(
        page_spec.get_string(QStringLiteral("started")) + QLatin1Char(' ')
        + QDateTime::fromString(data.get_string(QStringLiteral("start_time")), stamp_form)
              .toString(date_format_long_no_day));
    // Hidden from the start, which marks the display as contracted; without a parent yet, it would
    // also open as a window of its own if shown.
    display.started_label->hide();
    // Lower types get no percentage label, so every use of it is tested for null. refresh_results
    // adds the label later if the own type has reached 4 by then.
    if (own_type() > 3) {
        display.percent_label = name_label();
        display.percent_label->hide();
    }
    // Comes after the ids are set, because the button maker does nothing for a display without a
    // bwid.
    if (panel_widget)
        create_pause_and_finish_buttons(display, panel_widget, data);
    update_results_display(display, data, live);
    return display;
}

// Refills whichever widgets still exist and replaces the stored record, which later force requests
// and refreshes read. Returns the exam status as a usable list index, not always the number the
// station sent.
int bw_page_me::update_results_display(bw_result_display &display, bw_string data, bool live)
{
    display.record = data;
    qint64 status = data.get_int(QStringLiteral("exam_status"));
    // With five entries in the list, a status of 5 or -1 becomes 0.
    if (status < 0 || status >= exam_status_list.size())
        status = 0;
    if (display.exam_label)
        display.exam_label->setText(data.get_string(QStringLiteral("exam_name")) + QStringLiteral(": ")
                                    + entry_of(exam_status_list, status));
    const qint64 logged_in = data.get_int(QStringLiteral("logged_in"));
    // Only a live attempt can count as logged off; a paused one keeps its normal colour whatever
    // its logged_in value.
    const bool off = live && logged_in != 1;
    if (display.logged_in_label) {
        display.logged_in_label->clear();
        const QString entry = entry_of(logged_on_list, logged_in);
        display.logged_in_label->setText(off ? QStringLiteral("<p style=\"color:") + QLatin1String(logged_off_colour)
                                                   + QStringLiteral("\">") + entry + QStringLiteral("</p>")
                                             : entry);
    }
    if (display.user_button) {
        display.user_button->setText(bw_caption::plain(display.record.get_string(QStringLiteral("udn"))));
        // Black is set explicitly so that the name loses the logged-off colour once the candidate
        // is back.
        display.user_button->set_colour(off ? QLatin1String(logged_off_colour) : QStringLiteral("black"));
    }
    if (display.last_contact_label)
        display.last_contact_label->setText(page_spec.get_string(QStringLiteral("last_contact")) + QLatin1Char(' ')
                                            + get_relative_date(data.get_string(QStringLiteral("last_contact"))));
    if (display.progress_bar) {
        QString progress = data.get_string(QStringLiteral("progress"));
        // Dropping the point along with blanks and percent sign leaves a whole number: "12.34 %"
        // becomes 1234, which the bar measures against result_progress_range.
        progress.remove(QLatin1Char(' ')).remove(QLatin1Char('%')).remove(QLatin1Char('.'));
        bool ok = false;
        const qint64 value = progress.toLongLong(&ok);
        // Text that is not a number shows as 0. The bounds keep a huge number from wrapping when
        // it is narrowed to int; QProgressBar ignores a value outside its range, so the bar then
        // stays as it was.
        display.progress_bar->setValue(ok ? int(qBound(qint64(-1), value, qint64(INT_MAX))) : 0);
    }
    if (display.percent_label)
        display.percent_label->setText(page_spec.get_string(QStringLiteral("percent_correct")) + QLatin1Char(' ')
                                       + data.get_string(QStringLiteral("c_percent")));
    return int(status);
}

// Compares the stamp's first eight digits with this computer's own date, today and yesterday both
// taken from one reading of the clock so that midnight cannot fall between them. A stamp that
// cannot be read yields an invalid time, which is written as an empty string.
QString bw_page_me::get_relative_date(QString stamp)
{
    const QDate now = QDate::currentDate();
    const QString today = now.toString(QStringLiteral("yyyyMMdd"));
    const QString yesterday = now.addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    const QDateTime time = QDateTime::fromString(stamp, stamp_form);
    if (stamp.startsWith(today))
        return page_spec.get_string(QStringLiteral("today")) + QLatin1Char(' ') + time.toString(date_format_time_only);
    if (stamp.startsWith(yesterday))
        return page_spec.get_string(QStringLiteral("yesterday")) + QLatin1Char(' ')
               + time.toString(date_format_time_only);
    return time.toString(date_format_long_no_day);
}

// Lays a display into the panel's grid, in row and the row after it, and leaves it contracted even
// if it was open before.
void bw_page_me::display_result_bar(bw_result_display &display, bw_splitter_panel &panel, int row)
{
    QGridLayout *grid = panel.grid;
    if (!grid)
        return;
    // Makes up for a display created before its panel existed; the maker itself refuses when there
    // is still no parent.
    if (!display.finish_button)
        create_pause_and_finish_buttons(display, panel.widget, display.record);
    // A negative row means below everything already there: after two attempts in rows 0 to 3,
    // rowCount() is 4, so the bar goes to row 4 and the details to row 5.
    const int r = row < 0 ? grid->rowCount() : row;
    const auto add = [grid](QWidget *widget, int at_row, int column, int columns, Qt::Alignment alignment) {
        if (widget)
            grid->addWidget(widget, at_row, column, 1, columns, alignment);
    };
    add(display.user_button, r, 0, 1, {});
    // Covers the same cells as the exam and last contact labels. It is added before them because a
    // widget that joins a parent later is stacked above the earlier ones, which keeps the words
    // readable over the bar.
    add(display.progress_bar, r, 1, result_columns - 1, {});
    add(display.exam_label, r, 2, 2, {});
    add(display.last_contact_label, r, 4, 2, {});
    add(display.logged_in_label, r + 1, 1, 1, {});
    add(display.started_label, r + 1, 2, 2, {});
    add(display.percent_label, r + 1, 4, 1, {});
    add(display.pause_button, r + 1, 5, 1, Qt::AlignRight);
    add(display.finish_button, r + 1, 6, 1, Qt::AlignRight);
    // Hiding them explicitly stops the layout from showing them with the panel. For the start time
    // label it also sets the contracted state that is_open reads.
    for (QWidget *widget : {static_cast<QWidget *>(display.logged_in_label.data()),
                            static_cast<QWidget *>(display.started_label.data()),
                            static_cast<QWidget *>(display.percent_label.data())})
        if (widget)
            widget->hide();
    // Laid out again, the display is contracted: its buttons go with its detail row.
    for (QWidget *button : {static_cast<QWidget *>(display.pause_button.data()),
                            static_cast<QWidget *>(display.finish_button.data())})
        if (button)
            button->hide();
}

void bw_page_me::create_pause_and_finish_buttons(bw_result_display &display, QPointer<QWidget> parent, bw_string data)
{
    // Both buttons are made together, so finding either one means the work is done and no second
    // pair is connected. The test uses the display's own bwid, which must therefore be set before
    // the call.
    if (!parent || display.bwid.isEmpty() || display.pause_button || display.finish_button)
        return;
    const QString bwid = data.get_string(QStringLiteral("bwid"));
    display.pause_button = new bw_push_button(page_spec.get_string(QStringLiteral("pause_button")), parent, bwid, 0);
    connect(display.pause_button, &bw_push_button::click_signal, this, &bw_page_me::pause_exam);
    // Hidden now, not later: a later hide would take the buttons from a
    // display opened in between. Hidden on purpose, a layout does not show them.
    display.pause_button->hide();
    display.finish_button = new bw_push_button(page_spec.get_string(QStringLiteral("finish_button")), parent, bwid, 0);
    connect(display.finish_button, &bw_push_button::click_signal, this, &bw_page_me::finish_exam);
    display.finish_button->hide();
}

// Toggles the detail row of the attempt in whichever list holds it; an id in neither list changes
// nothing.
void bw_page_me::expand_contract_result(QString id, int)
{
    for (QList<bw_result_display> *list : {&live_results, &paused_results}) {
        const int index = find_display(*list, id);
        if (index < 0)
            continue;
        bw_result_display &display = (*list)[index];
        // isHidden() tells the label's own state, while isVisible() would also be false when only
        // the panel around it is out of sight. A display without the label is treated as
        // contracted.
        const bool show = !display.started_label || display.started_label->isHidden();
        if (display.started_label)
            display.started_label->setVisible(show);
        // The right is asked at the moment of opening, so the buttons follow the present rights
        // and contact with the station.
        const bool buttons = show && may_force(display.bwid);
        // A paused attempt offers only the finish button.
        if (list == &live_results && display.pause_button)
            display.pause_button->setVisible(buttons);
        if (display.finish_button)
            display.finish_button->setVisible(buttons);
        if (display.percent_label)
            display.percent_label->setVisible(show);
        if (display.logged_in_label)
            display.logged_in_label->setVisible(show);
    }
}

// The right is the slot's to check, whatever the buttons show: only a shown
// attempt of someone else, by a user of the force-finish level who may edit.
void bw_page_me::force_request(const QString &command, const char *warning_key, const QString &id)
{
    emit msg_display(QString());
    const bool pause = command == QLatin1String("force_pause");
    // Points into one of the result lists and holds only while they stay unchanged. The record is
    // copied out before the question opens, since the dialog runs an event loop in which the lists
    // may be updated.
    const bw_result_display *asked_about = forcible_attempt(id, pause);
    if (!asked_about || !bw_rights::granted(may_force(id)))
        return;
    // The id is written straight into the command's bwid tag below, so one of another form goes no
    // further than this log entry.
    if (!bw_page_rules::is_id(id)) {
        page_spec.log_event(ls_warning, QStringLiteral("A force request for an id of the wrong form was refused"),
                            le_editor);
        return;
    }
    // The question names whose attempt it is, and at what. The station finds
    // a force by the candidate, who may be at another attempt by the time
    // it is answered: the attempt's own id tells.
    const bw_string record = asked_about->record;
    const QString ruid = record.get_string(QStringLiteral("ruid"));
    const QString asked = bw_string::filled(page_spec.get_string(QLatin1String(warning_key)),
                                            {{QStringLiteral("__name__"), record.get_string(QStringLiteral("udn"))},
                                             {QStringLiteral("__exam__"), record.get_string(QStringLiteral("exam_name"))}});
    // No is the default button, so pressing Enter by habit does not force anything.
    const QMessageBox::StandardButton answer =
        bw_question::question(this, page_spec.get_string(QStringLiteral("application_title")), asked,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The first function returns the words of a refusal, the second shows them and the third emits
    // the command. They capture the id, command and ruid by value, because nothing from the lists
    // may be relied on after the question.
    bw_asked_act::once_answered(
        {this, own_rights, &page_spec, bw_asked_act::ar_now,
         [this, id, pause, ruid] {
             // The attempt asked about may have ended, or been paused, while
             // the question was open: nothing goes for whatever the
             // candidate does now.
             if (const bw_result_display *now = forcible_attempt(id, pause);
                 !now || now->record.get_string(QStringLiteral("ruid")) != ruid)
                 return bw_page_rules::refusal_words(page_spec, bw_page_rules::attempt_over);
             // Asked of the rights gate as things stand once the question has closed.
             return bw_page_rules::gate_words(asker(), page_spec,
                                              pause ? bw_page_rules::ga_pause : bw_page_rules::ga_finish,
                                              bw_page_rules::gd_user, attempt_record(id));
         },
         [this](const QString &words) { emit msg_display(words); },
         [this, command, id] {
             // Only the command and the bwid go out, not the ruid, so the comparison above is what
             // ties the command to the attempt the user was asked about.
             emit call_to_connection_signal(QStringLiteral("<cmd>") + command + QStringLiteral("</cmd><bwid>") + id
                                                + QStringLiteral("</bwid>"),
                                            request_time_out);
         }});
}

// Looks in the live list first, so an id in both lists gives the live attempt. The pointer leads
// into the list and must not be kept across a change to it; null means there is no attempt to
// which the command applies.
const bw_result_display *bw_page_me::forcible_attempt(const QString &id, bool pause) const
{
    if (const int index = find_display(live_results, id); index >= 0)
        return &live_results.at(index);
    // A paused attempt is finished, never paused again.
    if (const int index = find_display(paused_results, id); index >= 0 && !pause)
        return &paused_results.at(index);
    return nullptr;
}

void bw_page_me::pause_exam(QString id, int)
{
    // The command's spelling matters beyond the station: force_request compares it with this exact
    // word to choose the pause rules, and treats anything else as a finish.
    force_request(QStringLiteral("force_pause"), "force_pause_warning", id);
}

void bw_page_me::finish_exam(QString id, int)
{
    // Unlike a pause, this can also reach an attempt in paused_results.
    force_request(QStringLiteral("force_finish"), "force_finish_warning", id);
}

// Answers with the attempt's stored record, or emits nothing when the user has none.
void bw_page_me::get_live_user_info_slot(QString bwid)
{
    QString data;
    int index = find_display(live_results, bwid);
    if (index >= 0)
        data = live_results.at(index).record.text;
    index = find_display(paused_results, bwid);
    // Looked up second, so for an id in both lists the paused record replaces the live one. The
    // added tag is what tells the receiver that the attempt is paused.
    if (index >= 0)
        data = paused_results.at(index).record.text + QStringLiteral("<paused>1</paused>");
    if (!data.isEmpty())
        emit live_user_info(bwid, data);
}

// Disposes of the widgets only; the caller must take the entry out of its list, as clear and
// refresh_results do. The deletion waits for the event loop, so a widget whose own signal led here
// is not destroyed while still in use.
void bw_page_me::remove_result(bw_result_display display)
{
    for (QWidget *widget :
         {static_cast<QWidget *>(display.exam_label.data()), static_cast<QWidget *>(display.user_button.data()),
          static_cast<QWidget *>(display.logged_in_label.data()), static_cast<QWidget *>(display.started_label.data()),
          static_cast<QWidget *>(display.last_contact_label.data()),
          static_cast<QWidget *>(display.percent_label.data()), static_cast<QWidget *>(display.progress_bar.data()),
          static_cast<QWidget *>(display.pause_button.data()), static_cast<QWidget *>(display.finish_button.data())})
        if (widget)
            widget->deleteLater();
}
