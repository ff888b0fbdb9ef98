#ifndef BW_GROUP_LIST_H
#define BW_GROUP_LIST_H

#include <QString>
#include <QStringView>

#include "bw4editor/pages/bw_kept_rows.h"
#include "bw4editor/pages/bw_record_details.h"
#include "bw4editor/pages/bw_text_rows.h"

// The groups a log-on lists, for the find and the found rows: of each group
// its id, name, description, accounts and linked content (bw_kept_rows) and
// its status, the name and description in lower case too for the finds by
// them and the check that a name is free.
class bw_group_list : public bw_kept_rows<5, int, 2>
{
public:
    enum e_field { gf_bwid, gf_name, gf_description, gf_account_id, gf_linked_content, gf_count };

    bw_group_list() : bw_kept_rows({gf_name, gf_description}) {}

    // The place of the group of the id; -1 where none is listed.
    qsizetype index_of(QStringView bwid) const { return find(gf_bwid, bwid); }
    // The field as UTF-16 in `buffer`, whose memory a walk over many groups
    // keeps from one to the next: for the rules that read lists of ids.
    QStringView widened(qsizetype at, e_field which, QString &buffer) const;
    int status(qsizetype at) const { return numbers(at); }
    void set_status(qsizetype at, int status) { numbers(at) = status; }

    // A group as a record of its own, for whoever wants one group whole.
    s_usergroup_details at(qsizetype at) const;
    s_usergroup_details first() const { return at(0); }
    s_usergroup_details last() const { return at(size() - 1); }
    using const_iterator = bw_rows_iterator<bw_group_list>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
};
static_assert(bw_group_list::gf_count == 5);

#endif
