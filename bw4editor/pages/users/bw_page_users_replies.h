/*
 * Carries the amend form of a result card to the station as a command, and writes the station's
 * answers back into the matching record and cards. Sending leaves the record as it was; its
 * figures change when a successful reply comes in. Both reply handlers first find the record by
 * its ruid through replied_result, then update it, and then redraw from it each card with the same
 * ruid. They also keep a card's detail_rows in step with what it now has to show, so rows are
 * added or taken out there as well as shown or hidden. The records and cards are passed in as
 * lists and must stay in place while a handler works on them.
 */
#ifndef BW_PAGE_USERS_REPLIES_H
#define BW_PAGE_USERS_REPLIES_H

// Amending a result from its card and the station's answers to an amendment,
// cancellation or resurrection, over the result records and cards of the
// results column: the card is changed in place, never rebuilt.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>

#include "bw4editor/pages/users/bw_page_users.h"

// Checks run from the cheapest to the last before sending: the link, the card's widgets, the
// result's state, the rights, whether anything changed, then the explanation. Each failure returns
// before the command is emitted and leaves the form open with its input.
template <class R, class C>
void bw_page_users::amend_from_card(const QString &link, QList<R> &records, QList<C> &cards)
{
    // The panel is offered only with the right; the gate holds it below.
    if (block_edits)
        return;
    // The link is text, so "7" on a list of five cards, or a word, gives -1 and ends here instead
    // of indexing out of range.
    const int index = card_at(link, cards.size());
    if (index < 0)
        return;
    C &card = cards[index];
    // A card holds the position of its result in records, not the result itself, so the position
    // is checked against the list before it is used below.
    if (card.amend_panel.isEmpty() || !card.amend_pass_level || !card.amend_percent || !card.amend_explanation
        || card.result_position < 0 || card.result_position >= records.size())
        return;
    const R &result = records.at(card.result_position);
    if (bw_page_rules::holds_angle_bracket(result.bwid) || bw_page_rules::holds_angle_bracket(result.ruid))
        return;
    // A cancelled result is resurrected before it is amended.
    if (result.cancelled) {
        emit msg_display(text("amend_cancelled_warning"));
        return;
    }
    // An empty answer means the amendment is allowed. The gate is asked about the record of the
    // result's own bwid, and its words are shown as they come.
    if (const QString words = bw_page_rules::gate_words(asker(), spec, bw_page_rules::ga_amend_result,
                                                        bw_page_rules::gd_user, user_record(result.bwid));
        !words.isEmpty()) {
        emit msg_display(words);
        return;
    }

    s_amend_input input;
    input.percent = card.amend_percent->value();
    // A menu without a choice (a content without pass levels) changes no level.
    const int chosen = card.amend_pass_level->currentIndex();
    // Menu rows count from 0 and levels from 1, so row 2 sends level 3. Without a choice the level
    // in force is kept: a manual level of 0 or more wins, and a negative one means there is none,
    // so pass_level is used.
    input.level = chosen >= 0 ? chosen + 1 : (result.pass_level_manual >= 0 ? result.pass_level_manual : result.pass_level);
    input.percent_int = result.percent_int;
    input.percent_int_manual = result.percent_int_manual;
    input.pass_level = result.pass_level;
    input.pass_level_manual = result.pass_level_manual;
    input.ruid = result.ruid;
    // The first content whose bwid is the result's cid is taken; if none matches, input.content
    // stays as constructed.
    for (const s_users_content &content : std::as_const(content_list))
        if (content.bwid == result.cid) {
            input.content = content.record;
            break;
        }
    input.user = shown_user;
    if (accounts_db)
        input.account = bw_string(accounts_db->get_record(shown_user.get_string(QStringLiteral("account_id"))));
    // An empty record means the form holds nothing to change, so no command is sent.
    const bw_string record = amendment(input);
    if (record.is_empty()) {
        emit msg_display(text("amend_result_nothing_changed"));
        return;
    }
    QString refusal;
    // The explanation comes back ready to send, and refusal is filled when it may not be sent.
    // Only "markup" has its own message; any other reason is told as a missing explanation.
    const QString explanation = explanation_to_send(card.amend_explanation->text(), refusal);
    if (!refusal.isEmpty()) {
        emit msg_display(refusal == QLatin1String("markup") ? text("amend_result_markup_refused")
                                                            : text("amend_result_explanation_missing"));
        return;
    }
    emit call_to_connection_signal(amend_command(result.bwid, result.ruid, explanation, record),
                                   result_action_time_out);

    // The group is shared with other animations of the page. It is stopped and emptied before the
    // form is animated, because clear deletes the animations it holds and old ones would otherwise
    // run again on start.
    if (animation_group) {
        animation_group->stop();
        animation_group->clear();
    }
    collapsing_widgets.clear();
    animate_form(card.amend_panel, false);
    if (animation_group)
        animation_group->start();
}

