/*
 * Makes QSplitter create bw_splitter_handle objects, each given the splitter's own orientation and
 * parent.
 */
#include "bw4editor/widgets/bw_splitter.h"

#include "bw4editor/widgets/bw_splitter_handle.h"

bw_splitter::bw_splitter(QWidget *parent) : QSplitter(parent) {}

QSplitterHandle *bw_splitter::createHandle()
{
    return new bw_splitter_handle(orientation(), this);
}
