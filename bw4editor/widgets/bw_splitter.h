#ifndef BW_SPLITTER_H
#define BW_SPLITTER_H

#include <QSplitter>

class QSplitterHandle;

// A splitter whose every handle is a bw_splitter_handle, so the pages can
// caption their panels through the handle above each.
class bw_splitter : public QSplitter
{
    Q_OBJECT

public:
    explicit bw_splitter(QWidget *parent);

protected:
    QSplitterHandle *createHandle() override;
};

#endif
