#include "bw4editor/exam_editor/bw_edit.h"

// Older versions download: the bodies arrive with that part of the editor.

void bw_edit::offer_download(bw_tree_item *) {}

void bw_edit::download_information(QString) {}
