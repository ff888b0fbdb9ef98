/*
 * Draws a true/false answer as one pixmap with six child overlays, shown or hidden for the hovered
 * and the chosen half. The constructor builds the frame and the overlays, adds the mark boxes in
 * layout view, and loads the images last, because the callback from face() writes into the
 * overlays. A press changes the owner's answer_number; show_answer turns it into chosen overlays
 * and the hover handler reads it for the mixed ones. In layout view neither the answer nor the
 * hover handlers touch the overlays.
 */
#include "bw4editor/scene/bw_graphics_true_false_item.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>

#include "bw4editor/scene/bw_answer_frame.h"
#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_face_item.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_score.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/scene/bw_answer_mouse.h"

namespace {
// The overlay is a child of the item, so it moves with it and is deleted by it; no destructor code
// is needed.
QGraphicsPixmapItem *state_image(QGraphicsItem *parent, int z)
{
    auto *image = new QGraphicsPixmapItem(parent);
    image->setZValue(z);
    image->hide();
    return image;
}
}  // namespace

bw_face_item::s_face bw_graphics_true_false_item::face()
{
    bw_face_item::s_face face;
    face.texts = QStringLiteral("ob_graphic_true_false");
    bw_face_item::numbered_style_files(face, style_number, QStringLiteral("tf"));
    face.images = 7;
    face.kind = bwob_true_false;
    face.first_tag = 1;
    face.missing = [](int state, const QString &path) {
        if (state == 1)
            return QStringLiteral("Could not find main button image: ") + path;
        if (state == 2)
            return QStringLiteral("Could not find true over button image: ") + path;
        return QStringLiteral("Could not find over button image: ") + path;
    };
    // Image 1 becomes the item's own pixmap and is kept in main_image, whose width later decides
    // where the halves meet. Images 2 to 7 index the array by k - 2, so image 4 is images[2],
    // true_chosen_image. The array order must therefore match the numbering of the images. The
    // lambda holds this, so the face must not outlive the item.
    face.apply = [this](int k, const QPixmap &image) {
        if (k == 1) {
            main_image = image;
            setPixmap(image);
            return;
        }
        QGraphicsPixmapItem *const images[] = {
            true_hover_image, false_hover_image, true_chosen_image, false_chosen_image,
            true_chosen_false_hover_image, false_chosen_true_hover_image};
        images[k - 2]->setPixmap(image);
    };
    return face;
}

bw_graphics_true_false_item::bw_graphics_true_false_item(bw_object *owner, QString object_id,
                                                         QString record_text, s_style style,
                                                         int grid_step, QString settings_text,
                                                         bool layout_view, bool read_only)
    : bw_image_answer_item(owner, settings_text, grid_step, layout_view, read_only, style),
      true_hover_image(nullptr), false_hover_image(nullptr), true_chosen_image(nullptr), false_chosen_image(nullptr), true_chosen_false_hover_image(nullptr), false_chosen_true_hover_image(nullptr)
{
    const bw_string record(record_text);
    style_number = int(record.get_int(QStringLiteral("style"), 0));
    bw_answer_frame::build(this, bwob_true_false, object_id, record,
                           QStringLiteral("ob_graphic_true_false"), false);
    // The z values decide what covers what: a chosen image (2) lies over a plain hover image (1),
    // and the images for a chosen half with the other half hovered (3) lie over both.
    true_hover_image = state_image(this, 1);
    false_hover_image = state_image(this, 1);
    true_chosen_image = state_image(this, 2);
    false_chosen_image = state_image(this, 2);
    true_chosen_false_hover_image = state_image(this, 3);
    false_chosen_true_hover_image = state_image(this, 3);
    setAcceptHoverEvents(true);
    if (layout_view) {
        const QString texts = QStringLiteral("ob_graphic_true_false");
        // The lambdas refer to record and texts, which are locals, so they are good only while
        // this constructor runs.
        bw_face_item::build_panel(this, record, texts, [this, &record, &texts](QGridLayout *grid) {
            auto row = [this, &record, &texts, grid](int n, const QString &key) {
                return bw_face_item::add_mark_row(grid, n,
                                                  settings.get_string(texts + QLatin1Char('.') + key),
                                                  record.get_double(key, 0.0));
            };
            mark_if_true_selected_box = row(0, QStringLiteral("mark_if_true_selected"));
            mark_if_false_selected_box = row(1, QStringLiteral("mark_if_false_selected"));
            mark_if_not_selected_box = row(2, QStringLiteral("mark_if_not_selected"));
        });
        // False means read only or no owner, so the owner is not dereferenced here when it is
        // null.
        if (wire_panel({mark_if_not_selected_box, mark_if_true_selected_box,
                        mark_if_false_selected_box}))
            owner->link_up_marks_boxes(mark_if_not_selected_box, mark_if_true_selected_box,
                                       mark_if_false_selected_box);
    }
    // Must come after the overlays exist, and from this constructor: face() is virtual, and only
    // here does it resolve to this class.
    show_first_images(record, style);
}

