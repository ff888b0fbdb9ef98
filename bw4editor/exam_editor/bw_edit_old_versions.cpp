#include "bw4editor/exam_editor/bw_edit.h"

// Older version files: the bodies arrive with that part of the editor.

QString bw_edit::display_in_tree(int, bw_tree_item *)
{
    return QString();
}
