#include "bw4editor/pages/bw_save_answer.h"

#include <algorithm>
#include <utility>

#include "bw4editor/pages/bw_save_wait.h"

namespace {
// Whether a notice of the tag answers a change sent of the other: the same
// field, or one inside the other ("edit_rs" and "edit_rs.read_only").
bool notice_answers(const QString &notice_tag, const QString &sent_tag)
{
    return notice_tag.isEmpty() || notice_tag == sent_tag || sent_tag.startsWith(notice_tag + QLatin1Char('.'))
           || notice_tag.startsWith(sent_tag + QLatin1Char('.'));
}

QStringList sent_tags(const s_change &entry)
{
    return bw_change_queue::listed_tags(entry.change_list, int(entry.change_list.size()));
}
}  // namespace

const char *const bw_save_answer::kept_notice = "change_kept";

bw_save_answer::bw_save_answer(QObject *parent, const QString &command_name, int request_time_out)
    : QObject(parent), timer(new QTimer(this)), command(command_name)
{
    timer->setSingleShot(true);
    timer->setInterval(bw_save_wait::wait_time(request_time_out));
    connect(timer, &QTimer::timeout, this, &bw_save_answer::time_out);
}

bool bw_save_answer::answer_due() const
{
    for (const s_change &change : sent)
        for (const QString &tag : sent_tags(change)) {
            QString value;
            if (!bw_change_queue::queued_value(kept, change.bwid, tag, value))
                return true;
        }
    return false;
}

void bw_save_answer::start(const QList<s_change> &queue, const QString &message, const stored_finder &stored)
{
    if (!queue.isEmpty())
        on_its_way.append({message, queue});
    for (const s_change &change : queue)
        for (const QString &tag : sent_tags(change)) {
            // Sent again, it waits for its answer as any field does.
            bw_change_queue::withdraw(unanswered_sent, change.bwid, tag);
            bw_change_queue::withdraw(kept, change.bwid, tag);
            // A field sent again before its answer was still sent over the first base.
            QString base;
            if (!bw_change_queue::queued_value(bases, change.bwid, tag, base))
                bw_change_queue::add(bases, change.bwid, tag, stored ? stored(change.bwid, tag) : QString());
            bw_change_queue::add(sent, change.bwid, tag, change.change_data.get_string(tag));
        }
    overtaken.start(queue, stored);
    if (answer_due())
        timer->start();
}

bool bw_save_answer::kept_for_later(const QString &type, const QString &data)
{
    if (type != QLatin1String(kept_notice))
        return false;
    const auto save = std::find_if(on_its_way.cbegin(), on_its_way.cend(),
                                   [&data](const std::pair<QString, QList<s_change>> &way) { return way.first == data; });
    if (save == on_its_way.cend())
        return false;
    const QList<s_change> fields = save->second;
    on_its_way.erase(save);
    // A field sent again since with another value waits for that one.
    for (const s_change &change : fields)
        for (const QString &tag : sent_tags(change)) {
            QString value;
            if (sent_value(change.bwid, tag, value) && value == change.change_data.get_string(tag))
                bw_change_queue::add(kept, change.bwid, tag, value);
        }
    if (!waiting() || answer_due())
        return true;
    timer->stop();
    if (const QList<s_overtaken> replaced = overtaken.take_replaced(); !replaced.isEmpty())
        emit overtaken_signal(replaced);
    emit answered_signal(true, {}, {}, QString());
    return true;
}

QString bw_save_answer::held_words(const bw_string &spec)
{
    return bw_string(spec.get_string(QStringLiteral("page_conflicts"))).get_string(QStringLiteral("save_question_held"));
}

QString bw_save_answer::held_words(const QList<s_change> &queue, const bw_string &spec) const
{
    return holds_unsure(queue) ? held_words(spec) : QString();
}

bool bw_save_answer::holds_unsure(const QList<s_change> &queue) const
{
    for (const s_change &change : queue)
        for (const QString &tag : sent_tags(change))
            if (unsure(change.bwid, tag, change.change_data.get_string(tag)))
                return true;
    return false;
}

bool bw_save_answer::unsure(const QString &bwid, const QString &tag, const QString &value) const
{
    QString sent_then;
    return bw_change_queue::queued_value(unanswered_sent, bwid, tag, sent_then) && sent_then == value;
}

QList<s_change> bw_save_answer::hold_back(QList<s_change> &queue) const
{
    QList<s_change> held;
    if (!unattended() || unanswered_sent.isEmpty())
        return held;
    for (const s_change &change : std::as_const(queue))
        for (const QString &tag : sent_tags(change)) {
            const QString value = change.change_data.get_string(tag);
            if (unsure(change.bwid, tag, value))
                bw_change_queue::add(held, change.bwid, tag, value);
        }
    for (const s_change &change : std::as_const(held))
        for (const QString &tag : sent_tags(change))
            bw_change_queue::withdraw(queue, change.bwid, tag);
    return held;
}

