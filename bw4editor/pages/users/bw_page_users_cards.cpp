// Result cards: one group of the shown user's results (a heading, then a card
// per chosen result or a no-result card per content), every card's rows with
// its amendment, cancellation and resurrection sections and action panels,
// and the links that open a card's details and panels or send a cancel or
// resurrect.
#include "bw4editor/pages/users/bw_page_users.h"
#include "bw4editor/pages/bw_page_text.h"
#include "bw4editor/widgets/bw_font.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPropertyAnimation>

#include <algorithm>

#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_plain_tip.h"
#include "bw4editor/widgets/bw_refusal.h"

namespace {
// The bar of a result without a colour when the station's table names no grey.
constexpr const char *no_level_grey = "c8c8c8";
// Both loops that use this count stop earlier, at the first empty entry. The limit only bounds how
// many rows one record can add to a card.
const int most_lines = 100;  // pauses and categories shown on one card
const int explanation_most = 100;  // characters of an amend or cancel explanation
// Joins the card index, the ruid and the action in a cancel or resurrect link. The code that
// builds those links also writes the last separator out by hand, as bwsep0 and bwsep1, so changing
// this text alone would leave links that no longer split into three parts.
const QString link_separator = QStringLiteral("bwsep");

// Turns a numeric stamp into text in the given format: 20240305140709 is read as 5 March 2024,
// 14:07:09. A stamp that does not fit the fourteen-digit pattern, 0 included, gives an empty
// string rather than a wrong date, and callers that want "--" must put it in themselves.
QString long_time(qint64 stamp, const QString &format)
{
    const QDateTime time = QDateTime::fromString(QString::number(stamp), QStringLiteral("yyyyMMddhhmmss"));
    return time.isValid() ? time.toString(format) : QString();
}

// The records of an amender, a canceller and a completer keep their names under the same three
// fields, so all three are read here.
QString person(const bw_string &record)
{
    return bw_page_text::person(record.get_string(QStringLiteral("in_first_name")),
                                record.get_string(QStringLiteral("in_last_name")),
                                record.get_string(QStringLiteral("in_username")));
}

// Gives the access settings that apply to a logged-on user of this type. Types 1 to 3 read their
// own block out of the content, which is empty if the content has none; every other type gets the
// fixed block below, whatever the content says. Callers wrap the result in a bw_string and read
// single fields from it.
QString access_block(const bw_string &content, int own_type)
{
    // Indexed directly by the user type. Entry 0 only keeps the numbers aligned, and the range
    // check below keeps it from being read.
    static const char *const blocks[] = {nullptr, "candidate_access", "tutor_access", "learning_manager_access"};
    if (own_type >= 1 && own_type <= 3)
        return content.get_string(QLatin1String(blocks[own_type]));
    return QStringLiteral("<view>yes</view><available>review_access</available><view_result>yes</view_result>"
                          "<allow_results_step_through>yes</allow_results_step_through>"
                          "<pdf_results_certificate>1</pdf_results_certificate>"
                          "<pdf_display_results_text>3</pdf_display_results_text>"
                          "<pdf_results_text_detail>2</pdf_results_text_detail><verification>0</verification>"
                          "<dependent>0</dependent>");
}

// The rows of one card, placed one below the other in its grid.
class card_rows
{
public:
    QWidget *card;
    QGridLayout *grid;
    // The card's own record, held by reference: spacer() writes into it, so the record must
    // outlive this helper and must not be copied into the page's list until the last row is
    // placed.
    s_result_display &record;
    QFont section_font;
    // Starts at -1 because each method steps on before placing, so the first row used would be 0.
    // Code that places widgets in the grid directly must move this on as well, or the next row
    // lands on top of them.
    int row = -1;  // the last row used

    card_rows(QWidget *card, QGridLayout *grid, s_result_display &record)
        : card(card), grid(grid), record(record)
    {
        section_font = card->font();
        section_font.setWeight(QFont::Bold);
    }

    // Station text is shown as it is, never as markup, and cut short
    // rather than widening the card.
    QLabel *label(const QString &text) const
    {
        return new bw_name_label(text, card);
    }

    // The page's own sentences are shown whole, never cut short as a long
    // name is: on a row of their own they wrap where the card is narrow.
    QLabel *words(const QString &text, bool wrap) const
    {
        auto *made = new QLabel(text, card);
        made->setTextFormat(Qt::PlainText);
        made->setWordWrap(wrap);
        return made;
    }

    // Places a section title on a new row. A null list means the caller looks after the label's
    // visibility itself; otherwise the label joins the rows that open and close together.
    QLabel *heading(const QString &text, QList<QPointer<QWidget>> *list)
    {
        QLabel *made = label(text);
        made->setFont(section_font);
        grid->addWidget(made, ++row, 0);
        if (list)
            list->append(made);
        return made;
    }

    // A caption and its value on the next row.
    void pair(QPointer<QLabel> &title, const QString &title_text, QPointer<QLabel> &value,
              const QString &value_text, QList<QPointer<QWidget>> *list)
    {
        // The labels are stored in the caller's fields before they are placed, so the record can
        // later find, fill or hide them. Both share one row, and so the row number moves on only
        // once.
        title = label(title_text);
        value = label(value_text);
        grid->addWidget(title, ++row, 0);
        grid->addWidget(value, row, 1);
        if (list)
            *list << title.data() << value.data();
    }

    // Adds a thin row between sections. It goes into the record's spacers as well as into the
    // given list, so it opens and closes with the section it follows.
    void spacer(QList<QPointer<QWidget>> &list)
    {
        QLabel *made = label(QStringLiteral(" "));
        made->setMaximumHeight(1);
        grid->addWidget(made, ++row, 0);
        record.spacers.append(made);
        list.append(made);
    }
};
}

