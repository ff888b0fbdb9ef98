// The station's data changes: users created or changed reach the cached
// list, the users table and the shown user.
#include "bw4editor/pages/users/bw_page_users.h"

namespace {
const int max_tags_per_entry = 500;
}

void bw_page_users::update_data(QStringList type_list, QStringList data_list)
{
    block_edits = true;
    const qsizetype count = qMin(type_list.size(), data_list.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (type_list.at(i) != QLatin1String("users"))
            continue;
        const bw_string entry(data_list.at(i));
        const bw_string tags(entry.get_string(QStringLiteral("tags_changed")));
        const bw_string changed(entry.get_string(QStringLiteral("data_changed")));
        const QString bwid = entry.get_string(QStringLiteral("bwid"));
        const bool shown = !bwid.isEmpty() && bwid == shown_user.get_string(QStringLiteral("bwid"));
        long long position = 0;
        for (int read = 0; read < max_tags_per_entry; ++read) {
            const QString tag = tags.get_from_list(position, QStringLiteral("tag"));
            if (tag.isEmpty())
                break;
            if (shown)
                shown_user.set(tag, changed.get_string(tag));
            if (tag == QLatin1String("create")) {
                user_list.append(user_details(changed));
                break;
            }
            s_user_details *user = nullptr;
            for (s_user_details &candidate : user_list)
                if (candidate.bwid == bwid) {
                    user = &candidate;
                    break;
                }
            if (!user)
                continue;
            const QString value = changed.get_string(tag);
            if (tag == QLatin1String("user_type")) {
                bool ok = false;
                user->user_type = value.toInt(&ok);
                if (!ok)
                    user->user_type = 0;
                if (user->user_type >= 0 && user->user_type < user_type_titles.size())
                    update_table(6, bwid, user_type_titles.at(user->user_type));
            } else if (tag == QLatin1String("status")) {
                bool ok = false;
                user->status = value.toInt(&ok);
                if (!ok)
                    user->status = -2;
            } else if (tag == QLatin1String("first_name")) {
                user->first_name = value;
                user->first_name_lower = value.toLower();
                update_table(2, bwid, value);
            } else if (tag == QLatin1String("last_name")) {
                user->last_name = value;
                user->last_name_lower = value.toLower();
                update_table(3, bwid, value);
            } else if (tag == QLatin1String("username")) {
                user->username = value;
                update_table(4, bwid, value);
            } else if (tag == QLatin1String("user_groups")) {
                user->user_groups = value;
            } else if (tag == QLatin1String("account_id")) {
                user->account_id = value;
                user->account_name = account_names.value(value);
            } else if (tag == QLatin1String("studentno")) {
                user->studentno = value;
                user->studentno_lower = value.toLower();
            } else if (tag == QLatin1String("linked_content")) {
                user->linked_content = value;
            }
        }
    }
    for (QPushButton *button : {save_button, individual_save_button, save_as_template_button, email_details_button})
        button->setEnabled(!read_only);
    block_edits = false;
}
