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
    texts.clear();
    groups.clear();
    expected = 0;
    unused = 0;
    lower_texts.clear();
    lowers.clear();
    lower_unused = 0;
}

void bw_group_list::reserve(qsizetype count)
{
    expected = count;
    groups.reserve(size_t(count));
}

void bw_group_list::squeeze()
{
    texts.squeeze();
    groups.shrink_to_fit();
}

void bw_group_list::write(s_group &group, const QStringView *fields)
{
    qsizetype length = 0;
    for (int f = 0; f < gf_count; ++f)
        length += fields[f].size();
    // The first group tells how large the rest will be, near enough.
    if (texts.isEmpty() && expected > 0)
        texts.reserve(length * expected + length * expected / 4 + 64);
    // Sized once and copied into, not appended field by field.
    group.at = texts.size();
    texts.resize(group.at + length);
    QChar *out = texts.data() + group.at;
    quint32 end = 0;
    for (int f = 0; f < gf_count; ++f) {
        std::copy(fields[f].begin(), fields[f].end(), out + end);
        end += quint32(fields[f].size());
        group.ends[f] = end;
    }
}

void bw_group_list::append(const QStringView *fields, int status)
{
    s_group group{};
    group.status = status;
    write(group, fields);
    groups.push_back(group);
    if (!lowers.empty())
        lowers.emplace_back();
}

void bw_group_list::remove_at(qsizetype at)
{
    const s_group &group = groups[size_t(at)];
    unused += group.ends[gf_count - 1];
    groups.erase(groups.begin() + at);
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
    for (size_t at = 0; at < groups.size(); ++at)
        if (field(qsizetype(at), gf_bwid) == bwid)
            return qsizetype(at);
    return -1;
}

void bw_group_list::set_field(qsizetype at, e_field which, QStringView value)
{
    // The group's fields are written again, the one changed, at the end.
    // The value may be a view of the text itself, which may move: copied
    // first.
    QString kept[gf_count];
    QStringView fields[gf_count];
    for (int f = 0; f < gf_count; ++f) {
        kept[f] = (f == which ? value : field(at, e_field(f))).toString();
        fields[f] = kept[f];
    }
    s_group &group = groups[size_t(at)];
    unused += group.ends[gf_count - 1];
    write(group, fields);
    if ((which == gf_name || which == gf_description) && !lowers.empty() && lowers[size_t(at)].at >= 0) {
        lower_unused += lowers[size_t(at)].description_end;
        lowers[size_t(at)].at = -1;
    }
    if (unused >= least_compacted && unused > texts.size() / 2)
        compact();
}

QStringView bw_group_list::lower(qsizetype at, e_field which)
{
    if (lowers.empty() && !groups.empty())
        lowers.resize(groups.size());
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
        lower_texts.reserve(texts.size() - unused);
    s_lower &made = lowers[size_t(at)];
    made.at = lower_texts.size();
    append_lower(lower_texts, field(at, gf_name));
    made.name_end = quint32(lower_texts.size() - made.at);
    append_lower(lower_texts, field(at, gf_description));
    made.description_end = quint32(lower_texts.size() - made.at);
}

void bw_group_list::compact()
{
    const QString old = std::exchange(texts, QString());
    texts.reserve(old.size() - unused);
    for (s_group &group : groups) {
        const qsizetype from = group.at;
        group.at = texts.size();
        texts.append(QStringView(old).mid(from, group.ends[gf_count - 1]));
    }
    unused = 0;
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
