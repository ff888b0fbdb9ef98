// The groups a log-on lists, as rows of texts and their statuses.
#include "bw4editor/pages/user_groups/bw_group_list.h"

#include "bw4editor/pages/bw_record_bytes.h"

// The view returned points into `buffer`, so it holds only until that buffer is changed or
// destroyed.
QStringView bw_group_list::widened(qsizetype at, e_field which, QString &buffer) const
{
    // Unlike clear(), resize(0) keeps the memory already reserved.
    buffer.resize(0);
    bw_record_bytes::append_utf8(buffer, bytes(at, which));
    return buffer;
}

// The copy's lower-case texts and account_display stay empty.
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