// A result's bar colour: its pass level's; grey when cancelled, when the
// user may not see its numbers, or when the content has no pass categories.
// The station's colour table may name its grey by label only, or not at
// all: the page's own grey then stands in, never a chunk of no colour.
// A level whose colour the station's table lacks is an error, and grey too:
// "#" alone is no colour and spoils the whole style sheet.
QString bw_page_users::result_colour(const bw_string &content, int level, bool cancelled) const
{
    QString grey = named_colour(QStringLiteral("grey"));
    if (grey.isEmpty())
        grey = QLatin1String(no_level_grey);
    // Only the word "no" hides the numbers. A missing field or any other value leaves them
    // visible, and the listing below applies the same test, so that bar and text agree.
    const bool hide_numbers = bw_string(access_block(content, own_user.user_type)).get_string(QStringLiteral("view_result"))
                              == QLatin1String("no");
    // The content stores a colour number for each level, not a colour. Level 3 is read from
    // pass_category.level_3.colour, and if that holds 7, the colour itself is looked up in the
    // page's table as colour_7.
    const QString number =
        content.get_string(QStringLiteral("pass_category.level_") + QString::number(level) + QStringLiteral(".colour"));
    if (cancelled || hide_numbers || number.isEmpty())
        return grey;
    const QString colour = colours.value(QStringLiteral("colour_") + number);
    if (colour.isEmpty()) {
        bw_string().log_event(ls_warning,
                              QStringLiteral("Error - Result colour for result empty. Content: ")
                                  + content.get_string(QStringLiteral("name")),
                              le_editor);
        return grey;
    }
    return colour;
}

// A new opening or closing ends the running one where it was going: bars
// full, rows opened to their height or closed and hidden. Stopped half-way,
// rows would stay a pixel high and bars part-filled until the next listing.
void bw_page_users::finish_animations()
{
    if (!animation_group)
        return;
    // Jumping to the end of the total time makes each animation write its final value. This has to
    // come before clear(), which deletes the animations and with them the end values they had not
    // reached yet.
    if (animation_group->state() != QAbstractAnimation::Stopped)
        animation_group->setCurrentTime(animation_group->totalDuration());
    animation_group->stop();
    animation_group->clear();
    animation_finished();
}

// Turns a link's text into a position in result_cards, or -1. Text that is empty or no number, a
// negative number and a position beyond the end all give -1, so callers have one test to make
// before they touch the list.
int bw_page_users::card_index(const QString &link) const
{
    bool ok = false;
    const int index = link.toInt(&ok, 10);
    return ok && index >= 0 && index < result_cards.size() ? index : -1;
}

