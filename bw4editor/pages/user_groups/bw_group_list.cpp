// The groups a log-on lists, as places in one text.
#include "bw4editor/pages/user_groups/bw_group_list.h"

#include <algorithm>

namespace {
// Texts left behind by notices are dropped once they are this many
// characters and outweigh what is read.
constexpr qsizetype least_compacted = 1 << 16;

// The text in lower case at the end of `into`: the plain letters of most
// names directly, anything else as Qt lowers it.
void append_lower(QString &into, QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            into += text.toString().toLower();
            return;
        }
    }
    const qsizetype start = into.size();
    into.append(text);
    QChar *out = into.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (out[i] >= u'A' && out[i] <= u'Z')
            out[i] = QChar(out[i].unicode() + (u'a' - u'A'));
}
}  // namespace

void bw_group_list::clear()
{
    fields.clear();
    statuses.clear();
    lower_texts.clear();
    lowers.clear();
    lower_unused = 0;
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

void bw_group_list::append(const QStringView *values, int status)
{
    fields.append(values);
    statuses.push_back(status);
    if (!lowers.empty())
        lowers.emplace_back();
}

void bw_group_list::remove_at(qsizetype at)
{
    fields.remove_at(at);
    statuses.erase(statuses.begin() + at);
    if (!lowers.empty()) {
        if (lowers[size_t(at)].at >= 0)
            lower_unused += lowers[size_t(at)].description_end;
        lowers.erase(lowers.begin() + at);
    }
}

qsizetype bw_group_list::index_of(QStringView bwid) const
{
    if (bwid.isEmpty())
        return -1;
    for (qsizetype at = 0; at < size(); ++at)
        if (field(at, gf_bwid) == bwid)
            return at;
    return -1;
}

void bw_group_list::set_field(qsizetype at, e_field which, QStringView value)
{
    fields.set_field(at, which, value);
    if ((which == gf_name || which == gf_description) && !lowers.empty() && lowers[size_t(at)].at >= 0) {
        lower_unused += lowers[size_t(at)].description_end;
        lowers[size_t(at)].at = -1;
    }
}

QStringView bw_group_list::lower(qsizetype at, e_field which)
{
    if (lowers.empty() && !isEmpty())
        lowers.resize(size_t(size()));
    if (lowers[size_t(at)].at < 0)
        make_lower(at);
    const s_lower &made = lowers[size_t(at)];
    if (which == gf_name)
        return QStringView(lower_texts).mid(made.at, made.name_end);
    return QStringView(lower_texts).mid(made.at + made.name_end, made.description_end - made.name_end);
}

void bw_group_list::make_lower(qsizetype at)
{
    if (lower_unused >= least_compacted && lower_unused > lower_texts.size() / 2) {
        // Made again only for the groups that ask.
        lower_texts.clear();
        lower_unused = 0;
        for (s_lower &made : lowers)
            made.at = -1;
    }
    if (lower_texts.isEmpty())
        lower_texts.reserve(fields.characters());
    s_lower &made = lowers[size_t(at)];
    made.at = lower_texts.size();
    append_lower(lower_texts, field(at, gf_name));
    made.name_end = quint32(lower_texts.size() - made.at);
    append_lower(lower_texts, field(at, gf_description));
    made.description_end = quint32(lower_texts.size() - made.at);
}

s_usergroup_details bw_group_list::at(qsizetype at) const
{
    s_usergroup_details group;
    group.bwid = field(at, gf_bwid).toString();
    group.status = status(at);
    group.name = field(at, gf_name).toString();
    group.description = field(at, gf_description).toString();
    group.account_id = field(at, gf_account_id).toString();
    group.linked_content = field(at, gf_linked_content).toString();
    return group;
}
