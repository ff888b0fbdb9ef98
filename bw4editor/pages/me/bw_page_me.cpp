#include "bw4editor/pages/me/bw_page_me.h"

bw_page_me::bw_page_me(QWidget *parent, QString) : QWidget(parent) {}

void bw_page_me::clear() {}

void bw_page_me::update_db_settings(QString) {}

void bw_page_me::update_log_on_info() {}

void bw_page_me::show_connection_progress() {}

void bw_page_me::hide_connection_progress() {}

void bw_page_me::display_main_screen() {}

void bw_page_me::get_live_user_info_slot(QString) {}

void bw_page_me::connection_progress(int) {}

void bw_page_me::connection_info(QString) {}

void bw_page_me::data_available_slot(QString, QString) {}
