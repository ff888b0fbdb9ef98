/*
 * The constructor only passes its parent on to QWidget; the other methods have empty bodies and
 * ignore their arguments.
 */
#include "bw4editor/pages/analysis/bw_page_analysis.h"

bw_page_analysis::bw_page_analysis(QWidget *parent, QString) : QWidget(parent) {}

void bw_page_analysis::clear() {}

void bw_page_analysis::update_db_settings(QString, QString, e_user_type, bw_table *) {}

void bw_page_analysis::data_available_slot(QString, QString) {}
