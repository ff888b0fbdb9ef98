#include "bw4editor/pages/users/bw_page_users.h"

bw_page_users::bw_page_users(QWidget *parent, QString, QString display_levels)
    : QWidget(parent),
      display_level(bw_string(display_levels).get_string(QStringLiteral("users_dl")))
{
}

void bw_page_users::clear() {}

QString bw_page_users::find_display_level()
{
    return QStringLiteral("<users_dl>") + display_level + QStringLiteral("</users_dl>\n");
}

void bw_page_users::update_settings(QString, e_user_type, QString, bw_table *, bw_table *, bw_table *, bw_table *) {}

void bw_page_users::update_data(QStringList, QStringList) {}

bool bw_page_users::check_for_save(bool)
{
    return false;
}

void bw_page_users::view_button_slot(QString) {}

void bw_page_users::data_available_slot(QString, QString) {}

void bw_page_users::live_user_info_slot(QString, QString) {}
