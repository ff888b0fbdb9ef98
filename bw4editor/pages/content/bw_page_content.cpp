#include "bw4editor/pages/content/bw_page_content.h"

bw_page_content::bw_page_content(QWidget *parent, QString, QString display_levels)
    : QWidget(parent),
      display_level(bw_string(display_levels).get_string(QStringLiteral("content_dl")))
{
}

void bw_page_content::clear() {}

QString bw_page_content::find_display_level()
{
    return QStringLiteral("<content_dl>") + display_level + QStringLiteral("</content_dl>\n");
}

void bw_page_content::update_settings(QString, e_user_type, QString, bw_table *, bw_table *, bw_table *, bw_table *) {}

void bw_page_content::update_data(QStringList, QStringList) {}

bool bw_page_content::check_for_save(bool)
{
    return false;
}

void bw_page_content::data_available_slot(QString, QString) {}

void bw_page_content::upload_update(int) {}
