#ifndef BW_BUTTON_HOLDER_H
#define BW_BUTTON_HOLDER_H

#include <QGraphicsProxyWidget>

class QGraphicsItem;
class QGraphicsScene;
class QWidget;

// Puts one edit-panel widget on the scene. It stays where setPosition put it
// and shows its full opacity while the pointer is over it.
class bw_button_holder : public QGraphicsProxyWidget
{
    Q_OBJECT

public:
    double position_x;
    double position_y;
    double base_opacity;

    bw_button_holder(QGraphicsItem *parent, QWidget *widget, QGraphicsScene *scene, int x, int y,
                     double opacity, int z);
    void setPosition(int x, int y);

    // The panel this holder belongs to comes forward with its object
    // selected, as a click on the object gives; true when the holder shows.
    // The refusal note's road back to a refused field calls it by name.
    Q_INVOKABLE bool put_panel_forward();

    // What the proxy's widget opens (a menu's list, a field's context menu)
    // comes within the view that shows it, where the view's edge would cut
    // it off: a list opened on the scene lies on the scene too, and no
    // scroll bar reaches past the view. Every holder does so for itself;
    // called again, it watches the proxy's widget of the time.
    static void keep_popups_in_view(QGraphicsProxyWidget *proxy);

protected:
    void moveEvent(QGraphicsSceneMoveEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
};

#endif