bool bw_save_answer::sent_value(const QString &bwid, const QString &tag, QString &value) const
{
    return bw_change_queue::queued_value(sent, bwid, tag, value);
}

QString bw_save_answer::awaited(const QString &bwid, const QString &tag, const QString &stored) const
{
    QString value;
    return sent_value(bwid, tag, value) ? value : stored;
}

void bw_save_answer::lay_over(bw_string &record, const QString &bwid) const
{
    for (const s_change &change : sent) {
        if (change.bwid != bwid)
            continue;
        for (const QString &tag : sent_tags(change))
            record.set(tag, change.change_data.get_string(tag));
        break;
    }
}

bool bw_save_answer::held(const QString &bwid, const bw_string &record, const QString &notice_tag)
{
    // The fields of the list that the record holds as they were sent.
    const auto held_of = [&](const QList<s_change> &list) {
        QStringList tags;
        for (const s_change &change : list)
            if (change.bwid == bwid)
                for (const QString &tag : sent_tags(change))
                    if (notice_answers(notice_tag, tag)
                        && bw_save_wait::holds_sent(record.get_string(tag), change.change_data.get_string(tag)))
                        tags << tag;
        return tags;
    };
    // A value of neither: another user's change came between the stored
    // value and the user's, and the user's replaces it.
    for (const s_change &change : std::as_const(sent))
        if (change.bwid == bwid)
            for (const QString &tag : sent_tags(change))
                if (notice_answers(notice_tag, tag))
                    overtaken.heard(bwid, tag, record.get_string(tag));
    const QStringList answered = held_of(sent);
    for (const QString &tag : answered) {
        bw_change_queue::withdraw(sent, bwid, tag);
        bw_change_queue::withdraw(bases, bwid, tag);
        bw_change_queue::withdraw(kept, bwid, tag);
    }
    // One whose wait ran out, held after all, is no longer unsure.
    for (const QString &tag : held_of(unanswered_sent))
        bw_change_queue::withdraw(unanswered_sent, bwid, tag);
    if (!answered.isEmpty() && !answer_due()) {
        timer->stop();
        on_its_way.clear();
        if (!waiting())
            bases.clear();
        if (const QList<s_overtaken> replaced = overtaken.take_replaced(); !replaced.isEmpty())
            emit overtaken_signal(replaced);
        emit answered_signal(true, {}, {}, QString());
    }
    return !answered.isEmpty();
}

bool bw_save_answer::refused(const QString &type, const QString &data)
{
    if (!answer_due() || !bw_save_wait::refuses(type, data, command))
        return false;
    end(bw_string(data).get_string(QStringLiteral("explanation")));
    return true;
}

void bw_save_answer::time_out()
{
    if (answer_due())
        end(QString());
}

void bw_save_answer::clear()
{
    timer->stop();
    sent.clear();
    bases.clear();
    unanswered_sent.clear();
    overtaken.forget();
    overtaken.take_replaced();
    kept.clear();
    on_its_way.clear();
}

void bw_save_answer::end(const QString &why)
{
    timer->stop();
    on_its_way.clear();
    // What the connection keeps stays sent: it is the kept store's.
    QList<s_change> unanswered;
    QList<s_change> kept_sent;
    QList<s_change> kept_bases;
    for (const s_change &change : std::as_const(sent))
        for (const QString &tag : sent_tags(change)) {
            const QString value = change.change_data.get_string(tag);
            QString held_value;
            const bool kept_field = bw_change_queue::queued_value(kept, change.bwid, tag, held_value);
            bw_change_queue::add(kept_field ? kept_sent : unanswered, change.bwid, tag, value);
            if (kept_field && bw_change_queue::queued_value(bases, change.bwid, tag, held_value)) {
                bw_change_queue::add(kept_bases, change.bwid, tag, held_value);
                bw_change_queue::withdraw(bases, change.bwid, tag);
            }
        }
    sent = kept_sent;
    // A field held as sent replaced another user's value all the same; one
    // not held is the page's pending change again, over what the station
    // holds; one the connection keeps waits for its answer still.
    for (const s_change &change : std::as_const(unanswered))
        for (const QString &tag : sent_tags(change))
            overtaken.forget(change.bwid, tag);
    if (const QList<s_overtaken> replaced = overtaken.take_replaced(); !replaced.isEmpty())
        emit overtaken_signal(replaced);
    const QList<s_change> sent_over = std::exchange(bases, kept_bases);
    // Never answered, it may be at the station; refused, it is not.
    if (why.isEmpty())
        for (const s_change &change : unanswered)
            for (const QString &tag : sent_tags(change))
                bw_change_queue::add(unanswered_sent, change.bwid, tag, change.change_data.get_string(tag));
    emit answered_signal(false, unanswered, sent_over, why);
}
