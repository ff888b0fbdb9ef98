#include "bw4editor/pages/user_groups/bw_page_user_groups.h"

bw_page_user_groups::bw_page_user_groups(QWidget *parent, QString, QString display_levels)
    : QWidget(parent),
      display_level(bw_string(display_levels).get_string(QStringLiteral("user_groups_dl")))
{
}

void bw_page_user_groups::clear() {}

QString bw_page_user_groups::find_display_level()
{
    return QStringLiteral("<user_groups_dl>") + display_level + QStringLiteral("</user_groups_dl>\n");
}

void bw_page_user_groups::update_settings(QString, e_user_type, QString, bw_table *, bw_table *, bw_table *) {}

void bw_page_user_groups::update_data(QStringList, QStringList) {}

bool bw_page_user_groups::check_for_save(bool)
{
    return false;
}

void bw_page_user_groups::data_available_slot(QString, QString) {}
