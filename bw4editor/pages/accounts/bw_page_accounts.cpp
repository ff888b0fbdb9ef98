#include "bw4editor/pages/accounts/bw_page_accounts.h"

bw_page_accounts::bw_page_accounts(QWidget *parent, QString, QString display_levels)
    : QWidget(parent),
      display_level(bw_string(display_levels).get_string(QStringLiteral("account_dl")))
{
}

void bw_page_accounts::clear() {}

QString bw_page_accounts::find_display_level()
{
    return QStringLiteral("<account_dl>") + display_level + QStringLiteral("</account_dl>\n");
}

void bw_page_accounts::update_settings(QString, e_user_type, QString, bw_table *) {}

void bw_page_accounts::update_data(QStringList, QStringList) {}

bool bw_page_accounts::check_for_save(bool)
{
    return false;
}

void bw_page_accounts::view_button_slot(QString) {}

void bw_page_accounts::data_available_slot(QString, QString) {}