// Builds one group of cards below those already listed. For each position in contents it picks the
// results that pass the filters, reduces them to one for the best and latest types, and adds a
// card for each, or a single no-result card. It adds the bars' filling to the animation group but
// does not start it; that is left to the caller.
void bw_page_users::list_course_results(QList<int> contents, QString heading, QString style, qint64 first,
                                        qint64 last, bool show_cancelled, e_result_type type)
{
    if (!result_cards_layout)
        return;
    const QString bar_style = text("progress_bar_style_sheet");
    const QString line_style = text("line_style_sheet");

    auto *heading_label = new bw_name_label(heading, this);
    heading_label->setStyleSheet(style);
    QFont heading_font = heading_label->font();
    heading_font = bw_font::resized(heading_font, 2);
    // The enlarged font is used again for the title of each card in the group, so heading and
    // titles stay the same size.
    heading_label->setFont(heading_font);
    result_group_labels.append(heading_label);
    result_cards_layout->addSpacing(10);
    result_cards_layout->addWidget(heading_label);

    // The grey of a bar without a level: the station's, by label, or the page's own.
    const QString grey = result_colour(bw_string(), 0, true);
    // Whether the logged-on user is looking at their own results decides later if the custom note
    // is shown.
    const QString own_bwid = own_user.bwid;
    const bool own_results = shown_user.get_string(QStringLiteral("bwid")) == own_bwid;
    const auto make_bar = [&bar_style](QWidget *parent, const QString &colour) {
        auto *bar = new QProgressBar(parent);
        // Bars count in hundredths of a percent, the unit of the percent_int fields: 72.35 % is
        // 7235 out of 10000, so nothing is rounded on the way to the bar.
        bar->setRange(0, 10000);
        bar->setFormat(QString());
        bar->setTextVisible(false);
        bar->setValue(0);
        bar->setMaximumHeight(17);
        // The template is copied first because replace() changes the string it is called on.
        // Without the copy the placeholder would be gone after the first bar, and later bars could
        // not get their own colour.
        bar->setStyleSheet(QString(bar_style).replace(QStringLiteral("__colour__"), colour));
        return bar;
    };
    const auto closing_line = [&line_style](QWidget *parent) {
        auto *line = new QFrame(parent);
        line->setFrameShape(QFrame::NoFrame);
        line->setMinimumHeight(1);
        line->setStyleSheet(line_style);
        return line;
    };

    // The positions point into content_list. One that is out of range is skipped, and the rest of
    // the group is still built.
    for (int position : std::as_const(contents)) {
        if (position < 0 || position >= content_list.size())
            continue;
        s_users_content &content = content_list[position];
        // Marked before any filter is applied, so a content counts as listed even if none of its
        // results is shown and it gets no card at all.
        content.listed = 2;
        const bw_string &stored = content.record;

        // Choose the results of this content.
        QList<int> chosen;
        qint64 best_key = 0, latest_start = 0;
        for (int i = 0; i < result_records.size(); ++i) {
            s_result_details &result = result_records[i];
            if (result.cid != content.bwid)
                continue;
            // Marked before the date and cancellation filters, so a result those filters leave out
            // is marked as well as one that gets a card.
            result.listed = 2;
            // A result must lie inside the period at both ends: it may not start before first nor
            // end after last. A result with no end stores a small end time, which passes the
            // second test, so an unfinished one is judged by its start alone.
            if (result.start_time < first || result.end_time > last)
                continue;
            if (result.cancelled && !show_cancelled)
                continue;
            if (type == rt_best) {
                const qint64 level = result.pass_level_manual >= 0 ? result.pass_level_manual : result.pass_level;
                const qint64 percent =
                    result.percent_int_manual >= 0 ? result.percent_int_manual : result.percent_int;
                const qint64 key = level * 1000 + percent;
                if (key > best_key) {
                    best_key = key;
                    chosen = {i};
                }
            } else if (type == rt_latest) {
                // The comparison is strict, so of two results with the same start time the one
                // that comes first in result_records keeps its place.
                if (result.start_time > latest_start) {
                    latest_start = result.start_time;
                    chosen = {i};
                }
            } else {
                chosen << i;
            }
        }

        // What the logged-on user may see of this content.
        const bw_string access(access_block(stored, own_user.user_type));
        const bool hide_numbers = access.get_string(QStringLiteral("view_result")) == QLatin1String("no");
        const QString available = access.get_string(QStringLiteral("available"));
        // This decides only whether a content without a chosen result gets its no-result card. A
        // content with chosen results gets their cards whatever the outcome here.
        bool allowed = true;
        if (available == QLatin1String("no")) {
            allowed = false;
        } else if (available == QLatin1String("see_usergroup_membership")) {
            allowed = false;
            const bw_string groups(stored.get_string(QStringLiteral("user_groups")));
            const QString user_groups = shown_user.get_string(QStringLiteral("user_groups"));
            qint64 at = 0;
            // The content's groups are tried one after another, and the first that the shown user
            // also belongs to settles it. A content that names no group ends the loop at once and
            // stays not allowed.
            for (int n = 0; n < 1000 && !allowed; ++n) {
                const QString group = groups.get_from_list(at, QStringLiteral("g"));
                if (group.isEmpty())
                    break;
                allowed = bw_page_rules::holds_id(user_groups, QStringLiteral("g"), group);
            }
        } else if (available == QLatin1String("see_individual_membership")) {
            allowed = bw_page_rules::holds_id(shown_user.get_string(QStringLiteral("linked_content")),
                                              QStringLiteral("c"), content.bwid);
        }

        if (chosen.isEmpty()) {
            if (!allowed)
                continue;
            s_result_display record;
            // Until the layout takes it, the card belongs to the page, so Qt frees it with the
            // page. The record keeps only pointers to it and its widgets.
            auto *card = new QWidget(this);
            auto *grid = new QGridLayout;
            record.card = card;
            record.grid = grid;
            // The empty link and the lack of a click connection mean that this card cannot be
            // opened. Most of its record's fields stay null, which the expand and cancellation
            // methods test before using a card.
            record.head = new bw_label(content.name + QStringLiteral(" - ") + text("no_result"), card, QString());
            record.head->setTextFormat(Qt::PlainText);
            record.head->setFont(heading_font);
            grid->addWidget(record.head, 0, 0, 1, 3);
            record.percent_label = new QLabel(QStringLiteral("-- %"), card);
            grid->addWidget(record.percent_label, 1, 0);
            record.bar = make_bar(card, grey);
            grid->addWidget(record.bar, 1, 1);
            record.closing_line = closing_line(card);
            grid->addWidget(record.closing_line, 2, 0, 1, 3);
            grid->setColumnMinimumWidth(0, 80);
            card->setLayout(grid);
            // A card without a result takes a place in result_cards too. The indexes in the links
            // of later cards count it, so it must not be left out of the list.
            result_cards.append(record);
            result_cards_layout->addWidget(card);
            continue;
        }

        for (int position_in_records : std::as_const(chosen)) {
            const s_result_details &result = result_records.at(position_in_records);
            // The position this card will have once it is appended at the end of this loop. Its
            // links carry this number, so nothing else may be appended to result_cards in between,
            // or they would open another card.
            const QString index = QString::number(result_cards.size());
            s_result_display record;
            auto *card = new QWidget(this);
            auto *grid = new QGridLayout;
            record.ruid = result.ruid;
            record.result_position = position_in_records;
            record.card = card;
            record.grid = grid;
            card_rows rows(card, grid, record);
            // A reference to the record's own list, so whatever is added to it goes along when the
            // record is copied into result_cards. The rows in it are those that open and close
            // with the card's title.
            QList<QPointer<QWidget>> &details = record.detail_rows;

            // A manual value of 0 or more replaces the original one, and a negative value means
            // none was set. Zero therefore counts as a real amended percentage and must not be
            // taken for a missing one.
            const bool manual_percent = result.percent_int_manual >= 0;
            const int percent = manual_percent ? result.percent_int_manual : result.percent_int;
            const int level = result.pass_level_manual >= 0 ? result.pass_level_manual : result.pass_level;
            const QString level_key = QStringLiteral("pass_category.level_") + QString::number(level);
            const QString colour = result_colour(stored, level, result.cancelled);

            // Rows 0 to 2: what a closed card shows.
            record.head = new bw_label(content.name, card, index);
            record.head->setTextFormat(Qt::PlainText);
            record.head->setFont(heading_font);
            connect(record.head, &bw_label::clicked, this, &bw_page_users::individual_result_expand);
            grid->addWidget(record.head, 0, 0, 1, 3);
            QString percent_text = QStringLiteral("--");
            if (!hide_numbers)
                percent_text = manual_percent ? result.percent_str_manual + QLatin1Char('*') : result.percent_str;
            record.percent_label = rows.label(percent_text + QStringLiteral(" %"));
            grid->addWidget(record.percent_label, 1, 0);
            record.bar = make_bar(card, colour);
            grid->addWidget(record.bar, 1, 1);
            // The bar was made at 0 and is filled by the animation. When the numbers are hidden
            // the end value is 0 too, so that the length of the bar does not give the percentage
            // away.
            if (animation_group) {
                auto *fill = new QPropertyAnimation(record.bar, "value");
                fill->setDuration(2000);
                fill->setEasingCurve(QEasingCurve::OutCubic);
                fill->setStartValue(0);
                fill->setEndValue(hide_numbers ? 0 : percent);
                animation_group->addAnimation(fill);
            }
            record.pass_level_label = rows.label(hide_numbers ? QStringLiteral("--") : pass_level_name(stored, level));
            record.pass_level_label->setFont(rows.section_font);
            grid->addWidget(record.pass_level_label, 2, 0);
            const QString started = long_time(result.start_time, date_format_long_day);
            record.date_label = rows.label(started);
            grid->addWidget(record.date_label, 2, 1);
            // The rows so far were placed with fixed numbers, and the helper has not counted them.
            // Setting its counter to the last of them makes the first detail row 3.
            rows.row = 2;

            // Marks and dates.
            rows.spacer(details);
            record.marks_title = rows.heading(text("marks_title"), &details);
            // The marks keep their rows and captions even when hidden, with "--" for the value, so
            // the layout does not depend on what the user may see.
            const auto number = [hide_numbers](const QString &value) {
                return hide_numbers ? QStringLiteral("--") : value;
            };
            rows.pair(record.score_title, QLatin1Char(' ') + text("score_title"), record.score, number(result.total),
                      &details);
            rows.pair(record.max_title, QLatin1Char(' ') + text("max_title"), record.max, number(result.max), &details);
            rows.pair(record.min_title, QLatin1Char(' ') + text("min_title"), record.min, number(result.min), &details);
            rows.spacer(details);
            record.dates_title = rows.heading(text("dates_title"), &details);
            rows.pair(record.started_title, QLatin1Char(' ') + text("started_title"), record.started, started,
                      &details);
            record.started_title->setToolTip(
                bw_plain_tip::of(text("ip_address") + QLatin1Char(' ') + result.ip_address));

            const bw_string pauses(result.pause_info);
            // Pauses and resumes are numbered from 0 and paired by number: pause_0 goes with
            // resume_0. A pause with no resume is shown with its own row and ends the list.
            for (int n = 0; n < most_lines; ++n) {
                const bw_string pause(pauses.get_string(QStringLiteral("pause_") + QString::number(n)));
                if (pause.is_empty())
                    break;
                const QString name = pause.get_string(QStringLiteral("inst_fname")) + QLatin1Char(' ')
                                     + pause.get_string(QStringLiteral("inst_lname"));
                // The first and last name are joined with a space, so a pause that names no
                // instructor leaves exactly one space. It is then worded as the user's own pause.
                const QString by = name == QLatin1String(" ") ? text("pause_by_user")
                                                              : text("pause_by") + QLatin1Char(' ') + name;
                s_paused_display line;
                rows.pair(line.paused_title, QLatin1Char(' ') + text("paused_title"), line.paused,
                          long_time(pause.get_int(QStringLiteral("pause_time"), 0), date_format_long_day)
                              + QLatin1Char(' ') + by,
                          &details);
                const bw_string resume(pauses.get_string(QStringLiteral("resume_") + QString::number(n)));
                if (resume.is_empty())
                    break;
                rows.pair(line.resumed_title, QLatin1Char(' ') + text("resumed_title"), line.resumed,
                          long_time(resume.get_int(QStringLiteral("resume_time"), 0), date_format_long_day), &details);
                record.pauses.append(line);
            }

            QString ended = long_time(result.end_time, date_format_long_day);
            // A real stamp has fourteen digits and is far above this limit, so a smaller value is
            // treated as no end date. Such a result shows "--", followed by the timed-out wording
            // if the result says so.
            if (result.end_time < 200000000) {
                ended = QStringLiteral("--");
                if (result.timed_out)
                    ended += QLatin1Char(' ') + text("timed_out_or_ffinished");
            }
            rows.pair(record.ended_title, QLatin1Char(' ') + text("ended_title"), record.ended, ended, &details);
            // A time the station did not give reads "--", as an end it did not give
            // does, and one in another form reads as sent: never the words of
            // hours, minutes and seconds around blanks.
            const QStringList parts = result.duration.split(QLatin1Char(':'), Qt::KeepEmptyParts);
            // Only three parts that are all whole numbers go into the sentence: "01:20:05" fills
            // in 01, 20 and 05 with their leading zeros kept. "20:05" has two parts and is shown
            // unchanged, and toUInt turns down an empty or negative part.
            const bool timed = parts.size() == 3
                               && std::all_of(parts.cbegin(), parts.cend(), [](const QString &part) {
                                      bool number = false;
                                      part.toUInt(&number);
                                      return number;
                                  });
            rows.pair(record.duration_title, QLatin1Char(' ') + text("duration_title"), record.duration,
                      timed ? text("duration")
                                  .replace(QStringLiteral("__hours__"), parts.value(0))
                                  .replace(QStringLiteral("__minutes__"), parts.value(1))
                                  .replace(QStringLiteral("__seconds__"), parts.value(2))
                            : (result.duration.trimmed().isEmpty() ? QStringLiteral("--") : result.duration),
                      &details);
            // Versions are stored from 0 and shown from 1. The number is widened before 1 is
            // added, so the largest stored value cannot overflow.
            rows.pair(record.version_title, QLatin1Char(' ') + text("version_title"), record.version,
                      QString::number(qint64(result.content_version) + 1), &details);
            rows.spacer(details);

            // Finished by force.
            if (result.finish_type == 3) {
                const bw_string finish(result.force_finish);
                record.force_finished_title = rows.heading(text("force_finished_title"), &details);
                rows.pair(record.force_finished_user_title, QLatin1Char(' ') + text("force_finished_user_title"),
                          record.force_finished_user,
                          bw_page_text::person(finish.get_string(QStringLiteral("ff_first_name")),
                                               finish.get_string(QStringLiteral("ff_last_name")),
                                               finish.get_string(QStringLiteral("ff_username"))),
                          &details);
                rows.pair(record.force_finished_at_title, QLatin1Char(' ') + text("force_finished_at_title"),
                          record.force_finished_at,
                          long_time(finish.get_int(QStringLiteral("ff_time"), 0), date_format_long_day), &details);
                rows.spacer(details);
            }

            // Categories.
            if (!result.categories.isEmpty() && !hide_numbers) {
                record.categories_title = rows.heading(text("categories_title"), &details);
                rows.spacer(details);
                const bw_string categories(result.categories);
                // The reading position is kept outside the loop, so each call goes on from where
                // the last one stopped. Resetting it inside the loop would read the first category
                // again and again.
                qint64 at = 0;
                for (int n = 0; n < most_lines; ++n) {
                    const bw_string category(categories.get_from_list(at, QStringLiteral("category")));
                    if (category.is_empty())
                        break;
                    s_category_display line;
                    rows.pair(line.category_title, QLatin1Char(' ') + text("category_title"), line.name,
                              category.get_string(QStringLiteral("cat_name")), &details);
                    rows.pair(line.score_title, QLatin1Char(' ') + text("score_title"), line.score,
                              category.get_string(QStringLiteral("cat_score")) + QLatin1Char(' ') + text("out_of")
                                  + QLatin1Char(' ') + category.get_string(QStringLiteral("cat_max")),
                              &details);
                    line.percent = rows.label(QLatin1Char(' ') + category.get_string(QStringLiteral("cat_percent")));
                    line.bar = make_bar(card, grey);
                    // QProgressBar ignores a value outside its range, so 10050 would leave the bar
                    // empty. Bounding it first shows a full bar instead.
                    line.bar->setValue(int(qBound(qint64(0), qint64(category.get_int(QStringLiteral("cat_percent_int"), 0)), qint64(10000))));
                    // This row is placed by hand because pair() makes two labels and the second
                    // cell here is a bar. Both widgets are therefore added to the detail rows by
                    // hand as well, otherwise they would stay visible on a closed card.
                    grid->addWidget(line.percent, ++rows.row, 0);
                    grid->addWidget(line.bar, rows.row, 1);
                    details << line.percent.data() << line.bar.data();
                    rows.spacer(details);
                    record.categories.append(line);
                }
            }

            // Confidence: shown even when the numbers are hidden.
            if (!result.screen_confidence.isEmpty()) {
                qint64 sum = 0;
                int rated = 0, unrated = 0;
                // The ratings come as one list separated by commas, with -1 for a screen left
                // unrated. "4,-1,3" gives two rated, one unrated and a sum of 7. A part that is no
                // number counts as neither, so it does not change the mean.
                for (const QString &part : result.screen_confidence.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
                    bool ok = false;
                    const int value = part.toInt(&ok, 10);
                    if (!ok)
                        continue;
                    if (value == -1) {
                        ++unrated;
                    } else {
                        ++rated;
                        sum += value;
                    }
                }
                // The mean is worked out in hundredths with whole numbers: a sum of 7 over 2
                // ratings is 700 / 2 = 350, and any remainder is dropped. With nothing rated a
                // dash is shown, which also avoids dividing by zero.
                const QString mean = rated == 0 ? QStringLiteral("-") : stored.insert_decimal_place(sum * 100 / rated);
                record.confidence_title = rows.heading(text("confidence_title"), &details);
                rows.pair(record.confidence_ratings_title, QLatin1Char(' ') + text("confidence_ratings_title"),
                          record.confidence_ratings,
                          mean + QLatin1Char(' ') + spec.get_count_string(QStringLiteral("confidence_ratings"), rated),
                          &details);
                rows.pair(record.confidence_unrated_title, QLatin1Char(' ') + text("confidence_unrated_title"),
                          record.confidence_unrated, QString::number(unrated), &details);
                rows.spacer(details);
            }

            if (!result.verifier.isEmpty()) {
                record.verification_title = rows.heading(text("verification_title"), &details);
                rows.pair(record.verifier_title, QLatin1Char(' ') + text("verifier"), record.verifier, result.verifier,
                          &details);
                if (!result.verifier_form_of_id.isEmpty())
                    rows.pair(record.verifier_form_of_id_title, QLatin1Char(' ') + text("verifier_form_of_id"),
                              record.verifier_form_of_id, result.verifier_form_of_id, &details);
                if (!result.verifier_explanation.isEmpty())
                    rows.pair(record.verifier_explanation_title, QLatin1Char(' ') + text("verifier_explanation"),
                              record.verifier_explanation, result.verifier_explanation, &details);
                rows.spacer(details);
            }

            if (!result.completer.isEmpty()) {
                record.completer_title = rows.heading(text("completer_title"), &details);
                rows.pair(record.filled_in_title, QLatin1Char(' ') + text("filled_in_title"), record.filled_in,
                          person(bw_string(result.completer)), &details);
                rows.spacer(details);
            }

            // Amendment: built always, so a later amendment fills it in place.
            QList<QPointer<QWidget>> &pending = record.pending_amendment_rows;
            record.amended_title = rows.heading(text("amended_title"), &pending);
            rows.pair(record.amender_title, QLatin1Char(' ') + text("amender_title"), record.amender, QString(),
                      &pending);
            rows.pair(record.amended_changed_title, QLatin1Char(' ') + text("amended_changed_title"),
                      record.amended_changed, QString(), &pending);
            // Aligned to the top so that the caption stays level with the first line when the text
            // beside it runs over several lines.
            grid->setAlignment(record.amended_changed_title, Qt::AlignTop);
            grid->setAlignment(record.amended_changed, Qt::AlignTop);
            record.amended_changed->setTextFormat(Qt::RichText);
            rows.pair(record.amended_date_title, QLatin1Char(' ') + text("amended_date_title"), record.amended_date,
                      QString(), &pending);
            rows.pair(record.amended_explanation_title, QLatin1Char(' ') + text("amended_explanation_title"),
                      record.amended_explanation, QString(), &pending);
            rows.spacer(pending);
            if (!result.amender.isEmpty()) {
                record.amender->setText(person(bw_string(result.amender)));
                record.amended_changed->setText(amendment_text(result, stored, hide_numbers));
                record.amended_date->setText(long_time(result.amended_date, date_format_long_day));
                record.amended_explanation->setText(result.amender_explanation);
                // The rows move from one list to the other and must not stay in both: a row still
                // marked as pending could be added to the details a second time.
                details << pending;
                pending.clear();
            }

            // A card offers what the gate lets the user do to the shown user's results.
            const auto offered = [&](bw_page_rules::e_gate_act act) {
                return !hide_numbers && !read_only
                       && bw_page_rules::refusal(asker(), act, bw_page_rules::gd_user, shown_user).isEmpty();
            };
            // Amend panel.
            if (offered(bw_page_rules::ga_amend_result)) {
                record.amend_title = new bw_label(text("amend_title"), card, index);
                connect(record.amend_title, &bw_label::clicked, this, &bw_page_users::individual_result_amend_expand);
                grid->addWidget(record.amend_title, ++rows.row, 0);
                // A cancelled result is not amended: the offer comes back
                // with its resurrection.
                if (result.cancelled)
                    record.amend_title->hide();
                else
                    details << record.amend_title.data();
                record.amend_pass_level_title = rows.label(QLatin1Char(' ') + text("amend_pass_level_title"));
                record.amend_pass_level = new QComboBox(card);
                // Every pass level a content has, named as its categories
                // name it, or by its number where they do not.
                for (int n = 1; n <= 5; ++n)
                    record.amend_pass_level->addItem(pass_level_name(stored, n));
                // Levels count from 1 and the box's entries from 0, so level 3 selects entry 2.
                // Level 0, or a level above the five entries, gives -1 and leaves the box with no
                // selection.
                record.amend_pass_level->setCurrentIndex(level - 1 < record.amend_pass_level->count() ? level - 1 : -1);
                grid->addWidget(record.amend_pass_level_title, ++rows.row, 0);
                grid->addWidget(record.amend_pass_level, rows.row, 1);
                record.amend_percent_title = rows.label(QLatin1Char(' ') + text("amend_percent_title"));
                record.amend_percent = new QDoubleSpinBox(card);
                record.amend_percent->setDecimals(2);
                // The box's default maximum is 99.99. The range must be widened before the value
                // is set, or a full 100 would be cut to 99.99 and look like a change to the
                // percentage.
                record.amend_percent->setRange(0, 100);
                // The percentage the card's bar shows, from the result's own
                // number: its text may be empty or no number, and changing
                // only the pass level must not send another percentage.
                record.amend_percent->setValue(double(percent) / 100.0);
                grid->addWidget(record.amend_percent_title, ++rows.row, 0);
                grid->addWidget(record.amend_percent, rows.row, 1);
                record.amend_explanation_title = rows.label(QLatin1Char(' ') + text("amended_explanation_title"));
                record.amend_explanation = new QLineEdit(card);
                bw_refusal::limit(record.amend_explanation, explanation_most);
                grid->addWidget(record.amend_explanation_title, ++rows.row, 0);
                grid->addWidget(record.amend_explanation, rows.row, 1);
                record.amend_link = new bw_label(text("amend_link"), card, index);
                // The amend request is sent by the page's amend slot.
                connect(record.amend_link, &bw_label::clicked, this, [this](const QString &link) {
                    // The slot is looked up by name when the link is clicked, so the compiler does
                    // not check the name or the argument type. Renaming the slot or changing its
                    // parameter would make the link do nothing except log a Qt warning.
                    QMetaObject::invokeMethod(this, "individual_result_amend", Qt::DirectConnection,
                                              Q_ARG(QString, link));
                });
                grid->addWidget(record.amend_link, ++rows.row, 1);
                // The panel's own title is left out of this list: it belongs to the detail rows,
                // since it has to stay visible as the link that opens and closes the panel.
                record.amend_panel << record.amend_pass_level_title.data() << record.amend_pass_level.data()
                                   << record.amend_percent_title.data() << record.amend_percent.data()
                                   << record.amend_explanation_title.data() << record.amend_explanation.data()
                                   << record.amend_link.data();
                rows.spacer(details);
            } else if (!result.amender.isEmpty()) {
                rows.spacer(details);
            }

            // Cancellation: built always, shown once there is a canceller.
            record.cancelled_title = rows.heading(QString(), nullptr);
            rows.pair(record.cancelled_by_title, QString(), record.cancelled_by, QString(), nullptr);
            rows.pair(record.cancelled_date_title, QLatin1Char(' ') + text("cancelled_date_title"),
                      record.cancelled_date, QString(), nullptr);
            rows.pair(record.cancelled_explanation_title, QLatin1Char(' ') + text("cancelled_explanation_title"),
                      record.cancelled_explanation, QString(), nullptr);
            for (QLabel *label : {record.cancelled_title.data(), record.cancelled_by_title.data(),
                                  record.cancelled_by.data(), record.cancelled_date_title.data(),
                                  record.cancelled_date.data(), record.cancelled_explanation_title.data(),
                                  record.cancelled_explanation.data()})
                label->hide();
            const bool cancellation_shown = !result.canceller.isEmpty();
            if (cancellation_shown)
                show_cancellation(record, result, false);

            // Resurrect panel.
            const bool resurrect_offered = offered(bw_page_rules::ga_resurrect_result);
            if (resurrect_offered) {
                record.resurrect_title = new bw_label(text("resurrect_title"), card, index);
                connect(record.resurrect_title, &bw_label::clicked, this,
                        &bw_page_users::individual_result_resurrect_expand);
                grid->addWidget(record.resurrect_title, ++rows.row, 0);
                // The resurrect and cancel titles are both built if the gate offers them, but only
                // the one that fits the result's state joins the detail rows. The other stays
                // hidden when the card opens.
                if (result.cancelled)
                    details << record.resurrect_title.data();
                else
                    record.resurrect_title->hide();
                auto *line = new QHBoxLayout;
                record.resurrect_explanation_text = rows.words(QLatin1Char(' ') + text("resurrect_explanation_text"), false);
                // For card 3 and ruid r12 the link reads 3bwsepr12bwsep0. The last part is the
                // action: 0 resurrects, and the cancel link further down ends in 1.
                record.resurrect_link = new bw_label(QLatin1Char(' ') + text("resurrect_link"), card,
                                                     index + link_separator + result.ruid + QStringLiteral("bwsep0"));
                connect(record.resurrect_link, &bw_label::clicked, this,
                        &bw_page_users::individual_result_cancel_resurrect);
                line->addWidget(record.resurrect_explanation_text);
                line->addWidget(record.resurrect_link);
                line->addStretch();
                grid->addLayout(line, ++rows.row, 1);
                record.resurrect_panel << record.resurrect_explanation_text.data() << record.resurrect_link.data();
            }

            // Cancel panel.
            if (offered(bw_page_rules::ga_cancel_result)) {
                record.cancel_title = new bw_label(text("cancel_title"), card, index);
                connect(record.cancel_title, &bw_label::clicked, this, &bw_page_users::individual_result_cancel_expand);
                grid->addWidget(record.cancel_title, ++rows.row, 0);
                if (!result.cancelled)
                    details << record.cancel_title.data();
                else
                    record.cancel_title->hide();
                auto *line = new QHBoxLayout;
                record.cancel_explanation_title = rows.label(QLatin1Char(' ') + text("cancel_explanation_title"));
                record.cancel_explanation = new QLineEdit(card);
                bw_refusal::limit(record.cancel_explanation, explanation_most);
                record.cancel_link = new bw_label(QLatin1Char(' ') + text("cancel_link"), card,
                                                  index + link_separator + result.ruid + QStringLiteral("bwsep1"));
                connect(record.cancel_link, &bw_label::clicked, this,
                        &bw_page_users::individual_result_cancel_resurrect);
                line->addWidget(record.cancel_explanation_title);
                line->addWidget(record.cancel_explanation);
                line->addWidget(record.cancel_link);
                line->addStretch();
                grid->addLayout(line, ++rows.row, 1);
                // This sentence has a row to itself and may wrap, while the resurrect sentence
                // shares its line with the link and does not.
                record.cancel_explanation_text = rows.words(QLatin1Char(' ') + text("cancel_explanation_text"), true);
                grid->addWidget(record.cancel_explanation_text, ++rows.row, 1);
                record.cancel_panel << record.cancel_explanation_title.data() << record.cancel_explanation.data()
                                    << record.cancel_link.data() << record.cancel_explanation_text.data();
                rows.spacer(details);
            } else if (resurrect_offered || cancellation_shown) {
                rows.spacer(details);
            }

            // The note, for others' results whose numbers may be seen.
            if (!result.custom_result_note.isEmpty() && !hide_numbers && !own_results) {
                s_result_details &stored_result = result_records[position_in_records];
                // The line breaks are put into the stored result itself, not into a copy. Listing
                // the same result again finds no marker left and changes nothing.
                stored_result.custom_result_note.replace(QStringLiteral("bwsep62marker"), QStringLiteral("\n"));
                record.notes_title = rows.heading(text("notes_title"), &details);
                record.notes = rows.label(stored_result.custom_result_note);
                grid->addWidget(record.notes, rows.row, 1);
                details << record.notes.data();
                rows.spacer(details);
            }

            record.closing_line = closing_line(card);
            // The closing line is in none of the lists hidden below, so it stays visible and
            // separates the cards while they are closed.
            grid->addWidget(record.closing_line, ++rows.row, 0, 1, 3);
            grid->setColumnMinimumWidth(0, 80);
            // Every card starts closed. The explicit hide() matters beyond the look: the expand
            // methods read isHidden() to learn whether they should open or close.
            for (const QList<QPointer<QWidget>> *list : {&record.detail_rows, &record.pending_amendment_rows,
                                                         &record.cancel_panel, &record.resurrect_panel,
                                                         &record.amend_panel})
                for (const QPointer<QWidget> &widget : *list)
                    if (widget)
                        widget->hide();
            card->setLayout(grid);
            // The record is copied here, so it must be complete by now: anything added to the
            // local record or through its references after this line would not reach the page's
            // list.
            result_cards.append(record);
            result_cards_layout->addWidget(card);
        }
    }
}

