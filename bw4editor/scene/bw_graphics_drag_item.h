#ifndef BW_GRAPHICS_DRAG_ITEM_H
#define BW_GRAPHICS_DRAG_ITEM_H

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "bw4editor/scene/bw_graphics_text_item.h"

class QCheckBox;
class bw_check_box;
class bw_double_spin;

// The item of a drag object: a text item that may show an image instead of
// its text and carries the panel of its drop targets.
class bw_graphics_drag_item : public bw_graphics_text_item
{
public:
    QPixmap image_pixmap;
    QList<QPointer<bw_double_spin> > mark_boxes;
    QList<QPointer<bw_check_box> > target_boxes;

    bw_graphics_drag_item(bw_object *owner, QString object_id, QString record_text, s_style style,
                          int grid_step, QString settings_text, bool layout_view, bool read_only);

    e_bwob kind() const override { return bwob_drag; }

    void populate_drag_targets(QString marks_array);
    void fill_answers(QString marks_array) override;
    void update_shape_object_list(QList<bw_object *> shapes);
    void update_marks_in_boxes();
    void select_image() override;
    void change_image(QString data) override;
    QString save_image();
    // The image goes at once, its room with it, though the item is deleted
    // later: a build shows screen after screen without the event loop's turn.
    void let_go_of_image();
    void show_answer(QString target);
    // The candidate let the item go in the preview: it glides to the first
    // free target it touches, or back home. Returns where it goes.
    QPoint preview_drop();

    static constexpr int panel_rows = 100;
    static constexpr int largest_image_bytes = 500000;
    // The left of a target that has no shape geometry yet.
    static constexpr int no_place = -2000;

private:
    void make_panel(const bw_string &record);
    s_drag_mark *find_target(const QString &shape_id);
    static void show_name(QCheckBox *box, const QString &name);
    static QPoint centre_on(const s_drag_mark &target, int w, int h);
    QString choose_image();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};

#endif
