// The users a log-on lists, as rows of texts.
#include "bw4editor/pages/users/bw_user_list.h"

namespace {
// A user's fields in the order of bw_user_list::e_field, as UTF-8 kept in
// `made`.
void fields_of(const s_user_details &user, QByteArray *made, QUtf8StringView *fields)
{
    // Each pointer's place here is its e_field number, so both orders must change together;
    // uf_count sets the array's size, and a field added to the enum alone would leave a null
    // pointer for the loop to follow.
    const QString *values[bw_user_list::uf_count] = {&user.bwid,         &user.first_name,     &user.last_name,
                                                     &user.username,     &user.account_id,     &user.user_groups,
                                                     &user.linked_content, &user.studentno};
    for (int f = 0; f < bw_user_list::uf_count; ++f) {
        made[f] = values[f]->toUtf8();
        // The view points into made[f], so that array must stay alive and unchanged for as long as
        // the fields are read.
        fields[f] = QUtf8StringView(made[f].constData(), made[f].size());
    }
}
}  // namespace

void bw_user_list::append(const s_user_details &user)
{
    QByteArray made[uf_count];
    QUtf8StringView fields[uf_count];
    fields_of(user, made, fields);
    append(fields, user.user_type, user.status);
}

void bw_user_list::set(qsizetype at, const s_user_details &user)
{
    QByteArray made[uf_count];
    QUtf8StringView fields[uf_count];
    fields_of(user, made, fields);
    set_row(at, fields, {user.user_type, user.status});
}

s_user_details bw_user_list::at(qsizetype at) const
{
    // A fresh copy: changing it does nothing to the list until it is given back through set.
    s_user_details user;
    user.bwid = text(at, uf_bwid);
    user.user_type = user_type(at);
    user.status = status(at);
    user.first_name = text(at, uf_first_name);
    user.last_name = text(at, uf_last_name);
    user.username = text(at, uf_username);
    user.account_id = text(at, uf_account_id);
    user.user_groups = text(at, uf_user_groups);
    user.linked_content = text(at, uf_linked_content);
    user.studentno = text(at, uf_studentno);
    return user;
}
