// The shown user's results: the station's reply read into result records, the
// results column rebuilt from them in groups (courses, unattached, the rest),
// its heading, range and shortcuts, and the column emptied between users.
#include "bw4editor/pages/users/bw_page_users.h"

#include <QDate>
#include <QDateTime>

#include "core/text/bw_date_formats.h"

namespace {
// Keeps a reply's records in result_records and redraws the whole column from them. Replies, the
// type, date and cancelled controls and the shortcuts all lead to update_results_display, which
// first empties the column and then hands one group after another to list_course_results. The
// groups share the listed marks on contents and results: emptying the column sets them to 0, and
// the two groups after the courses take only what is not yet marked 2, so their order matters.
// While the page itself sets the controls, block_edits keeps their slots from rebuilding.
const QString result_delimiter = QStringLiteral("bw_2711_result_delim");
}

// No piece is refused: one without any tags still becomes a record, with empty texts and the
// fallback numbers. Three delimiters therefore give four records, and whoever reads the list must
// expect an empty ruid or cid.
QList<s_result_details> bw_page_users::parse_individual_results(const QString &data)
{
    // Read once from the whole reply and stamped on every record, so the first record alone tells
    // whose results the list holds. update_results_display relies on that.
    const QString user = bw_string(data).get_string(QStringLiteral("bwid"));
    QList<s_result_details> results;
    // Empty pieces count: the text before the first and after the last
    // delimiter are records too.
    const QStringList pieces = data.split(result_delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (const QString &piece : pieces) {
        const bw_string r(piece);
        const auto text = [&r](const char *tag) { return r.get_string(QLatin1String(tag)); };
        const auto number = [&r](const char *tag, qint64 fallback) { return r.get_int(QLatin1String(tag), fallback); };
        s_result_details result;
        result.bwid = user;
        result.cid = text("cid");
        result.ruid = text("ruid");
        result.percent_int = qint32(number("percent_int", 0));
        // A missing tag must give -1 and not 0, because an amendment to zero percent is a real
        // one. The test below therefore accepts 0; an amended 8000, in hundredths, is shown as
        // 80.00, and without an amendment the station's own text is kept.
        result.percent_int_manual = qint32(number("percent_int_manual", -1));
        // Shown beside the computed percent, in its form ("80.00", not "80").
        result.percent_str_manual =
            result.percent_int_manual >= 0 ? percent_shown(result.percent_int_manual) : text("percent_str_manual");
        result.percent_str = text("percent_str");
        result.pass_level = qint16(number("pass_level", 0));
        result.pass_level_manual = qint16(number("pass_level_manual", -1));
        result.total = text("total");
        result.max = text("max");
        result.min = text("min");
        result.categories = text("categories");
        result.completer = text("completer");
        result.amender = text("amender");
        result.amender_explanation = text("amender_explanation");
        result.amended_date = number("amended_date", 0);
        result.verifier = text("verifier");
        result.verifier_form_of_id = text("verifier_form_of_id");
        result.verifier_explanation = text("verifier_explanation");
        result.canceller = text("canceller");
        result.pause_info = text("pause_info");
        result.ip_address = text("ip_address");
        result.cancel_explanation = text("cancel_explanation");
        result.cancel_date = number("cancel_date", 0);
        result.custom_result_note = text("custom_result_note");
        // Times are numbers made of digits, such as 20240305143000 for 14:30 on 5 March 2024. They
        // do not fit 32 bits, so they are not narrowed as the percents and levels are.
        result.start_time = number("start_time", 0);
        result.end_time = number("end_time", 0);
        result.duration = text("duration");
        result.timed_out = number("timed_out", 0) != 0;
        result.force_finish = text("force_finish");
        result.finish_type = qint32(number("finish_type", 0));
        result.content_version = qint32(number("content_version", 0));
        result.cancelled = number("cancelled", 0) != 0;
        result.screen_confidence = text("screen_confidence");
        result.bw_compressed = QByteArray::fromBase64(r.get_bytes(QStringLiteral("bw_compressed")));
        // The listed mark is not read from the reply and starts at 0, meaning no group has handled
        // the result yet.
        results.append(result);
    }
    return results;
}

// A reply that comes late, after another user was opened, belongs to that
// other user: it must not be shown under the shown user's name.
void bw_page_users::individual_results_reply(const QString &data)
{
    const QString shown = shown_user.get_string(QStringLiteral("bwid"));
    // With no user on view nothing is accepted, not even a reply that names no user, which would
    // otherwise compare equal to the empty id.
    if (shown.isEmpty() || bw_string(data).get_string(QStringLiteral("bwid")) != shown)
        return;
    // The new records replace the old ones whole; nothing is merged, so a result absent from this
    // reply leaves the column.
    result_records = parse_individual_results(data);
    update_results_display();
}

void bw_page_users::request_user_results(const bw_string &user)
{
    const QString bwid = user.get_string(QStringLiteral("bwid"));
    // The id is put between tags unescaped below, so one holding an angle bracket would alter the
    // command. Users of a type above 3 are not asked about at all.
    if (bwid.isEmpty() || bw_page_rules::holds_angle_bracket(bwid) || user.get_int(QStringLiteral("user_type"), 0) > 3)
        return;
    emit call_to_connection_signal(
        QStringLiteral("<cmd>editor_get_user_results</cmd><bwid>") + bwid + QStringLiteral("</bwid>"),
        user_results_time_out);
}

void bw_page_users::update_results_display()
{
    QComboBox *type_menu = results_display_type.combo_box;
    QDateEdit *start_edit = results_start_date.date_edit;
    QDateEdit *end_edit = results_end_date.date_edit;
    QCheckBox *cancelled_box = results_display_cancelled.check_box;
    // Checked before anything is changed: without these controls there is no range or type to list
    // by, and the column stays as it was.
    if (!type_menu || !start_edit || !end_edit || !cancelled_box || !result_cards_layout)
        return;
    finish_animations();
    // The records of a user shown before wait for no rebuild: an option
    // changed before the new user's results arrive must not list them.
    if (!result_records.isEmpty() && result_records.first().bwid != shown_user.get_string(QStringLiteral("bwid")))
        result_records.clear();

    // The menu's position is used directly as an e_result_type further down, so its entries must
    // stand in the order all, best, latest.
    const int type = type_menu->currentIndex();
    const QDate start = start_edit->date();
    const QDate end = end_edit->date();
    const QString heading = results_heading_text();
    if (results_heading) {
        // Plain text, so that markup characters in the heading are shown as they are and not
        // interpreted by the label.
        results_heading->setTextFormat(Qt::PlainText);
        results_heading->setText(heading);
    }
    // Done before the dates are checked, so a range that cannot be read leaves an empty column
    // rather than the cards of the previous range.
    clear_results_display();
    if (!start.isValid() || !end.isValid())
        return;

    bool ok_first = false, ok_last = false;
    // Both days count in full: 5 March 2024 chosen as start and end gives 20240305000000 to
    // 20240305235959, in the same digit form as a result's start and end times.
    const qint64 first = (start.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("000000")).toLongLong(&ok_first);
    const qint64 last = (end.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("235959")).toLongLong(&ok_last);
    if (!ok_first || !ok_last)
        return;
    const bool show_cancelled = cancelled_box->checkState() == Qt::Checked;
    const QString style = text("results_display_style").replace(QStringLiteral("__colour__"), QStringLiteral("e8e8ff"));
    const QString account = shown_user.get_string(QStringLiteral("account_id"));
    const e_result_type kind = e_result_type(type);

    // Courses of the user's account, each with the contents it links.
    for (int c = 0; c < content_list.size(); ++c) {
        // fill_content has sorted content_list by sort order and name, so courses, and the members
        // gathered for each, are passed on in that order.
        const s_users_content &course = content_list.at(c);
        if (course.c_type != 0 || course.status <= 0 || !bw_page_rules::belongs_to_account(course.account_id, account))
            continue;
        const QString linked = course.record.get_string(QStringLiteral("linked_content"));
        // Members are positions in content_list, so they hold only as long as that list is not
        // filled again. The listed mark is not tested here: a content linked by two courses is a
        // member of both.
        QList<int> members;
        for (int i = 0; i < content_list.size(); ++i) {
            const s_users_content &content = content_list.at(i);
            if (content.status > 0 && content.c_type >= 1 && content.c_type <= 3 && !content.bwid.isEmpty()
                && bw_page_rules::holds_id(linked, QStringLiteral("c"), content.bwid) && bw_page_rules::belongs_to_account(content.account_id, account))
                members << i;
        }
        if (!members.isEmpty())
            list_course_results(members, course.name, style, first, last, show_cancelled, kind);
    }
    // Contents of the account in no course.
    QList<int> unattached;
    for (int i = 0; i < content_list.size(); ++i) {
        const s_users_content &content = content_list.at(i);
        // The marks were set to 0 when the column was emptied, so a 2 found here was set during
        // this rebuild.
        if (content.status > 0 && content.c_type >= 1 && content.c_type <= 3 && content.listed != 2
            && bw_page_rules::belongs_to_account(content.account_id, account))
            unattached << i;
    }
    if (!unattached.isEmpty())
        list_course_results(unattached, text("results_unattached"), style, first, last, show_cancelled, kind);
    // Whatever results are left, whatever their content's kind or account.
    QList<int> rest;
    for (int i = 0; i < content_list.size(); ++i) {
        const s_users_content &content = content_list.at(i);
        if (content.status <= 0)
            continue;
        // One unhandled result is enough to bring its content in, and the break keeps a content
        // with several such results from being added twice. An empty cid matches nothing, as
        // fill_content leaves out contents without an id.
        for (const s_result_details &result : std::as_const(result_records))
            if (result.listed != 2 && result.cid == content.bwid) {
                rest << i;
                break;
            }
    }
    if (!rest.isEmpty())
        list_course_results(rest, text("results_not_in_course"), style, first, last, show_cancelled, kind);
    // Results of content that is not active, or not known here, are in no
    // group: the heading says how many, rather than "all results" over fewer.
    qsizetype hidden = 0;
    // Records without a ruid, such as blank pieces around the delimiters, are no results and must
    // not raise the count.
    for (const s_result_details &result : std::as_const(result_records))
        if (result.listed != 2 && !result.ruid.isEmpty())
            ++hidden;
    // Built from the kept heading and not from the label's text, so the count is added once to a
    // fresh heading.
    if (hidden > 0 && results_heading)
        results_heading->setText(heading + spec.get_count_string(QStringLiteral("results_hidden_inactive"), hidden));

    if (result_cards_layout)
        result_cards_layout->addStretch(0);
    if (animation_group)
        animation_group->start();
    start_link_glow();
}

QString bw_page_users::results_heading_text() const
{
    const QComboBox *type_menu = results_display_type.combo_box;
    const QDateEdit *start_edit = results_start_date.date_edit;
    const QDateEdit *end_edit = results_end_date.date_edit;
    if (!type_menu || !start_edit || !end_edit)
        return QString();
    const int type = type_menu->currentIndex();
    QString heading = QLatin1Char(' ') + text("results_display_label_text");
    // Anything but best or latest, including an index of -1 when nothing is chosen, reads as all
    // results.
    heading += type == rt_best     ? text("results_display_label_best_results")
               : type == rt_latest ? text("results_display_label_latest_results")
                                   : text("results_display_label_all_results");
    const QDate start = start_edit->date();
    const QDate end = end_edit->date();
    // These two days stand for an open start and an open end; the shortcut for the full range sets
    // the same pair. From 1 March 2024 to the open end reads as since, to 31 March as from and to,
    // an open start with that end as up to, and the full range adds nothing.
    const QDate earliest = QDate::fromString(QStringLiteral("20000101"), QStringLiteral("yyyyMMdd"));
    const QDate open_end = QDate::fromString(QStringLiteral("21000101"), QStringLiteral("yyyyMMdd"));
    // The days as the From and To fields beside the heading show them.
    const QString start_text = start.toString(bw_date_formats::day);
    const QString end_text = end.toString(bw_date_formats::day);
    if (start > earliest && end == open_end)
        heading += text("results_display_label_since").replace(QStringLiteral("__start_date__"), start_text);
    else if (start > earliest)
        heading += text("results_display_label_from_to")
                       .replace(QStringLiteral("__start_date__"), start_text)
                       .replace(QStringLiteral("__end_date__"), end_text);
    else if (end != open_end)
        heading += text("results_display_label_up_to").replace(QStringLiteral("__end_date__"), end_text);
    return heading;
}

// Removes what is shown but keeps the records, resetting only their marks. A caller that is done
// with the user must clear result_records itself, as update_settings and clear do.
void bw_page_users::clear_results_display()
{
    if (!results_layout || !result_cards_layout)
        return;
    // The card owns its widgets, so deleting it is enough. The pointer is tested because the card
    // may already be gone, and deleteLater lets a signal still being handled finish first.
    for (const s_result_display &card : std::as_const(result_cards))
        if (card.card) {
            result_cards_layout->removeWidget(card.card);
            card.card->deleteLater();
        }
    result_cards.clear();
    for (const QPointer<QLabel> &label : std::as_const(result_group_labels))
        if (label) {
            result_cards_layout->removeWidget(label);
            label->deleteLater();
        }
    result_group_labels.clear();
    for (s_users_content &content : content_list)
        content.listed = 0;
    for (s_result_details &result : result_records)
        result.listed = 0;
    // A new cards layout takes the old one's place, so the column keeps its
    // one stretch below it.
    const int place = results_layout->indexOf(result_cards_layout.data());
    QVBoxLayout *old = result_cards_layout;
    // Removing a layout item does not delete it or end its parentage, hence the two steps after
    // it. The old layout takes its stretch along; reusing it would gain one more at every rebuild.
    results_layout->removeItem(old);
    old->setParent(nullptr);
    old->deleteLater();
    auto *fresh = new QVBoxLayout;
    result_cards_layout = fresh;
    // indexOf gives -1 when the old layout was not in the column; the new one then goes last, with
    // a stretch of its own below.
    if (place >= 0)
        results_layout->insertLayout(place, fresh, 10);
    else {
        results_layout->addLayout(fresh, 10);
        results_layout->addStretch(0);
    }
}

void bw_page_users::ic_results_type_slot(int)
{
    // fill_results_options sets this menu, the dates and the box while update_settings holds
    // block_edits, so the column is not rebuilt once for each of them.
    if (!block_edits && !read_only)
        update_results_display();
}

void bw_page_users::ic_result_date_slot(QDate)
{
    if (!block_edits && !read_only)
        update_results_display();
}

void bw_page_users::results_display_cancelled_slot(int)
{
    if (!block_edits && !read_only)
        update_results_display();
}

void bw_page_users::results_shortcut_slot(int index)
{
    QComboBox *menu = results_shortcut.combo_box;
    if (block_edits || read_only || !menu)
        return;
    bool ok = false;
    // The entry's data decides: -1 is the full range, a positive number that many days back, and 0
    // or no number leaves the dates alone.
    const int days = menu->itemData(index).toInt(&ok);
    if (!ok || days == 0)
        return;
    if (days == -1) {
        // Setting the dates rebuilds through their own slots; the last
        // rebuild below is the one that counts.
        block_edits = true;
        results_start_date.set(QStringLiteral("results_start_date"), QStringLiteral("20000101"));
        results_end_date.set(QStringLiteral("results_end_date"), QStringLiteral("21000101"));
        // Plain false restores the flag, because the check at the top has already returned if it
        // was set.
        block_edits = false;
    } else {
        const QDate today = QDateTime::currentDateTime().date();
        block_edits = true;
        results_end_date.set(QStringLiteral("results_end_date"), today.toString(QStringLiteral("yyyyMMdd")));
        // Today is included as well as the day reached: 7 chosen on 15 March gives 8 to 15 March,
        // eight days.
        results_start_date.set(QStringLiteral("results_start_date"),
                               today.addDays(-days).toString(QStringLiteral("yyyyMMdd")));
        block_edits = false;
    }
    update_results_display();
}