bw_graphics_true_false_item::~bw_graphics_true_false_item() = default;

// Numbers other than 1 and 2 hide both chosen images, which is how 0 clears the answer.
void bw_graphics_true_false_item::show_answer(int answer)
{
    if (layout_view)
        return;
    if (true_chosen_image)
        true_chosen_image->setVisible(answer == answer_true);
    if (false_chosen_image)
        false_chosen_image->setVisible(answer == answer_false);
}

// Shows the side with the higher mark, if it beats leaving the question unanswered. Marks 0, 2, 1
// show true; 1, 1, 3 show false; 0, -1, -1 show nothing. Equal winning marks go to true.
void bw_graphics_true_false_item::show_answer(int not_selected_mark, int true_mark, int false_mark)
{
    if (true_mark > not_selected_mark)
        show_answer(true_mark >= false_mark ? answer_true : answer_false);
    else
        show_answer(false_mark > not_selected_mark ? answer_false : 0);
}

void bw_graphics_true_false_item::reset()
{
    show_answer(0);
}

// With a width of 101 the half is 50, so x 49 is true and x 50 is false. With answer 1, a press at
// x 10 finds side 1 again and returns 0; at x 80 it returns 2.
int bw_graphics_true_false_item::answer_after_press(int answer, int x, int image_width)
{
    const int half = image_width / 2;
    const int side = x < half ? answer_true : answer_false;
    return answer == side ? 0 : side;
}

void bw_graphics_true_false_item::preview_press(QGraphicsSceneMouseEvent *event)
{
    owner->answer_number = answer_after_press(
        owner->answer_number, bw_item_frame::nearest(event->pos().x()), main_image.width());
    show_answer(owner->answer_number);
    owner->hide_tick_and_crosses();
}

void bw_graphics_true_false_item::hoverMoveEvent(QGraphicsSceneHoverEvent * event)
{
    if (!layout_view && owner && true_hover_image && false_hover_image
        && true_chosen_false_hover_image && false_chosen_true_hover_image) {
        const bool over_true = event->pos().x() < main_image.width() / 2;
        true_hover_image->setVisible(over_true);
        false_hover_image->setVisible(!over_true);
        // The mixed images are for hovering the half that is not chosen. Over the chosen half both
        // stay hidden, and the chosen image covers the plain hover image.
        false_chosen_true_hover_image->setVisible(over_true && owner->answer_number == answer_false);
        true_chosen_false_hover_image->setVisible(!over_true && owner->answer_number == answer_true);
    }
    QGraphicsPixmapItem::hoverMoveEvent(event);
}

void bw_graphics_true_false_item::hoverLeaveEvent(QGraphicsSceneHoverEvent * event)
{
    // The chosen images are left out of the list: they show the answer, which stays when the
    // pointer goes.
    if (!layout_view)
        for (QGraphicsPixmapItem *image : {true_hover_image, false_hover_image,
                                           true_chosen_false_hover_image,
                                           false_chosen_true_hover_image})
            if (image)
                image->hide();
    QGraphicsPixmapItem::hoverLeaveEvent(event);
}

QDoubleSpinBox *bw_graphics_true_false_item::mark_box(const QString &key)
{
    if (key == QLatin1String("mark_if_true_selected"))
        return mark_if_true_selected_box;
    if (key == QLatin1String("mark_if_false_selected"))
        return mark_if_false_selected_box;
    // Other keys, mark_if_not_selected among them, are left to the base class.
    return bw_scene_item::mark_box(key);
}
