#ifndef BW_COLOUR_SQUARE_H
#define BW_COLOUR_SQUARE_H

#include <QColor>
#include <QGraphicsScene>
#include <QWidget>

#include <functional>

class QGraphicsSceneMouseEvent;

// A colour shown as the background of a scene with no items. An editable
// square opens the colour dialog when pressed; the page reads the colour back
// when it saves. A square that was never given a colour has no brush at all.
class bw_colour_square : public QGraphicsScene
{
    Q_OBJECT

public:
    bool editable;
    QWidget *parent_widget;

    // The colour dialog, replaceable by tests: the colour chosen, or an
    // invalid colour when the user cancelled.
    using colour_hook = std::function<QColor(const QColor &initial, QWidget *parent)>;
    static QColor standard_colour(const QColor &initial, QWidget *parent);
    static inline colour_hook choose_colour = standard_colour;

    explicit bw_colour_square(QWidget *parent);

    // The colour shown; invalid while the square has none.
    QColor colour() const;
    void set_colour(const QColor &colour);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
};

#endif
