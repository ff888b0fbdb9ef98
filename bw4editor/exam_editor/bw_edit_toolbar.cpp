#include "bw4editor/exam_editor/bw_edit.h"

// The layout toolbar, screen settings panel and preview controls: the bodies arrive with that part of the editor.

void bw_edit::build_toolbars() {}