// What a listed result's amendment changed, as the station's answer to an
// amendment shows it; "--" where the numbers are hidden.
QString bw_page_users::amendment_text(const s_result_details &result, const bw_string &content, bool hide_numbers) const
{
    if (hide_numbers)
        return QStringLiteral("--");
    return amendment_change_text(result.percent_int_manual >= 0,
                                 result.pass_level_manual >= 0 && result.pass_level_manual != result.pass_level,
                                 result.percent_str, result.percent_str_manual, result.pass_level,
                                 result.pass_level_manual, content);
}

// Fills a card's cancellation rows from its result and adds those shown to the
// detail rows; shown at once when the card is open.
void bw_page_users::show_cancellation(s_result_display &card, const s_result_details &result, bool open)
{
    // A card without a result has none of these labels, and a result without a canceller has
    // nothing to show, so both are left as they are.
    if (!card.cancelled_title || result.canceller.isEmpty())
        return;
    const bw_string canceller(result.canceller);
    QList<QLabel *> shown;
    // The canceller stays on record after a resurrection. The same rows then serve both states,
    // and the cancelled flag alone chooses the wording.
    card.cancelled_title->setText(text(result.cancelled ? "cancelled_title" : "resurrected_title"));
    card.cancelled_by_title->setText(QLatin1Char(' ')
                                     + text(result.cancelled ? "cancelled_by_title" : "resurrected_by_title"));
    card.cancelled_by->setText(person(canceller));
    card.cancelled_date->setText(long_time(result.cancel_date, date_format_long_day));
    shown << card.cancelled_title << card.cancelled_by_title << card.cancelled_by << card.cancelled_date_title
          << card.cancelled_date;
    if (result.cancelled) {
        card.cancelled_explanation->setText(result.cancel_explanation);
        shown << card.cancelled_explanation_title << card.cancelled_explanation;
    } else {
        card.cancelled_explanation->clear();
        for (QLabel *label : {card.cancelled_explanation_title.data(), card.cancelled_explanation.data()}) {
            // Hiding the label is not enough: while it is still in the detail rows, the next
            // opening of the card would show it again, now empty.
            card.detail_rows.removeAll(QPointer<QWidget>(label));
            label->hide();
        }
    }
    for (QLabel *label : std::as_const(shown)) {
        // The method may run more than once for the same card. Without this test a label would be
        // listed twice and animated twice at each opening.
        if (!card.detail_rows.contains(QPointer<QWidget>(label)))
            card.detail_rows.append(label);
        label->setVisible(open);
    }
}

