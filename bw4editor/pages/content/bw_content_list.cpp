// The content records a log-on lists, as rows of texts and their numbers.
#include "bw4editor/pages/content/bw_content_list.h"

namespace {
// A record's fields in the order of bw_content_list::e_field, as UTF-8 kept
// in `made`, and its numbers.
s_content_numbers content_fields_of(const s_content_record_details &record, QByteArray *made,
                                    QUtf8StringView *fields)
{
    // The index is the e_field number, so the order must follow that enum. A field added there
    // without a pointer here would leave a null that the loop reads through.
    const QString *values[bw_content_list::cf_count] = {&record.bwid, &record.name, &record.account_id,
                                                        &record.linked_content};
    for (int f = 0; f < bw_content_list::cf_count; ++f) {
        made[f] = values[f]->toUtf8();
        // The view points into made[f], so the caller must keep both arrays until the fields have
        // been stored.
        fields[f] = QUtf8StringView(made[f].constData(), made[f].size());
    }
    return {record.c_type, record.status, s_content_numbers::lend_of(record.lend_settings), record.seen_live};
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
    // Both arrays stay in this frame until set_row returns, as the views in `fields` own no text.
    QByteArray made[cf_count];
    QUtf8StringView fields[cf_count];
    const s_numbers numbers = content_fields_of(record, made, fields);
    set_row(at, fields, numbers);
}

// Builds a fresh copy, so changing it does not change the list. lend_settings comes back as the
// kept byte: a record appended with 5 returns 2.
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
