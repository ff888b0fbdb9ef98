/*
 * Keeps the saves sent and tells what their fields hold until each is taken out. add() appends a
 * save under the SHA-256 of its message; answer() and take() hash the message they are given and
 * settle the first save that matches in the wanted state. answer() leaves the save in the list, so
 * its values still count, and take() removes it. forget() and forget_object() cut fields out of
 * the saves but never drop a save, so its answer can still find it.
 */
#include "bw4editor/exam_editor/bw_saves_sent.h"

#include <QCryptographicHash>

#include "bw4editor/widgets/bw_widget.h"

namespace {
QStringList sent_tags(const s_change &change)
{
    return bw_change_queue::listed_tags(change.change_list, bw_widget::max_tags_per_change);
}
}  // namespace

QByteArray bw_saves_sent::identity(const QString &message)
{
    return QCryptographicHash::hash(message.toUtf8(), QCryptographicHash::Sha256);
}

QString bw_saves_sent::field_key(const QString &bwid, const QString &tag)
{
    // The line feed keeps pairs apart: "a1" with "2" and "a" with "12" would otherwise give one
    // key.
    return bwid + QLatin1Char('\n') + tag;
}

void bw_saves_sent::add(const QString &message, const QList<s_change> &changes, const QList<s_change> &bases)
{
    s_save save;
    save.identity = identity(message);
    save.changes = changes;
    save.bases = bases;
    saves.append(save);
}

bool bw_saves_sent::answer(const QString &message, s_save &save)
{
    const QByteArray id = identity(message);
    for (s_save &on_its_way : saves)
        if (!on_its_way.answered && on_its_way.identity == id) {
            // Marked before the copy, so the caller's save says so too, and a second answer to an
            // equal message goes to the next save.
            on_its_way.answered = true;
            save = on_its_way;
            return true;
        }
    return false;
}

bool bw_saves_sent::take(const QString &message, bool answered, s_save &save)
{
    const QByteArray id = identity(message);
    for (qsizetype i = 0; i < saves.size(); ++i)
        if (saves.at(i).answered == answered && saves.at(i).identity == id) {
            save = saves.takeAt(i);
            return true;
        }
    return false;
}

bool bw_saves_sent::sent_value(const QString &bwid, const QString &tag, QString &value) const
{
    // From the newest back: of "a" sent first and "b" after it, "b" is found.
    for (qsizetype i = saves.size() - 1; i >= 0; --i)
        if (bw_change_queue::queued_value(saves.at(i).changes, bwid, tag, value))
            return true;
    return false;
}

bool bw_saves_sent::sent_with(const QString &bwid, const QString &tag, const QString &value) const
{
    for (const s_save &save : saves) {
        QString sent;
        if (bw_change_queue::queued_value(save.changes, bwid, tag, sent) && sent == value)
            return true;
    }
    return false;
}

void bw_saves_sent::heard_other(const QString &bwid, const QString &tag)
{
    for (s_save &save : saves) {
        QString sent;
        if (bw_change_queue::queued_value(save.changes, bwid, tag, sent))
            save.overtaken.insert(field_key(bwid, tag));
    }
}

bool bw_saves_sent::isEmpty() const
{
    // Answered saves do not count, so this can be true while holds_any() is true as well.
    return std::none_of(saves.cbegin(), saves.cend(), [](const s_save &save) { return !save.answered; });
}

void bw_saves_sent::forget(const QString &bwid)
{
    for (s_save &save : saves) {
        save.changes.removeIf([&bwid](const s_change &change) { return change.bwid == bwid; });
        save.bases.removeIf([&bwid](const s_change &change) { return change.bwid == bwid; });
    }
}

void bw_saves_sent::forget_object(const QString &bwid, const QString &object_id, const s_object_known &object)
{
    // The dot ends the id, so that object "o1" does not take the fields of "o12".
    const QString prefix = object_id + QLatin1Char('.');
    for (s_save &save : saves) {
        s_save::s_gone gone{bwid, object_id, object, {}};
        // The tags are gathered first, as withdraw() changes the lists this loop walks.
        for (const s_change &change : std::as_const(save.changes))
            if (change.bwid == bwid)
                for (const QString &tag : sent_tags(change))
                    if (tag.startsWith(prefix))
                        gone.tags << tag;
        if (gone.tags.isEmpty())
            continue;
        for (const QString &tag : std::as_const(gone.tags)) {
            bw_change_queue::withdraw(save.changes, bwid, tag);
            bw_change_queue::withdraw(save.bases, bwid, tag);
            save.overtaken.remove(field_key(bwid, tag));
        }
        save.gone << gone;
    }
}

bw_saves_sent::operator QList<s_change>() const
{
    QList<s_change> fields;
    for (const s_save &save : saves)
        for (const s_change &change : save.changes)
            for (const QString &tag : sent_tags(change))
                bw_change_queue::add(fields, change.bwid, tag, change.change_data.get_string(tag));
    return fields;
}
