/*
 * Holds the rules for comparing record ids and for keeping a queue of unsaved changes. In the
 * queue a record has one entry, whose change_list names the changed tags and whose change_data
 * holds their values; add, drop and withdraw change the two together. message turns the queue into
 * the text of a save, with the block names of the given keeper, and listed_tags reads such a tag
 * list back.
 */
#include "core/text/bw_records.h"

#include <algorithm>

namespace bw_ids {

QString of_record(const QString &record_text)
{
    return bw_string(record_text).get_string(QStringLiteral("bwid"));
}

bool is_record(const QString &record_text, const QString &id)
{
    // The empty test keeps an empty id from matching a record whose own id reads as empty.
    return !id.isEmpty() && of_record(record_text) == id;
}

bool listed(const QString &list, QChar separator, const QString &id)
{
    // Splitting an empty list gives one empty entry, so without the first test an empty id would
    // be found in it.
    return !id.isEmpty() && list.split(separator).contains(id);
}

bool listable(const QString &id)
{
    return !id.isEmpty() && !bw_string::holds_angle_bracket(id)
           && std::none_of(id.cbegin(), id.cend(), [](QChar c) {
                  return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
              });
}

}  // namespace bw_ids

namespace bw_change_queue {

// The block names are left open because message puts the block's number and the closing bracket
// after them: the first block here is c_edit0, the second c_edit1.
const s_keeper exam_editor{"<cmd>editor_c_edit_change</cmd>", "<c_edit", "</c_edit"};
const s_keeper content_page{"<cmd>editor_content_change</cmd>", "<content", "</content"};
const s_keeper users_page{"<cmd>editor_users_change</cmd>", "<user", "</user"};
const s_keeper user_groups_page{"<cmd>editor_user_groups_change</cmd>", "<group", "</group"};
const s_keeper accounts_page{"<cmd>editor_accounts_change</cmd>", "<account", "</account"};

void add(QList<s_change> &queue, const QString &bwid, const QString &tag, const QString &value)
{
    s_change *entry = nullptr;
    for (s_change &c : queue) {
        if (c.bwid == bwid) {
            entry = &c;
            break;
        }
    }
    if (!entry) {
        queue.append(s_change{QString(), bw_string(), bwid});
        // Taken after the append, which may move the entries in memory.
        entry = &queue.last();
    }
    const QString element = QStringLiteral("<tag>") + tag + QStringLiteral("</tag>");
    // The search is for the whole element, so the tag "name" is not found inside "first_name".
    if (!entry->change_list.contains(element))
        entry->change_list += element;
    entry->change_data.set(tag, value);
}

QString message(const QList<s_change> &queue, const s_keeper &keeper)
{
    // An empty queue gives the command alone, with no block.
    QString text = QLatin1String(keeper.command);
    for (int n = 0; n < queue.size(); ++n) {
        const s_change &c = queue.at(n);
        const QString number = QString::number(n);
        text += QLatin1String(keeper.opening) + number + QStringLiteral("><bwid>") + c.bwid
                + QStringLiteral("</bwid><change_list>") + c.change_list
                + QStringLiteral("</change_list><change_data>") + c.change_data.text
                + QStringLiteral("</change_data>") + QLatin1String(keeper.closing) + number
                + QStringLiteral(">");
    }
    return text;
}

void withdraw(QList<s_change> &queue, const QString &bwid, const QString &tag)
{
    const QString element = bw_string::element(QStringLiteral("tag"), tag);
    for (int i = 0; i < queue.size(); ++i) {
        s_change &entry = queue[i];
        if (entry.bwid != bwid || !entry.change_list.contains(element))
            continue;
        drop(entry, tag);
        // An entry left without tags would still be sent as an empty block. The removal ends the
        // life of the reference entry, so the loop must stop right after it.
        if (entry.change_list.isEmpty())
            queue.removeAt(i);
        break;
    }
}

bool queued_value(const QList<s_change> &queue, const QString &bwid, const QString &tag, QString &value)
{
    const QString element = bw_string::element(QStringLiteral("tag"), tag);
    for (const s_change &entry : queue)
        if (entry.bwid == bwid && entry.change_list.contains(element)) {
            // A queued empty value also returns true, which tells a field to be emptied from one
            // not queued.
            value = entry.change_data.get_string(tag);
            return true;
        }
    return false;
}

void drop(s_change &entry, const QString &tag)
{
    entry.change_list.remove(bw_string::element(QStringLiteral("tag"), tag));
    entry.change_data.remove(tag);
}

QStringList listed_tags(const QString &list, int most)
{
    QStringList tags;
    const bw_string elements(list);
    long long position = 0;
    // The position carries the reading place from one call to the next, and the bound ends the
    // loop.
    while (tags.size() < most) {
        const QString tag = elements.get_from_list(position, QStringLiteral("tag"));
        if (tag.isEmpty())
            break;
        tags << tag;
    }
    return tags;
}

}  // namespace bw_change_queue
