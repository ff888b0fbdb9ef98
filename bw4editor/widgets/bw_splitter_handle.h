#ifndef BW_SPLITTER_HANDLE_H
#define BW_SPLITTER_HANDLE_H

#include <QColor>
#include <QSplitterHandle>
#include <QString>

class QPaintEvent;

// A shaded handle, a little thicker than the style's. Named and coloured on a
// vertical splitter it becomes a caption bar for the panel below it.
class bw_splitter_handle : public QSplitterHandle
{
    Q_OBJECT

public:
    bool named = false;
    QString name;
    QColor colour;
    int extra;

    static constexpr int first_extra = 3;

    bw_splitter_handle(Qt::Orientation orientation, QSplitter *parent);

    void set_name(const QString &name);
    void set_colour_and_name(const QString &name, const QString &colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paint_plain();
    void paint_named();
};

#endif
