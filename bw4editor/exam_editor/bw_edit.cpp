#include "bw4editor/exam_editor/bw_edit.h"

bw_edit::bw_edit(QWidget *parent) : QWidget(parent), live_controls(true)
{
    setObjectName(QStringLiteral("edit_class"));
}

void bw_edit::update_live_controls(bool live)
{
    live_controls = live;
}

void bw_edit::edit_call(QString) {}