// Finds the record a reply speaks of, or returns null when there is nothing to apply. The pointer
// leads into the list itself, so it holds only while no record is added or removed.
template <class R>
R *bw_page_users::replied_result(const bw_string &reply, QList<R> &records, const char *failure_key)
{
    // Anything but exactly "1" counts as failure and is told with the caller's own text.
    if (reply.get_string(QStringLiteral("success")) != QLatin1String("1")) {
        emit msg_display(text(failure_key));
        return nullptr;
    }
    const QString ruid = reply.get_string(QStringLiteral("ruid"));
    // An empty ruid would match a record that has none, so it is turned away before the search.
    if (ruid.isEmpty())
        return nullptr;
    for (R &candidate : records)
        if (candidate.ruid == ruid)
            return &candidate;
    // A reply about a result not in this list is dropped without a message.
    return nullptr;
}

// Updates the record first and then the cards from it, so that a value read later from the record
// agrees with what the card shows.
template <class R, class C>
void bw_page_users::apply_amend_reply(const bw_string &reply, QList<R> &records, QList<C> &cards)
{
    R *result = replied_result(reply, records, "amend_result_fail");
    if (!result)
        return;
    const QString ruid = result->ruid;
    bool percent_changed = false, level_changed = false;
    const QString percent = reply.get_string(QStringLiteral("percent_int_manual"));
    // Percent and level are judged apart: an empty field means that value was not amended, and its
    // stored manual value stays.
    if (!percent.isEmpty()) {
        bool ok = false;
        const int value = percent.toInt(&ok);
        // A percent that is not a number is stored as -1, which the bar below takes as no manual
        // percent; its wording then comes from the reply instead of percent_shown.
        result->percent_int_manual = ok ? value : -1;
        result->percent_str_manual = ok ? percent_shown(value) : reply.get_string(QStringLiteral("percent_str_manual"));
        percent_changed = true;
    }
    const QString level = reply.get_string(QStringLiteral("pass_level_manual"));
    if (!level.isEmpty()) {
        bool ok = false;
        const short value = level.toShort(&ok);
        result->pass_level_manual = ok ? value : 0;
        level_changed = true;
    }
    result->amender = reply.get_string(QStringLiteral("amender"));
    result->amender_explanation = reply.get_string(QStringLiteral("amender_explanation"));
    // A missing or unreadable date becomes 0, which stamp_text cannot parse, so the date label is
    // left empty.
    result->amended_date = reply.get_string(QStringLiteral("amended_date")).toLongLong();

    bw_string content;
    for (const s_users_content &candidate : std::as_const(content_list))
        if (candidate.bwid == result->cid) {
            content = candidate.record;
            break;
        }
    const QString change =
        amendment_change_text(percent_changed, level_changed, result->percent_str, result->percent_str_manual,
                              result->pass_level, result->pass_level_manual, content);
    const QString amender = person_name(bw_string(result->amender));
    const QString date = stamp_text(QString::number(result->amended_date));

    // The loop goes on after a match, so several cards of one result are all updated.
    for (C &card : cards) {
        if (card.ruid != ruid)
            continue;
        const auto plain = [](QLabel *label, const QString &value) {
            if (!label)
                return;
            // The names and explanations come from the station, so plain format keeps the label
            // from reading them as markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(value);
        };
        // The card's figures show the amended ones, as a new listing would;
        // hidden numbers ("--") stay hidden.
        if (percent_changed && card.percent_label && !card.percent_label->text().startsWith(QStringLiteral("--"))) {
            plain(card.percent_label, result->percent_str_manual + QStringLiteral("* %"));
            // The bar shows the effective percent as the label does, a fill
            // still running included.
            const int effective = int(qBound(qint64(0),
                                             qint64(result->percent_int_manual >= 0 ? result->percent_int_manual
                                                                                   : result->percent_int),
                                             qint64(10000)));
            if (card.bar) {
                // A running fill would write its old target over the value set below, so its end
                // value is changed too. A manual percent of -1 falls back to percent_int, and
                // 10400 is held at 10000.
                for (int a = 0; animation_group && a < animation_group->animationCount(); ++a)
                    if (auto *fill = qobject_cast<QPropertyAnimation *>(animation_group->animationAt(a));
                        fill && fill->targetObject() == card.bar.data())
                        fill->setEndValue(effective);
                card.bar->setValue(effective);
            }
        }
        if (level_changed && card.pass_level_label && card.pass_level_label->text() != QLatin1String("--"))
            plain(card.pass_level_label, pass_level_name(content, result->pass_level_manual));
        plain(card.amender, amender);
        // This label alone is rich text, because the change text is markup whose inserted values
        // were escaped when it was built.
        if (card.amended_changed) {
            card.amended_changed->setTextFormat(Qt::RichText);
            card.amended_changed->setText(change);
        }
        plain(card.amended_date, date);
        plain(card.amended_explanation, result->amender_explanation);
        // These rows wait until the first amendment is answered. Later replies find the list empty
        // and change only the label texts.
        if (card.pending_amendment_rows.isEmpty())
            continue;
        // isHidden reads the title's own state, so an expanded card still counts as expanded while
        // its page is out of view, where isVisible would say no.
        const bool expanded = card.marks_title && !card.marks_title->isHidden();
        for (const QPointer<QWidget> &widget : std::as_const(card.pending_amendment_rows)) {
            if (expanded && widget)
                widget->show();
            card.detail_rows.append(widget);
        }
        // Emptied so that a second reply cannot append the same rows to detail_rows again.
        card.pending_amendment_rows.clear();
    }
}