// Opens or closes a card's details. Opening shows the rows first and then animates them to their
// height. Closing hides the panels at once and lets the animation take the detail rows down. A
// click is ignored while edits are blocked or if the card has no result.
void bw_page_users::individual_result_expand(QString link)
{
    if (block_edits)
        return;
    const int index = card_index(link);
    if (index < 0)
        return;
    const s_result_display &card = result_cards.at(index);
    if (!card.marks_title)
        return;
    // Must come before the state is read below: rows still closing from an earlier click are
    // hidden only once that animation has ended, and until then the card would pass for open.
    finish_animations();
    // Whether the details are open is read from the widget itself, not from
    // its visibility, which is false on a page that is not shown.
    const bool opening = card.marks_title->isHidden();
    if (opening) {
        for (const QPointer<QWidget> &widget : card.detail_rows)
            if (widget)
                widget->show();
    } else {
        // The panels are not part of the detail rows, so they need closing here, or they would
        // stay visible below a closed card.
        for (const QList<QPointer<QWidget>> *panel : {&card.cancel_panel, &card.resurrect_panel, &card.amend_panel})
            for (const QPointer<QWidget> &widget : *panel)
                if (widget)
                    widget->hide();
    }
    for (const QPointer<QWidget> &widget : card.detail_rows)
        if (widget)
            animate_change(widget, 1, 30, opening);
    if (opening)
        start_link_glow();
    // Started once, after all rows have added their animations, so that they move together.
    if (animation_group)
        animation_group->start();
}

