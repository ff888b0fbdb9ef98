// The update check, as the main window runs it.
#include "bw4editor/window/bw4editor.h"

void bw4editor::check_for_update() {}
void bw4editor::update_message(QByteArray) {}
void bw4editor::edit_update_slot(int) {}
