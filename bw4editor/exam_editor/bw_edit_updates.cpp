#include "bw4editor/exam_editor/bw_edit.h"

// Station updates of content edits: the bodies arrive with that part of the editor.

void bw_edit::update_data(QString) {}