// Opens or closes one panel of a card: 0 is the cancel panel, 1 the resurrect panel and any other
// number the amend panel. The three slots below differ only in this number. The other panels of
// the card are left as they are.
void bw_page_users::open_close_panel(const QString &link, int which)
{
    if (block_edits)
        return;
    const int index = card_index(link);
    if (index < 0)
        return;
    const s_result_display &card = result_cards.at(index);
    const QList<QPointer<QWidget>> &panel =
        which == 0 ? card.cancel_panel : which == 1 ? card.resurrect_panel : card.amend_panel;
    if (panel.isEmpty() || !panel.first())
        return;
    finish_animations();
    // The first widget stands for the whole panel. This holds because the widgets of a panel are
    // always shown and hidden together.
    const bool opening = panel.first()->isHidden();
    if (opening)
        for (const QPointer<QWidget> &widget : panel)
            if (widget)
                widget->show();
    animate_form(panel, opening);
    if (opening)
        start_link_glow();
    if (animation_group)
        animation_group->start();
}

void bw_page_users::individual_result_cancel_expand(QString link)
{
    open_close_panel(link, 0);
}

void bw_page_users::individual_result_resurrect_expand(QString link)
{
    open_close_panel(link, 1);
}

void bw_page_users::individual_result_amend_expand(QString link)
{
    open_close_panel(link, 2);
}

