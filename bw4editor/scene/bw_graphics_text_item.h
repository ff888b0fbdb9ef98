/*
 * Declares the scene item that shows a text object's markup, lets the user edit it in place and
 * applies numbered styles to it. update_style loads the styles, after which the markup in
 * bwml_text is rendered as HTML by those numbers; a number with no style behind it shows as a
 * plain paragraph. start_editing loads the same markup into a text widget laid over the item, and
 * keep_typed or end_editing turns the result back into markup and passes a change to the owner.
 * Most helper widgets sit in QPointer members, which become null once the widget is destroyed.
 */
#ifndef BW_GRAPHICS_TEXT_ITEM_H
#define BW_GRAPHICS_TEXT_ITEM_H

#include <QGraphicsTextItem>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>

#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_framed_item.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGraphicsProxyWidget;
class QGraphicsRectItem;
class QGraphicsSceneMouseEvent;
class QPushButton;
class bw_button_holder;
class bw_drag_image;
class bw_object;
class bw_text_edit;

// The item of a text object in one scene, and the base of the drag item.
class bw_graphics_text_item : public bw_framed_item<QGraphicsTextItem>
{
    Q_OBJECT
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(int width READ width WRITE set_width)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)

public:
    // The markup last shown or handed on. keep_typed and end_editing compare the editor's text
    // with it, so unchanged text is not reported to the owner.
    QString bwml_text;
    // Non-null while in-place editing is open; the style and menu methods use it as that test.
    QPointer<bw_text_edit> editor;
    bool hide_box_offered;
    QList<s_drag_mark> drag_marks;
    bw_drag_image *drag_image;
    QPointer<bw_button_holder> drag_panel_holder;
    QPointer<QFrame> drag_panel;
    // Set while code changes the menus or the editor's cursor, so that the handlers return early
    // instead of applying a style or calling each other in a loop.
    bool updating_menus;
    QPointer<QPushButton> image_button;
    QGraphicsRectItem *background_rect;
    // Row in background_styles and in background_menu; 0 means no background.
    int background_index;
    QList<bw_string> background_styles;
    bool in_resize_zone;
    QPointer<QGraphicsProxyWidget> editor_holder;
    QPointer<bw_button_holder> paragraph_menu_holder;
    QPointer<QComboBox> paragraph_menu;
    QPointer<bw_button_holder> character_menu_holder;
    QPointer<QComboBox> character_menu;
    QPointer<bw_button_holder> note_box_holder;
    QPointer<QCheckBox> note_box;
    QPointer<bw_button_holder> background_menu_holder;
    QPointer<QComboBox> background_menu;
    // The position in this list is the paragraph number written in the markup and the row in
    // paragraph_menu, so the order must not change between reading and writing.
    QList<s_style_setting> paragraph_styles;
    QPointer<bw_button_holder> edit_button_holder;
    QPointer<QPushButton> edit_button;

    bw_graphics_text_item(bw_object *owner, QString object_id, QString record_text, s_style style,
                          int grid_step, QString settings_text, bool layout_view, bool read_only);
    ~bw_graphics_text_item() override;

    e_bwob kind() const override { return bwob_text; }
    bw_graphics_text_item *as_text() override { return this; }

    // Frame, geometry and selection
    void set_note(int state);
    void set_common_value(e_common_type type, int value, bool apply) override;
    void show_controls(bool show, bool panel) override;
    void set_selected(bool selected, bool primary) override;
    // Not const, so it does not override Qt's virtual one; the using line keeps that one callable
    // too.
    QRectF boundingRect();
    using QGraphicsTextItem::boundingRect;

    // Moving
    void proxy_mouse_event(int kind, QGraphicsSceneMouseEvent *event);

    // Edit controls
    void position_edit_controls() override;
    void set_show_advanced(int state) override;

    // Text, editing and styles
    QString get_html_from_bwml(QString bwml);
    void set_bwml(QString bwml);
    QString get_bwml_from_editor();
    void start_editing();
    void end_editing(bool deselect);
    // The text typed so far in the open editor is the object's edit now,
    // the editor staying open.
    void keep_typed();
    void selection_changed();
    void update_style(s_style new_style) override;
    void style_change(int index);
    void paragraph_menu_changed(int index);
    void character_menu_changed(int index);
    void change_to_background_style(int index);

    // Marking display of a drag object
    void show_tick_cross(QString name) override;
    void display_percentage(QString text) override;
    void display_score(int maximum, int minimum, int score, int percent, e_show_ps placement) override;
    QSize answer_size() const override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    // The new width in the text, its menus and its number.
    void show_width();
};

#endif
