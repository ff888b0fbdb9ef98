// The groups a log-on lists, as rows of texts and their statuses.
#include "bw4editor/pages/user_groups/bw_group_list.h"

#include "bw4editor/pages/bw_record_bytes.h"

void bw_group_list::clear()
{
    fields.clear();
    statuses.clear();
    lowers.clear();
}

void bw_group_list::reserve(qsizetype count)
{
    fields.reserve(count);
    statuses.reserve(size_t(count));
}

void bw_group_list::squeeze()
{
    fields.squeeze();
    statuses.shrink_to_fit();
}

void bw_group_list::append(const QUtf8StringView *values, int status)
{
    fields.append(values);
    statuses.push_back(status);
    if (!lowers.isEmpty())
        lower_row(size() - 1, false);
}

void bw_group_list::remove_at(qsizetype at)
{
    fields.remove_at(at);
    statuses.erase(statuses.begin() + at);
    if (!lowers.isEmpty())
        lowers.remove_at(at);
}

qsizetype bw_group_list::index_of(QStringView bwid) const
{
    if (bwid.isEmpty())
        return -1;
    // The id made UTF-8 once, the groups' ids compared as bytes.
    const QByteArray wanted = bwid.toUtf8();
    for (qsizetype at = 0; at < size(); ++at)
        if (bytes(at, gf_bwid) == QByteArrayView(wanted))
            return at;
    return -1;
}

QStringView bw_group_list::widened(qsizetype at, e_field which, QString &buffer) const
{
    buffer.resize(0);
    bw_record_bytes::append_utf8(buffer, bytes(at, which));
    return buffer;
}

void bw_group_list::set_field(qsizetype at, e_field which, QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    fields.set_field(at, which, QUtf8StringView(utf8.constData(), utf8.size()));
    if (!lowers.isEmpty() && (which == gf_name || which == gf_description))
        lower_row(at, true);
}

void bw_group_list::lower_row(qsizetype at, bool replace)
{
    const QString made[2] = {text(at, gf_name).toLower(), text(at, gf_description).toLower()};
    const QStringView views[2] = {made[0], made[1]};
    if (replace)
        lowers.set_row(at, views);
    else
        lowers.append(views);
}

QStringView bw_group_list::lower(qsizetype at, e_field which)
{
    if (lowers.isEmpty() && !isEmpty()) {
        lowers.reserve(size());
        for (qsizetype row = 0; row < size(); ++row)
            lower_row(row, false);
    }
    return lowers.field(at, which == gf_name ? 0 : 1);
}

s_usergroup_details bw_group_list::at(qsizetype at) const
{
    s_usergroup_details group;
    group.bwid = text(at, gf_bwid);
    group.status = status(at);
    group.name = text(at, gf_name);
    group.description = text(at, gf_description);
    group.account_id = text(at, gf_account_id);
    group.linked_content = text(at, gf_linked_content);
    return group;
}
