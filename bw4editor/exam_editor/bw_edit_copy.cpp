#include "bw4editor/exam_editor/bw_edit.h"

// Screen copy, paste, import and export: the bodies arrive with that part of the editor.

void bw_edit::copy_screens(QStringList) {}

void bw_edit::paste_screens(bool) {}

void bw_edit::build_tree_menu(QMenu *, const QPoint &) {}

void bw_edit::apply_tree_menu_choice(const QVariant &) {}

void bw_edit::tree_content_menu(const QPoint &) {}
