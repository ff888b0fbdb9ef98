// The live exam of the user on view: a small panel above the result cards,
// fed by the home page, with links that pause or finish the attempt by force.
#include <QDateTime>
#include <QMessageBox>

#include "bw4editor/widgets/bw_asked_act.h"
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_question.h"

namespace {
QString stamp_format()
{
    return QStringLiteral("yyyyMMddhhmmss");
}

// Beside the bar's text: its frame and a little room.
const int live_text_margin = 8;

QStringList list_of(const QString &text)
{
    return text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}
}  // namespace

// A new user on view gets a new, empty panel and a hidden heading; the old
// ones go at the next turn of the loop. The guards are cleared here, so the
// home page's answer, which comes at once, builds the new panel.
void bw_page_users::replace_live_panel()
{
    for (QWidget *old : {static_cast<QWidget *>(live_display.widget.data()),
                         static_cast<QWidget *>(live_display.paused_label.data())})
        if (old) {
            old->hide();
            if (results_layout)
                results_layout->removeWidget(old);
            old->deleteLater();
        }
    live_display = bw_user_result_display();
    live_display.bwid = shown_user.get_string(QStringLiteral("bwid"));
    if (!results_layout)
        return;
    QWidget *column = results_layout->parentWidget();
    live_display.paused_label = new bw_name_label(column);
    live_display.paused_label->hide();
    live_display.widget = new QWidget(column);
    int at = result_cards_layout ? results_layout->indexOf(result_cards_layout.data()) : -1;
    if (at < 0)
        at = results_layout->count();
    results_layout->insertWidget(at, live_display.paused_label, 0);
    results_layout->insertWidget(at + 1, live_display.widget, 0);
}

void bw_page_users::build_live_panel()
{
    QWidget *panel = live_display.widget;
    live_display.grid = new QGridLayout(panel);
    live_display.grid->setContentsMargins(0, 0, 0, 0);
    if (live_display.paused_label)
        live_display.paused_label->setStyleSheet(
            text("results_display_style").replace(QStringLiteral("__colour__"), QStringLiteral("e8e8ff")));
    auto *bar = new QProgressBar(panel);
    bar->setRange(0, 10000);
    bar->setFormat(QStringLiteral("%p% ") + text("complete") + QString(6, QLatin1Char(' ')));
    // The bar's text stands at its right end, where the labels over the bar
    // leave room for it (below), so it never runs over the exam's name.
    bar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->setValue(0);
    bar->setMaximumHeight(17);
    // Without a green in the station's colours the page's own stands in,
    // rather than a chunk of no colour.
    QString green = named_colour(QStringLiteral("green"));
    if (green.isEmpty())
        green = text("live_bar_colour");
    bar->setStyleSheet(text("progress_bar_style_sheet").replace(QStringLiteral("__colour__"), green));
    live_display.progress_bar = bar;
    // The station's texts, cut short rather than widening the panel.
    live_display.exam_name_label = new bw_name_label(panel);
    live_display.exam_status_label = new bw_name_label(panel);
    live_display.last_contact_label = new bw_name_label(panel);
    live_display.logged_in_label = new bw_name_label(panel);
    live_display.started_label = new bw_name_label(panel);
    live_display.percent_label = new bw_name_label(panel);
    live_display.pause_button = new bw_label(text("pause_button"), panel, QStringLiteral("p"));
    live_display.finish_button = new bw_label(text("finish_button"), panel, QStringLiteral("f"));
    for (bw_label *link : {live_display.pause_button.data(), live_display.finish_button.data()})
        connect(link, &bw_label::clicked, this, &bw_page_users::live_result_pause_finish);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::NoFrame);
    line->setMinimumHeight(1);
    line->setStyleSheet(text("line_style_sheet"));
    live_display.line = line;

    QGridLayout *grid = live_display.grid;
    grid->addWidget(bar, 0, 0, 1, 5);
    grid->addWidget(live_display.exam_name_label, 0, 0);
    grid->addWidget(live_display.exam_status_label, 0, 1);
    grid->addWidget(live_display.last_contact_label, 0, 2);
    grid->addWidget(live_display.logged_in_label, 1, 0);
    grid->addWidget(live_display.started_label, 1, 1);
    grid->addWidget(live_display.percent_label, 1, 2);
    grid->addWidget(live_display.pause_button, 1, 3, Qt::AlignRight);
    grid->addWidget(live_display.finish_button, 1, 4, Qt::AlignRight);
    grid->addWidget(line, 2, 0, 1, 5);
    // The last column is as wide as the bar's text at its longest.
    const QString longest = QString(bar->format()).replace(QStringLiteral("%p"), QStringLiteral("100"));
    grid->setColumnMinimumWidth(4, bar->fontMetrics().horizontalAdvance(longest) + live_text_margin);
}

