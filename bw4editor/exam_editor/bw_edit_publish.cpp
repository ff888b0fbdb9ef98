#include "bw4editor/exam_editor/bw_edit.h"

// Preview and publishing: the publish menu, starting a build, the build conversation and the preview server: the bodies arrive with that part of the editor.

void bw_edit::create_publish_menu() {}

void bw_edit::publish(e_pub, QString, QString) {}

void bw_edit::publish() {}

bool bw_edit::check_for_duplicate_objects_across_screens()
{
    return false;
}

void bw_edit::call_browser() {}

void bw_edit::preview_screen_slot() {}

void bw_edit::publish_slot(QString, int) {}

void bw_edit::build_process_error(QProcess::ProcessError) {}

void bw_edit::build_process_finished(int, QProcess::ExitStatus) {}

void bw_edit::build_process_output() {}

void bw_edit::message_from_local_client(connection_handler *) {}

void bw_edit::build_cancel() {}