// Sends a cancellation or a resurrection. The link is taken apart and checked against the card,
// the explanation is checked for a cancellation, and the gate is asked before the command goes
// out. A step that fails ends the attempt without sending anything.
void bw_page_users::individual_result_cancel_resurrect(QString link)
{
    if (block_edits)
        return;
    const QStringList parts = link.split(link_separator, Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return;
    const int index = card_index(parts.at(0));
    if (index < 0)
        return;
    const s_result_display &card = result_cards.at(index);
    if (!card.cancel_explanation)
        return;
    const QString action = parts.last();
    if (action != QLatin1String("1") && action != QLatin1String("0"))
        return;
    // A ruid may itself hold the separator: it is read whole and must be the
    // card's own, so a link never names another card's result.
    const QString ruid = parts.mid(1, parts.size() - 2).join(link_separator);
    if (ruid != card.ruid)
        return;
    // A cancellation needs its reason. A resurrection has no reason of its
    // own to give: the cancel box still holds the cancellation's, which is
    // not the resurrection's.
    QString refusal;
    QString explanation;
    if (action == QLatin1String("1"))
        explanation = explanation_to_send(card.cancel_explanation->text(), refusal);
    // Returning here leaves the panel open with the typed text in it, so the user can correct the
    // explanation and send it again.
    if (!refusal.isEmpty()) {
        emit msg_display(text(refusal == QLatin1String("markup") ? "cancel_result_markup_refused"
                                                                 : "cancel_result_no_explanation"));
        return;
    }
    for (const s_result_details &result : std::as_const(result_records)) {
        if (result.ruid != ruid)
            continue;
        // The ids are placed between tags in the command, where an angle bracket would break up
        // its fields. An empty ruid can match a card whose result has none, but it names no
        // result, so nothing is sent for it.
        if (ruid.isEmpty() || bw_page_rules::holds_angle_bracket(ruid) || bw_page_rules::holds_angle_bracket(result.bwid))
            break;
        // The gate was asked when the card was built, but it is asked again at the moment of
        // sending, now with the record of the user the result belongs to. Its words, if there are
        // any, are shown instead of sending the command.
        if (const QString words = bw_page_rules::gate_words(asker(), spec,
                                                            action == QLatin1String("1")
                                                                ? bw_page_rules::ga_cancel_result
                                                                : bw_page_rules::ga_resurrect_result,
                                                            bw_page_rules::gd_user, user_record(result.bwid));
            !words.isEmpty())
            emit msg_display(words);
        else
            emit call_to_connection_signal(cancel_resurrect_command(action, result.bwid, ruid, explanation),
                                           cancel_resurrect_time_out);
        // Only the first result with this ruid is acted on, so one click sends at most one
        // command.
        break;
    }
    // Both panels close whether the command was sent or the gate refused it. They are hidden at
    // once, without the animation that open_close_panel() uses.
    for (const QList<QPointer<QWidget>> *panel : {&card.cancel_panel, &card.resurrect_panel})
        for (const QPointer<QWidget> &widget : *panel)
            if (widget)
                widget->hide();
}
