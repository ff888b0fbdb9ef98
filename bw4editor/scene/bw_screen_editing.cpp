#include "bw4editor/scene/bw_screen.h"

void bw_screen::delete_object()
{
    // Comes with creating, deleting, copying and pasting objects.
}

void bw_screen::copy_or_cut_object(bool)
{
    // Comes with creating, deleting, copying and pasting objects.
}

void bw_screen::paste_object()
{
    // Comes with creating, deleting, copying and pasting objects.
}

void bw_screen::duplicate_object()
{
    // Comes with creating, deleting, copying and pasting objects.
}

void bw_screen::paste_text(QString, QString)
{
    // Comes with creating, deleting, copying and pasting objects.
}

QStringList bw_screen::get_pasteboard_menu_items()
{
    // Comes with creating, deleting, copying and pasting objects.
    return {};
}
