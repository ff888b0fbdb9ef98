/*
 * Declares a pixmap item for a picture object, joining the common item interface of bw_item_object
 * to the shared frame and drag state of bw_framed_item. The item keeps its own source pixmap
 * beside the one it displays, together with a size mode and an aspect mode. A size menu and a
 * select button belong to it as well, and the mouse and hover handlers are its own overrides of
 * Qt's.
 */
#ifndef BW_GRAPHICS_PICTURE_ITEM_H
#define BW_GRAPHICS_PICTURE_ITEM_H

#include <QGraphicsPixmapItem>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_item_object.h"
#include "bw4editor/scene/bw_framed_item.h"

class QComboBox;
class QPushButton;
class bw_button_holder;
class bw_object;

// The item of a picture object in one scene.
class bw_graphics_picture_item : public bw_item_object, public bw_framed_item<QGraphicsPixmapItem>
{
public:
    QPixmap source_image;
    int size_mode;
    // A QPointer turns null by itself when the object it watches is deleted, so these three can
    // become empty during the item's life and need a test before each use.
    QPointer<bw_button_holder> size_menu_holder;
    QPointer<QPushButton> select_button;
    QPointer<QComboBox> size_menu;
    // Held as a plain int, so it needs a cast back to the enum before a Qt scaling call will
    // accept it.
    int aspect_mode;  // Qt::AspectRatioMode

    static constexpr int largest_image_bytes = 500000;
    // A chosen image larger than this is fitted inside it.
    static constexpr int largest_fit_width = 600;
    static constexpr int largest_fit_height = 400;

    bw_graphics_picture_item(bw_object *owner, QString object_id, QString record_text,
                             int grid_step, QString settings_text, bool layout_view, bool read_only);
    ~bw_graphics_picture_item() override;

    e_bwob kind() const override { return bwob_picture; }

    void set_common_value(e_common_type type, int value, bool apply) override;
    void show_controls(bool show, bool panel) override;
    void position_edit_controls() override;
    void set_show_advanced(int state) override;
    void set_pix();
    void change_to_style(int mode) override;
    void style_menu_changed(int mode) override;
    void change_image(QString data) override;
    void select_image() override;
    QString save_image();

private:
    // change_to_style without its guards; record_size lets the owner store the size shown.
    void apply_size_mode(int mode, bool record_size);
    void show_own_size_numbers();
    void choose_image();
    void warn(const QString &text);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};

#endif
