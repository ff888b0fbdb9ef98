// The users a log-on lists, as rows of texts.
#include "bw4editor/pages/users/bw_user_list.h"

void bw_user_list::clear()
{
    texts.clear();
    types.clear();
    lowers.clear();
}

void bw_user_list::reserve(qsizetype count)
{
    texts.reserve(count);
    types.reserve(size_t(count));
}

void bw_user_list::squeeze()
{
    texts.squeeze();
    types.shrink_to_fit();
}

void bw_user_list::append(const QUtf8StringView *fields, int user_type, int status)
{
    texts.append(fields);
    types.push_back({user_type, status});
    if (!lowers.isEmpty())
        lower_row(size() - 1, false);
}

namespace {
// A user's fields in the order of bw_user_list::e_field, as UTF-8 kept in
// `made`.
void fields_of(const s_user_details &user, QByteArray *made, QUtf8StringView *fields)
{
    const QString *values[bw_user_list::uf_count] = {&user.bwid,         &user.first_name,     &user.last_name,
                                                     &user.username,     &user.account_id,     &user.user_groups,
                                                     &user.linked_content, &user.studentno};
    for (int f = 0; f < bw_user_list::uf_count; ++f) {
        made[f] = values[f]->toUtf8();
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
    texts.set_row(at, fields);
    types[size_t(at)] = {user.user_type, user.status};
    if (!lowers.isEmpty())
        lower_row(at, true);
}

int bw_user_list::lower_place(e_field which)
{
    return which == uf_first_name ? 0 : which == uf_last_name ? 1 : 2;
}

void bw_user_list::lower_row(qsizetype at, bool replace)
{
    const QString made[3] = {text(at, uf_first_name).toLower(), text(at, uf_last_name).toLower(),
                             text(at, uf_studentno).toLower()};
    const QStringView views[3] = {made[0], made[1], made[2]};
    if (replace)
        lowers.set_row(at, views);
    else
        lowers.append(views);
}

QStringView bw_user_list::lower(qsizetype at, e_field which)
{
    if (lowers.isEmpty() && !isEmpty()) {
        lowers.reserve(size());
        for (qsizetype row = 0; row < size(); ++row)
            lower_row(row, false);
    }
    return lowers.field(at, lower_place(which));
}

qsizetype bw_user_list::find(e_field which, QStringView value, qsizetype from) const
{
    // The text made UTF-8 once, the fields compared as bytes.
    const QByteArray wanted = value.toUtf8();
    for (qsizetype at = qMax<qsizetype>(from, 0); at < size(); ++at)
        if (bytes(at, which) == QByteArrayView(wanted))
            return at;
    return -1;
}

s_user_details bw_user_list::at(qsizetype at) const
{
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
