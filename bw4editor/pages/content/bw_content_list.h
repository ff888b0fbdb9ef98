#ifndef BW_CONTENT_LIST_H
#define BW_CONTENT_LIST_H

#include <QString>
#include <QStringView>

#include "bw4editor/pages/bw_kept_rows.h"
#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/bw_text_rows.h"

// The numbers a content record keeps beside its texts.
struct s_content_numbers
{
    int c_type = 0;
    int status = -2;
    // Its "lend_settings" as get_int reads it, where that is 0 (lends
    // nothing) or 1 (lends); any other value is kept as 2. A byte, not
    // eight, for each of a large station's records.
    qint8 lend_settings = 0;
    // The station has held it active (or active but closed) this session.
    bool seen_live = false;

    static qint8 lend_of(long long value) { return value == 0 || value == 1 ? qint8(value) : qint8(2); }
};
static_assert(sizeof(s_content_numbers) <= 12);

// The content records a log-on lists, for the finds, the found rows and the
// menus that name content: of each its id, name, accounts and linked content
// (bw_kept_rows), the name in lower case too for the finds by name and the
// check that a name is free. The rest of a record is read from the table
// when it is shown.
class bw_content_list : public bw_kept_rows<4, s_content_numbers, 1>
{
public:
    enum e_field { cf_bwid, cf_name, cf_account_id, cf_linked_content, cf_count };
    using s_numbers = s_content_numbers;

    bw_content_list() : bw_kept_rows({cf_name}) {}

    using bw_kept_rows::append;
    void append(const s_content_record_details &record);
    // The record at the place read again.
    void set(qsizetype at, const s_content_record_details &record);

    QString bwid(qsizetype at) const { return text(at, cf_bwid); }
    QString name(qsizetype at) const { return text(at, cf_name); }
    qsizetype index_of(QStringView bwid) const { return find(cf_bwid, bwid); }
    QStringView lower_name(qsizetype at) { return lower(at, cf_name); }

    // A record as one of its own, for whoever wants one record whole.
    s_content_record_details at(qsizetype at) const;
    using const_iterator = bw_rows_iterator<bw_content_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
};
static_assert(bw_content_list::cf_count == 4);

#endif
