#include "bw4editor/exam_editor/bw_edit.h"

// The content report: the bodies arrive with that part of the editor.

void bw_edit::display_content_report() {}

void bw_edit::build_report_menu(QMenu *) {}

void bw_edit::apply_report_menu_choice(const QVariant &) {}

void bw_edit::content_report_context(QPoint) {}

void bw_edit::print_content_report(QPrinter *) {}
