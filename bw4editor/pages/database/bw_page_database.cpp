/*
 * Keeps only the parent widget; settings handed in are dropped, and check_for_save answers false.
 */
#include "bw4editor/pages/database/bw_page_database.h"

bw_page_database::bw_page_database(QWidget *parent, QString) : QWidget(parent) {}

void bw_page_database::display_settings(QString, bool, QString) {}

bool bw_page_database::check_for_save(bool)
{
    return false;
}