// The attempt is over: the panel empties and stays; the heading goes with the rest.
void bw_page_users::release_live_panel()
{
    QWidget *widgets[] = {live_display.paused_label,      live_display.progress_bar,
                          live_display.exam_name_label,   live_display.exam_status_label,
                          live_display.last_contact_label, live_display.logged_in_label,
                          live_display.started_label,     live_display.percent_label,
                          live_display.pause_button,      live_display.finish_button,
                          live_display.line};
    for (QWidget *widget : widgets)
        if (widget) {
            widget->hide();
            if (live_display.grid)
                live_display.grid->removeWidget(widget);
            if (results_layout)
                results_layout->removeWidget(widget);
            widget->deleteLater();
        }
    live_display.paused_label = nullptr;
    live_display.progress_bar = nullptr;
    live_display.exam_name_label = live_display.exam_status_label = live_display.last_contact_label = nullptr;
    live_display.logged_in_label = live_display.started_label = live_display.percent_label = nullptr;
    live_display.pause_button = live_display.finish_button = nullptr;
    live_display.line = nullptr;
    if (live_display.grid)
        live_display.grid->deleteLater();
    live_display.grid = nullptr;
}

// "12.34 %" is 1234 hundredths; anything that does not read is 0.
int bw_page_users::live_progress(const QString &progress)
{
    QString digits = progress;
    digits.remove(QLatin1Char(' ')).remove(QLatin1Char('%')).remove(QLatin1Char('.'));
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

QString bw_page_users::last_contact_text(const QString &stamp, const QDate &today, const QString &today_text,
                                         const QString &yesterday_text, const QString &time_format,
                                         const QString &date_format)
{
    const QDateTime time = QDateTime::fromString(stamp, stamp_format());
    if (stamp.startsWith(today.toString(QStringLiteral("yyyyMMdd"))))
        return today_text + QLatin1Char(' ') + time.toString(time_format);
    if (stamp.startsWith(today.addDays(-1).toString(QStringLiteral("yyyyMMdd"))))
        return yesterday_text + QLatin1Char(' ') + time.toString(time_format);
    return time.toString(date_format);
}

QString bw_page_users::named_colour(const QString &label) const
{
    const QString exact = colours.value(label);
    if (!exact.isEmpty())
        return exact;
    for (auto entry = colours.constBegin(); entry != colours.constEnd(); ++entry)
        if (entry.key().compare(label, Qt::CaseInsensitive) == 0 && !entry.value().isEmpty())
            return entry.value();
    return QString();
}

// Whether the gate lets the shown user's attempt be paused (a paused one
// never) or finished.
bool bw_page_users::may_force(bool paused) const
{
    return !paused && !read_only
           && bw_page_rules::refusal(asker(), bw_page_rules::ga_finish, bw_page_rules::gd_user, shown_user).isEmpty();
}

void bw_page_users::live_user_info_slot(QString bwid, QString data)
{
    if (bwid.isEmpty() || bwid != live_display.bwid || bwid != shown_user.get_string(QStringLiteral("bwid"))
        || !live_display.widget)
        return;
    if (!live_display.grid)
        build_live_panel();
    live_display.data = data;
    const bw_string record(data);
    live_display.ruid = record.get_string(QStringLiteral("ruid"));
    const bool paused = record.get_int(QStringLiteral("paused"), 0) == 1;
    if (live_display.paused_label) {
        live_display.paused_label->setText(paused ? text("paused_result") : text("live_result"));
        live_display.paused_label->show();
    }
    if (live_display.exam_name_label)
        live_display.exam_name_label->setText(QStringLiteral("  ") + record.get_string(QStringLiteral("exam_name")));
    if (live_display.progress_bar)
        live_display.progress_bar->setValue(live_progress(record.get_string(QStringLiteral("progress"))));

    const QStringList statuses = list_of(text("exam_status_list"));
    bool ok = false;
    int status = record.get_string(QStringLiteral("exam_status")).toInt(&ok);
    if (!ok || status < 0 || status >= statuses.size())
        status = 0;
    if (live_display.exam_status_label)
        live_display.exam_status_label->setText(statuses.value(status));

    if (live_display.last_contact_label)
        live_display.last_contact_label->setText(
            text("last_contact") + QLatin1Char(' ')
            + last_contact_text(record.get_string(QStringLiteral("last_contact")), QDate::currentDate(),
                                text("today"), text("yesterday"), date_format_time_only, date_format_long_no_day));

    const QStringList logged_on = list_of(text("logged_on_list"));
    const int logged_in = record.get_string(QStringLiteral("logged_in")).toInt(&ok);
    if (ok && logged_in >= 0 && logged_in < logged_on.size() && live_display.logged_in_label)
        live_display.logged_in_label->setText(QStringLiteral("  ") + logged_on.at(logged_in));

    if (live_display.started_label)
        live_display.started_label->setText(
            text("started") + QLatin1Char(' ')
            + QDateTime::fromString(record.get_string(QStringLiteral("start_time")), stamp_format())
                  .toString(date_format_long_no_day));

    if (own_user.user_type > ut_learning_manager && live_display.percent_label)
        live_display.percent_label->setText(text("percent_correct") + QLatin1Char(' ')
                                            + record.get_string(QStringLiteral("c_percent")));

    if (live_display.pause_button)
        live_display.pause_button->setVisible(may_force(paused));
    if (live_display.finish_button)
        live_display.finish_button->setVisible(may_force(false));

    if ((status == 0 || status > 2) && live_display.grid) {
        release_live_panel();
        const QString shown = shown_user.get_string(QStringLiteral("bwid"));
        if (!bw_page_rules::holds_angle_bracket(shown))
            emit call_to_connection_signal(QStringLiteral("<cmd>editor_get_user_results</cmd><bwid>") + shown
                                               + QStringLiteral("</bwid>"),
                                           live_time_out);
    }
}

void bw_page_users::live_result_pause_finish(QString type)
{
    emit msg_display(QString());
    const char *question = nullptr;
    QString command;
    if (type == QLatin1String("p")) {
        question = "force_pause_warning";
        command = QStringLiteral("force_pause");
    } else if (type == QLatin1String("f")) {
        question = "force_finish_warning";
        command = QStringLiteral("force_finish");
    } else {
        return;
    }
    // The links are hidden where they do not apply; the slot holds the same
    // rule: an attempt running (its panel filled, not yet released), a paused
    // one never paused again.
    const bool pause = type == QLatin1String("p");
    const auto forcible = [this, pause] {
        return live_display.grid && !(pause && bw_string(live_display.data).get_int(QStringLiteral("paused"), 0) == 1);
    };
    const QString bwid = shown_user.get_string(QStringLiteral("bwid"));
    if (bwid.isEmpty() || bw_page_rules::holds_angle_bracket(bwid) || !forcible())
        return;
    // The attempt the question names: the station finds the force by the
    // candidate, who may be at another attempt by the time it is answered.
    const QString ruid = live_display.ruid;
    const bw_page_rules::e_gate_act act = pause ? bw_page_rules::ga_pause : bw_page_rules::ga_finish;
    if (const QString words = bw_page_rules::gate_words(asker(), spec, act, bw_page_rules::gd_user, shown_user);
        !words.isEmpty()) {
        emit msg_display(words);
        return;
    }
    // The question names whose attempt it is, and at what.
    const QString asked = bw_string::filled(
        text(question), {{QStringLiteral("__name__"), shown_user_name()},
                         {QStringLiteral("__exam__"), bw_string(live_display.data).get_string(QStringLiteral("exam_name"))}});
    if (bw_question::question(this, question_title(), asked,
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Asked of the gate as things stand once what came under the question
    // has been taken in.
    bw_asked_act::once_answered(
        {this, own_rights, &spec, bw_asked_act::ar_now,
         [this, bwid, ruid, act, forcible] {
             // The candidate shown no longer, or no longer held by the station.
             if (bwid != shown_user.get_string(QStringLiteral("bwid")) || user_record(bwid).is_empty())
                 return bw_page_rules::refusal_words(spec, bw_page_rules::no_record);
             // The attempt asked about may have ended, or been paused, while
             // the question was open: nothing goes for whatever the candidate
             // does now.
             if (!forcible() || live_display.ruid != ruid)
                 return bw_page_rules::refusal_words(spec, bw_page_rules::attempt_over);
             return bw_page_rules::gate_words(asker(), spec, act, bw_page_rules::gd_user, user_record(bwid));
         },
         [this](const QString &words) { emit msg_display(words); },
         [this, command, bwid] {
             emit call_to_connection_signal(QStringLiteral("<cmd>") + command + QStringLiteral("</cmd><bwid>") + bwid
                                                + QStringLiteral("</bwid>"),
                                            live_time_out);
         }});
}
