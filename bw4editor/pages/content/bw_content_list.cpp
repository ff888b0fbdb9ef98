// The content records a log-on lists, as rows of texts and their numbers.
#include "bw4editor/pages/content/bw_content_list.h"

void bw_content_list::clear()
{
    texts.clear();
    counts.clear();
    lowers.clear();
}

void bw_content_list::reserve(qsizetype count)
{
    texts.reserve(count);
    counts.reserve(size_t(count));
}

void bw_content_list::squeeze()
{
    texts.squeeze();
    counts.shrink_to_fit();
}

void bw_content_list::append(const QUtf8StringView *fields, const s_numbers &numbers)
{
    texts.append(fields);
    counts.push_back(numbers);
    if (!lowers.isEmpty())
        lower_row(size() - 1, false);
}

namespace {
// A record's fields in the order of bw_content_list::e_field, as UTF-8 kept
// in `made`, and its numbers.
bw_content_list::s_numbers content_fields_of(const s_content_record_details &record, QByteArray *made,
                                             QUtf8StringView *fields)
{
    const QString *values[bw_content_list::cf_count] = {&record.bwid, &record.name, &record.account_id,
                                                        &record.linked_content};
    for (int f = 0; f < bw_content_list::cf_count; ++f) {
        made[f] = values[f]->toUtf8();
        fields[f] = QUtf8StringView(made[f].constData(), made[f].size());
    }
    return {record.c_type, record.status, record.lend_settings, record.seen_live};
}
}  // namespace

void bw_content_list::append(const s_content_record_details &record)
{
    QByteArray made[cf_count];
    QUtf8StringView fields[cf_count];
    const s_numbers numbers = content_fields_of(record, made, fields);
    append(fields, numbers);
}

void bw_content_list::set(qsizetype at, const s_content_record_details &record)
{
    QByteArray made[cf_count];
    QUtf8StringView fields[cf_count];
    counts[size_t(at)] = content_fields_of(record, made, fields);
    texts.set_row(at, fields);
    if (!lowers.isEmpty())
        lower_row(at, true);
}

void bw_content_list::remove_at(qsizetype at)
{
    texts.remove_at(at);
    counts.erase(counts.begin() + at);
    if (!lowers.isEmpty())
        lowers.remove_at(at);
}

void bw_content_list::set_field(qsizetype at, e_field which, QStringView value)
{
    const QByteArray utf8 = value.toUtf8();
    texts.set_field(at, which, QUtf8StringView(utf8.constData(), utf8.size()));
    if (!lowers.isEmpty() && which == cf_name)
        lower_row(at, true);
}

qsizetype bw_content_list::find(e_field which, QStringView value, qsizetype from) const
{
    if (value.isEmpty())
        return -1;
    // The text made UTF-8 once, the fields compared as bytes.
    const QByteArray wanted = value.toUtf8();
    for (qsizetype at = qMax<qsizetype>(from, 0); at < size(); ++at)
        if (bytes(at, which) == QByteArrayView(wanted))
            return at;
    return -1;
}

void bw_content_list::lower_row(qsizetype at, bool replace)
{
    const QString made = name(at).toLower();
    const QStringView view = made;
    if (replace)
        lowers.set_row(at, &view);
    else
        lowers.append(&view);
}

QStringView bw_content_list::lower_name(qsizetype at)
{
    if (lowers.isEmpty() && !isEmpty()) {
        lowers.reserve(size());
        for (qsizetype row = 0; row < size(); ++row)
            lower_row(row, false);
    }
    return lowers.field(at, 0);
}

s_content_record_details bw_content_list::at(qsizetype at) const
{
    const s_numbers &kept = numbers(at);
    s_content_record_details record;
    record.bwid = bwid(at);
    record.name = name(at);
    record.account_id = text(at, cf_account_id);
    record.linked_content = text(at, cf_linked_content);
    record.c_type = kept.c_type;
    record.status = kept.status;
    record.seen_live = kept.seen_live;
    record.lend_settings = kept.lend_settings;
    return record;
}
