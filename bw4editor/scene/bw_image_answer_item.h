#ifndef BW_IMAGE_ANSWER_ITEM_H
#define BW_IMAGE_ANSWER_ITEM_H

#include <QList>

#include "bw4editor/scene/bw_answer_item.h"

class QWidget;
class bw_object;

namespace bw_face_item {
struct s_face;
}

// The answer kinds shown as a set of style images (button and true/false):
// the style menu, the style's or the author's own images and the panel's
// common wiring. A kind says through face() what tells its images apart.
class bw_image_answer_item : public bw_answer_item<QGraphicsPixmapItem>
{
public:
    int style_number = 0;

    static constexpr int custom_style = 100;

    bw_image_answer_item(bw_object *owner, const QString &settings_text, int grid_step,
                         bool layout_view, bool read_only, const s_style &style);

    void update_style(s_style new_style) override;
    void change_to_style(int number) override;
    void display_button_image();
    void change_image(QString data) override;
    void style_menu_changed(int index) override;

protected:
    virtual bw_face_item::s_face face() = 0;
    // The panel's style, layer, results and lock controls: disabled when read
    // only, else linked to the owner. True when the kind links its mark boxes too.
    bool wire_panel(const QList<QWidget *> &mark_boxes);
    // The end of a kind's construction: the style's images, or the record's own.
    void show_first_images(const bw_string &record, const s_style &style);
};

#endif