// One routine serves both directions, since a cancellation and a resurrection use the same labels
// with other words, and the reply's action tells which it was.
template <class R, class C>
void bw_page_users::apply_cancel_resurrect_reply(const bw_string &reply, QList<R> &records, QList<C> &cards)
{
    R *result = replied_result(reply, records, "cancel_result_fail");
    if (!result)
        return;
    const QString ruid = result->ruid;
    // "1" is a cancellation; any other action is taken as a resurrection.
    const bool cancelled = reply.get_string(QStringLiteral("action")) == QLatin1String("1");
    result->cancelled = cancelled;
    // A resurrection drops the stored explanation, which matches its row being taken off the card
    // below.
    result->cancel_explanation = cancelled ? reply.get_string(QStringLiteral("explanation")) : QString();
    result->cancel_date = reply.get_string(QStringLiteral("cancel_date")).toLongLong();
    result->canceller = reply.get_string(QStringLiteral("canceller"));
    const QString who = person_name(bw_string(result->canceller));
    const QString date = stamp_text(QString::number(result->cancel_date));

    // Drawn by the cards' own rule: a result of content without pass
    // categories, or not found, is grey.
    bw_string content_record;
    for (const s_users_content &content : std::as_const(content_list))
        if (content.bwid == result->cid) {
            content_record = content.record;
            break;
        }
    // The level in force decides the colour: a manual level of -1 beside a pass_level of 2 gives
    // the colour of level 2.
    const QString colour = result_colour(
        content_record, result->pass_level_manual >= 0 ? result->pass_level_manual : result->pass_level, cancelled);

    for (C &card : cards) {
        if (card.ruid != ruid)
            continue;
        const bool expanded = card.marks_title && !card.marks_title->isHidden();
        // Adds a widget at most once, so cancelling and resurrecting in turn does not pile up
        // duplicates in detail_rows.
        const auto add = [&card](QWidget *widget) {
            if (widget && !card.detail_rows.contains(QPointer<QWidget>(widget)))
                card.detail_rows.append(widget);
        };
        const auto remove = [&card](QWidget *widget) {
            if (widget)
                card.detail_rows.removeAll(QPointer<QWidget>(widget));
        };
        const auto plain = [](QLabel *label, const QString &value) {
            if (!label)
                return;
            label->setTextFormat(Qt::PlainText);
            label->setText(value);
        };
        plain(card.cancelled_by, who);
        plain(card.cancelled_date, date);
        plain(card.cancelled_explanation, result->cancel_explanation);

        // Exactly one of the two offers stands at a time: after a cancellation the cancel offer
        // leaves and the resurrect offer comes, and the other way round.
        QWidget *going = cancelled ? static_cast<QWidget *>(card.cancel_title.data())
                                   : static_cast<QWidget *>(card.resurrect_title.data());
        QWidget *coming = cancelled ? static_cast<QWidget *>(card.resurrect_title.data())
                                    : static_cast<QWidget *>(card.cancel_title.data());
        // Hiding alone would not do, since a widget left in detail_rows still counts among the
        // card's details.
        remove(going);
        if (going)
            going->hide();
        add(coming);
        if (coming && expanded)
            coming->show();
        // A cancelled result is not amended: its offer and open form go,
        // to come back with its resurrection.
        if (card.amend_title) {
            if (cancelled) {
                remove(card.amend_title);
                card.amend_title->hide();
                for (const QPointer<QWidget> &widget : std::as_const(card.amend_panel)) {
                    remove(widget);
                    if (widget)
                        widget->hide();
                }
            } else {
                // Only the offer is put back here; the form's own widgets stay hidden and out of
                // detail_rows.
                add(card.amend_title);
                if (expanded)
                    card.amend_title->show();
            }
        }
        plain(card.cancelled_title, cancelled ? text("cancelled_title") : text("resurrected_title"));
        add(card.cancelled_title);
        plain(card.cancelled_by_title,
              QLatin1Char(' ') + (cancelled ? text("cancelled_by_title") : text("resurrected_by_title")));
        add(card.cancelled_by_title);
        add(card.cancelled_by);
        // Title and value are added as a pair, so neither stands in the details without the other.
        if (card.cancelled_date_title && card.cancelled_date) {
            add(card.cancelled_date_title);
            add(card.cancelled_date);
        }
        const bool explanation_row = card.cancelled_explanation_title && card.cancelled_explanation;
        if (explanation_row && cancelled) {
            add(card.cancelled_explanation_title);
            add(card.cancelled_explanation);
            if (expanded)
                for (QWidget *widget :
                     {static_cast<QWidget *>(card.cancelled_title.data()), static_cast<QWidget *>(card.cancelled_by_title.data()),
                      static_cast<QWidget *>(card.cancelled_by.data()), static_cast<QWidget *>(card.cancelled_date_title.data()),
                      static_cast<QWidget *>(card.cancelled_date.data()),
                      static_cast<QWidget *>(card.cancelled_explanation_title.data()),
                      static_cast<QWidget *>(card.cancelled_explanation.data())})
                    if (widget)
                        widget->show();
        } else if (explanation_row) {
            // The explanation was cleared in the record, so its row leaves the details as well, or
            // a title would stand beside an empty value.
            remove(card.cancelled_explanation_title);
            remove(card.cancelled_explanation);
            card.cancelled_explanation_title->hide();
            card.cancelled_explanation->hide();
        }
        // The style sheet text holds a __colour__ mark, which is replaced with the colour worked
        // out above; the bar's value is not touched.
        if (card.bar)
            card.bar->setStyleSheet(text("progress_bar_style_sheet").replace(QStringLiteral("__colour__"), colour));
    }
}

#endif
