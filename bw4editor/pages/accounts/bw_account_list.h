#ifndef BW_ACCOUNT_LIST_H
#define BW_ACCOUNT_LIST_H

#include <QString>

#include "bw4editor/pages/bw_kept_rows.h"
#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/bw_text_rows.h"

// The numbers an account keeps beside its texts.
struct s_account_numbers
{
    qint64 expiry = 0;
    qint64 number_of_users = 0;
    qint64 number_of_results = 0;
    int status = -2;
    bool special = false;
};

// The accounts a log-on lists, for the finds and the found rows: of each
// account its id, name and id number (bw_kept_rows), the name and id number
// in lower case too for the finds by them and the check that a name is free.
class bw_account_list : public bw_kept_rows<3, s_account_numbers, 2>
{
public:
    enum e_field { af_bwid, af_name, af_id_number, af_count };
    using s_numbers = s_account_numbers;

    bw_account_list() : bw_kept_rows({af_name, af_id_number}) {}

    qsizetype index_of(QStringView bwid) const { return find(af_bwid, bwid); }

    // An account as a record of its own, for whoever wants one account whole.
    s_account_details at(qsizetype at) const;
    s_account_details last() const { return at(size() - 1); }
    using const_iterator = bw_rows_iterator<bw_account_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
};
static_assert(bw_account_list::af_count == 3);

#endif
