/*
 * Handles a text or picture object that is dragged onto shapes, together with its list of targets.
 * populate_drag_targets reads marks and states from stored text, update_shape_object_list matches
 * that list with the shapes it is given and adds names and geometry, and update_marks_in_boxes
 * carries the result to the layout panel. preview_drop and show_answer use the geometry to centre
 * the object on a target. A chosen picture passes from choose_image through the owner to
 * change_image, and save_image renders the object's area of the scene to a PNG.
 */
#include "bw4editor/scene/bw_graphics_drag_item.h"
#include "core/text/bw_records.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsSceneEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_drag_image.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_picture_store.h"
#include "bw4editor/widgets/bw_check_box.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_double_spin.h"
#include "bw4editor/widgets/bw_picture_decode.h"
#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_plain_tip.h"

namespace {

// Parts the targets in marks_array; mark_separator parts the fields inside one entry where
// make_panel reads it.
const QString entry_separator = QStringLiteral("<b6w>");
const QString mark_separator = QStringLiteral("<q3m>");

// Sets the owner's blocked flag for the life of the object and puts the old one back.
class block_owner
{
public:
    explicit block_owner(bw_object *owner) : owner(owner), was(owner->blocked)
    {
        owner->blocked = true;
    }
    // Putting back the saved value instead of false lets these guards nest: an inner one leaves
    // the flag set for the outer one.
    ~block_owner() { owner->blocked = was; }

private:
    bw_object *owner;
    bool was;
};

}  // namespace

bw_graphics_drag_item::bw_graphics_drag_item(bw_object *owner, QString object_id,
                                             QString record_text, s_style style, int grid_step,
                                             QString settings_text, bool layout_view,
                                             bool read_only)
    : bw_graphics_text_item(owner, object_id, record_text, style, grid_step, settings_text,
                            layout_view, read_only)
{
    if (!owner)
        return;
    hide_box_offered = false;
    const bw_string record(record_text);
    setCursor(Qt::OpenHandCursor);
    if (layout_view)
        make_panel(record);
    // The targets come from the record without geometry, so show_answer and preview_drop pass them
    // over until update_shape_object_list has placed them.
    populate_drag_targets(record.get_string(QStringLiteral("marks_array")));
    change_image(record.get_string(QStringLiteral("image")));
}

void bw_graphics_drag_item::make_panel(const bw_string &record)
{
    drag_panel = new QFrame();
    bw_item_frame::see_through(drag_panel);
    if (!drag_panel_holder) {
        drag_panel_holder = new bw_button_holder(this, drag_panel, nullptr, 0, 0, 1.0, 102);
        drag_panel_holder->resize(100, 50);
        drag_panel_holder->hide();
    }
    auto *layout = new QGridLayout(drag_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll, 0, 0, 3, 2);
    auto *not_selected = new QLabel(settings.get_string(QStringLiteral("ob_graphic_drag.mark_if_not_selected")));
    not_selected->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(not_selected, 3, 0);

    auto *rows = new QWidget();
    bw_item_frame::see_through(rows);
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    int column = 0;
    for (const char *key : {"ob_graphic_drag.target_label", "ob_graphic_drag.mark_label"}) {
        auto *header = new QLabel(settings.get_string(QLatin1String(key)));
        QFont bold = header->font();
        bold.setWeight(QFont::Bold);
        header->setFont(bold);
        grid->addWidget(header, 0, column++);
    }
    target_boxes.clear();
    mark_boxes.clear();
    QStringList entries = record.get_string(QStringLiteral("marks_array"))
                              .split(entry_separator, Qt::SkipEmptyParts);
    // Gives each row an entry to read; entries beyond panel_rows get no row. An empty entry splits
    // into one empty part, and the loop below then adds "0" as its mark.
    while (entries.size() < panel_rows)
        entries.append(QString());
    // The boxes start without a name or shape id. update_shape_object_list fills both in later,
    // and only then can update_marks_in_boxes find a row.
    for (int i = 0; i < panel_rows; ++i) {
        QStringList parts = entries.at(i).split(mark_separator);
        while (parts.size() < 2)
            parts.append(QStringLiteral("0"));
        auto *target = new bw_check_box(QString(), nullptr, QString(), Qt::Unchecked);
        target->setMaximumWidth(90);
        auto *mark = new bw_double_spin(nullptr, i, QString(), parts.at(1));
        if (read_only) {
            target->setEnabled(false);
            mark->setEnabled(false);
        } else {
            owner->link_up_drag_check_box(target);
            owner->link_up_mark_list_box(mark);
        }
        owner->link_up_mark_list_box_select(mark);
        grid->addWidget(target, i + 1, 0);
        grid->addWidget(mark, i + 1, 1);
        target_boxes.append(target);
        mark_boxes.append(mark);
    }
    // The rows have their layout and boxes by now; QScrollArea needs the layout in place before it
    // takes the widget, or the widget would not show.
    scroll->setWidget(rows);
    drag_panel_holder->resize(180, 210);
    // The frame's box for the mark if not selected, so that undo, redo and
    // the station's changes reach it as they reach every other kind's.
    if (!mark_if_not_selected_box) {
        auto *box = new bw_double_spin(nullptr, 0, QString(), QString());
        // Stored in hundredths, so 250 in the record shows as 2.5. The value is set before the box
        // is linked to the owner, so filling it is not taken for an edit.
        box->setValue(record.get_double(QStringLiteral("mark_if_not_selected"), 0) / 100.0);
        mark_if_not_selected_box = box;
        if (read_only)
            box->setEnabled(false);
        else
            owner->link_up_mark_box_not_selected(box);
    }
    layout->addWidget(mark_if_not_selected_box, 3, 1);
}

// Merges the stored marks into drag_marks by shape id. Targets the text does not name keep what
// they have, and of two entries with the same id the later one wins.
void bw_graphics_drag_item::populate_drag_targets(QString marks_array)
{
    if (!owner)
        return;
    // Filling the boxes at the end emits Qt change signals, so the owner stays blocked until this
    // method returns.
    const block_owner blocked(owner);
    // Empty parts are kept here, so an empty text gives one target with an empty id. It has no
    // geometry, and update_shape_object_list removes it when no shape carries that id.
    for (const QString &entry : marks_array.split(entry_separator)) {
        const bw_string fields(entry);
        const QString id = fields.get_string(QStringLiteral("sid"));
        const double mark = fields.get_double(QStringLiteral("mk"), 0);
        // A missing state counts as 2, which is Qt::Checked, so such a target accepts drops.
        const int state = int(fields.get_int(QStringLiteral("tg"), 2));
        s_drag_mark *target = find_target(id);
        if (target) {
            target->mark = mark;
            target->state = state;
            continue;
        }
        s_drag_mark added;
        added.shape_id = id;
        added.mark = mark;
        added.state = state;
        // Marks the geometry as unknown; the code that places the object tests left before it uses
        // the other sides.
        added.left = no_place;
        drag_marks.append(added);
    }
    update_marks_in_boxes();
}

// Brings drag_marks into line with the given shapes: known targets keep their mark and state, new
// shapes are added, and targets whose shape is not in the list are removed.
void bw_graphics_drag_item::update_shape_object_list(QList<bw_object *> shapes)
{
    if (!owner)
        return;
    bool changed = false;
    {
        const block_owner blocked(owner);
        // Each flag is cleared here and set again below for a shape that is present; what is still
        // unset afterwards has lost its shape.
        for (s_drag_mark &target : drag_marks)
            target.found = false;
        for (bw_object *shape : shapes) {
            if (!shape)
                continue;
            QString name = shape->record.get_string(QStringLiteral("name"));
            if (name.isEmpty())
                name = settings.get_string(QStringLiteral("ob_graphic_shape.name"))
                       + QLatin1Char(' ')
                       + shape->record.get_string(QStringLiteral("object_number"));
            s_drag_mark *target = find_target(shape->object_id);
            if (!target) {
                s_drag_mark added;
                added.shape_id = shape->object_id;
                // A shape seen for the first time accepts drops until its box is unchecked.
                added.state = Qt::Checked;
                drag_marks.append(added);
                // Taken after the append, because growing the list may move its elements and leave
                // an earlier pointer dangling.
                target = &drag_marks.last();
                changed = true;
            }
            target->name = name;
            target->found = true;
            target->left = int(shape->record.get_int(QStringLiteral("position.left"), 0));
            target->top = int(shape->record.get_int(QStringLiteral("position.top"), 0));
            target->width = bw_item_frame::bounded_side(shape->record.get_int(QStringLiteral("position.width"), 0));
            target->height = bw_item_frame::bounded_side(shape->record.get_int(QStringLiteral("position.height"), 0));
        }
        // Runs backwards so that a removal shifts only entries already checked: taking out index 2
        // of 5 moves 3 and 4, which have had their turn.
        for (int i = drag_marks.size() - 1; i >= 0; --i)
            if (!drag_marks.at(i).found) {
                drag_marks.removeAt(i);
                changed = true;
            }
        // Row i stands for target i, and rows past the last target are emptied and disabled.
        // Targets beyond the last row have no boxes but still count when the object is dropped.
        for (int i = 0; i < target_boxes.size() && i < mark_boxes.size(); ++i) {
            bw_check_box *target_box = target_boxes.at(i);
            bw_double_spin *mark_box = mark_boxes.at(i);
            if (!target_box || !mark_box)
                continue;
            if (i < drag_marks.size()) {
                target_box->setEnabled(!read_only);
                mark_box->setEnabled(!read_only);
                show_name(target_box, drag_marks.at(i).name);
                target_box->id = drag_marks.at(i).shape_id;
                mark_box->id = drag_marks.at(i).shape_id;
            } else {
                target_box->setText(QString());
                target_box->setToolTip(QString());
                target_box->setEnabled(false);
                mark_box->setValue(0);
                mark_box->setEnabled(false);
                target_box->id.clear();
                mark_box->id.clear();
            }
        }
        // Must follow the loop above, since it finds the row of a target by the id just written to
        // the boxes.
        update_marks_in_boxes();
    }
    // Called after the inner block has put the owner's blocked flag back, and only if a target was
    // added or removed; a new name or position alone does not lead here.
    if (changed)
        owner->gather_drag_marks_array();
}

// Copies name, state and mark of each target to the row with the same shape id. It returns at once
// where no panel was made, as the box lists are then empty.
void bw_graphics_drag_item::update_marks_in_boxes()
{
    if (target_boxes.isEmpty() || mark_boxes.isEmpty() || drag_marks.isEmpty())
        return;
    const int rows = qMin(int(panel_rows), int(qMin(target_boxes.size(), mark_boxes.size())));
    for (const s_drag_mark &target : drag_marks) {
        for (int i = 0; i < rows; ++i) {
            bw_check_box *target_box = target_boxes.at(i);
            bw_double_spin *mark_box = mark_boxes.at(i);
            if (!target_box || !mark_box || target_box->id != target.shape_id)
                continue;
            if (!read_only) {
                target_box->setEnabled(true);
                mark_box->setEnabled(true);
            }
            show_name(target_box, target.name);
            target_box->setCheckState(Qt::CheckState(target.state));
            mark_box->setValue(target.mark / 100.0);
            // A mark can be edited only while its target is checked, which overrides the enabling
            // a few steps above.
            mark_box->setEnabled(target.state == Qt::Checked && !read_only);
            break;
        }
    }
}

void bw_graphics_drag_item::show_name(QCheckBox *box, const QString &name)
{
    // Names of up to 15 characters are shown whole. One of 16 is cut to 12 and three dots, which
    // makes 15 again, and the tip then holds the full name.
    if (name.size() < 16) {
        box->setToolTip(QString());
        box->setText(name);
    } else {
        // The shape's name as typed, never read as markup.
        box->setToolTip(bw_plain_tip::of(name));
        box->setText(name.left(12) + QStringLiteral("..."));
    }
}

// Returns null for an unknown id. The pointer leads into drag_marks, so it must not be kept across
// an append or a removal.
s_drag_mark *bw_graphics_drag_item::find_target(const QString &shape_id)
{
    for (s_drag_mark &target : drag_marks)
        if (target.shape_id == shape_id)
            return &target;
    return nullptr;
}

// One action works both ways: with a picture shown it removes it, otherwise it asks for a file.
// Background entry 1 goes with the removal and entry 0 with a new picture.
void bw_graphics_drag_item::select_image()
{
    if (!owner || updating_menus)
        return;
    // Keeps calls that come back here during the changes below from starting a second round.
    updating_menus = true;
    int background = 0;
    if (drag_image) {
        change_image(QString());
        owner->check_new_image(QString());
        owner->background_style_menu_changed(1);
        background = 1;
    } else {
        const QString data = choose_image();
        if (data.isEmpty()) {
            // This early way out must lower the flag too, or each later call would return at the
            // top.
            updating_menus = false;
            if (scene())
                scene()->invalidate();
            return;
        }
        owner->check_new_image(data);
        change_image(data);
        owner->background_style_menu_changed(0);
    }
    owner->check_size();
    if (scene())
        scene()->invalidate();
    updating_menus = false;
    change_to_background_style(background);
}

// Returns the chosen file's bytes in Base64, or an empty string if the author cancels, the file
// does not exist or it is refused. The caller need not tell these apart, as a refusal has already
// shown its message.
QString bw_graphics_drag_item::choose_image()
{
    const QString last_folder = settings.get_string(QStringLiteral("last_import_dir"));
    const QStringList chosen = bw_dialog_hooks::open_files(
        nullptr, settings.get_string(QStringLiteral("ob_graphic_text.open_image")), bw_dialog_hooks::start_folder(last_folder),
        settings.get_string(QStringLiteral("ob_graphic_drag.image_filters")), false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    const QFileInfo info(chosen.first());
    if (info.absolutePath() != last_folder)
        owner->import_directory_set(info.absolutePath());
    if (!info.exists())
        return {};
    QFile file(info.absoluteFilePath());
    const auto refuse = [this](const QString &text) {
        bw_question::message(QApplication::activeWindow(), QMessageBox::Warning,
                             settings.get_string(QStringLiteral("application_title")), text);
        return QString();
    };
    const QString texts = QStringLiteral("ob_graphic_drag");
    if (!file.open(QIODevice::ReadOnly))
        return refuse(settings.get_string(texts + QStringLiteral(".cannot_open_image")));
    // Checked before reading, so a huge file is never loaded.
    if (file.size() > largest_image_bytes)
        return refuse(settings.get_string(texts + QStringLiteral(".file_too_large")));
    const QByteArray bytes = file.readAll();
    // Only tried here: the picture is shown, within the screen's room, once the record holds it.
    const bw_picture_decode::s_picture picture = bw_picture_decode::from_bytes(bytes, nullptr);
    if (picture.image.isNull()) {
        settings.log_event(ls_warning, QStringLiteral("chosen image failed to load in drag class: ")
                                           + picture.refusal, le_editor);
        return refuse(refused_picture_text(settings, texts, picture));
    }
    // The file's own bytes are kept, not the decoded picture, so nothing is lost by encoding it
    // again.
    return QString::fromLatin1(bytes.toBase64());
}

// Shows the picture that data stands for, or removes the present one if data is empty. The edit
// controls are placed anew only if the picture did change.
void bw_graphics_drag_item::change_image(QString data)
{
    bool shown = false;
    if (!data.isEmpty()) {
        // A picture that does not load leaves the one shown, which keeps its room.
        bw_picture_decode::s_picture picture = bw_picture_decode::from_bytes(
            bw_picture_store::bytes(owner ? owner->pictures : nullptr, data), picture_budget());
        if (!picture.image.isNull()) {
            image_pixmap = QPixmap::fromImage(std::move(picture.image));
            picture_shares[main_picture] = std::move(picture.share);
            // Creating the item also sets the object's width from a picture at least 11 pixels
            // wide, through the constructor of bw_drag_image; setPixmap on an existing item leaves
            // the width alone.
            if (!drag_image)
                drag_image = new bw_drag_image(this, image_pixmap, read_only);
            else
                drag_image->setPixmap(image_pixmap);
            shown = true;
        } else {
            settings.log_event(ls_warning, QStringLiteral("image failed to load in drag class: ") + picture.refusal,
                               le_editor);
        }
        if (image_button)
            image_button->setText(settings.get_string(QStringLiteral("ob_graphic_text.remove")));
        if (width_display)
            width_display->input_disabled = true;
    } else {
        if (drag_image) {
            delete drag_image;
            drag_image = nullptr;
            shown = true;
            if (image_button)
                image_button->setText(settings.get_string(QStringLiteral("ob_graphic_text.select")));
        }
        if (width_display)
            width_display->input_disabled = false;
    }
    if (shown)
        position_edit_controls();
}

// Drops the picture but keeps the drag_image item, so a later change_image only has to set its
// pixmap again.
void bw_graphics_drag_item::let_go_of_image()
{
    // QPixmap copies share their data, so both this one and the item's must go before the memory
    // is free. The share is given up last, when the picture no longer takes that room.
    image_pixmap = QPixmap();
    if (drag_image)
        drag_image->setPixmap(QPixmap());
    picture_shares.erase(main_picture);
}

// Returns the rendered picture with its size and the margin by which it starts left of and above
// the object, each in its own tag.
QString bw_graphics_drag_item::save_image()
{
    const int h = bw_item_frame::nearest(boundingRect().height());
    QRect r(left, top, item_width, h);
    int adjustment = 0;
    if (background_rect) {
        int half = 0;
        if (background_index >= 0 && background_index < background_styles.size())
            half = bw_item_frame::line_width(background_styles.at(background_index)) / 2;
        // Makes room for the background's border. With a line width of 4, half is 2 and the margin
        // 4, so an object of 100 by 50 at 20, 30 is rendered as 109 by 59 from 16, 26.
        adjustment = half + 2;
        r = QRect(r.x() - adjustment, r.y() - adjustment, r.width() + 2 * half + 5,
                  r.height() + 2 * half + 5);
    }
    QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without a scene the picture stays transparent, and the tags are written all the same.
    if (scene() && !image.isNull()) {
        QPainter painter(&image);
        scene()->render(&painter, QRectF(image.rect()), QRectF(r), Qt::KeepAspectRatio);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<__obid___drag_adjustment>") + QString::number(adjustment)
           + QStringLiteral("</__obid___drag_adjustment><__obid___drag_image>")
           + QString::fromLatin1(png.toBase64()) + QStringLiteral("</__obid___drag_image>")
           + QStringLiteral("<__obid___height>") + QString::number(r.height())
           + QStringLiteral("</__obid___height><__obid___width>") + QString::number(r.width())
           + QStringLiteral("</__obid___width>");
}

// Gives the top left corner that centres a w by h object on the target. On a target at left 100
// with width 80, an object 50 wide goes to 115; one 120 wide goes to 80 and overhangs by 20 on
// both sides.
QPoint bw_graphics_drag_item::centre_on(const s_drag_mark &target, int w, int h)
{
    return QPoint(target.left + (target.width - w) / 2, target.top + (target.height - h) / 2);
}

// Moves the object to the target with this id, or back to its own left and top if the id is empty.
// An unknown id leaves it where it is.
void bw_graphics_drag_item::show_answer(QString target)
{
    if (!owner)
        return;
    if (target.isEmpty()) {
        owner->drag_move(left, top);
        return;
    }
    const s_drag_mark *found = find_target(target);
    // A target that has no shape geometry yet has no place to go to.
    if (!found || found->left == no_place)
        return;
    // The qualified call takes the rectangle of the text itself and bypasses any override of
    // boundingRect.
    const QRectF text = QGraphicsTextItem::boundingRect();
    const QPoint place = centre_on(*found, bw_item_frame::nearest(text.width()),
                                   bw_item_frame::nearest(text.height()));
    owner->drag_move(place.x(), place.y());
}

// Settles a drop: the first target in list order that fits takes the object, even if a later one
// overlaps it more. Returns the place the object was sent to.
QPoint bw_graphics_drag_item::preview_drop()
{
    if (!owner)
        return {};
    owner->answer_text.clear();
    const QRectF r = boundingRect();
    const int w = bw_item_frame::nearest(r.width());
    const int h = bw_item_frame::nearest(r.height());
    const int x = bw_item_frame::nearest(pos().x());
    const int y = bw_item_frame::nearest(pos().y());
    for (const s_drag_mark &target : drag_marks) {
        if (target.left == no_place || target.state != Qt::Checked)
            continue;
        // Shared edges count as touching: a target at left 100 with width 50 is still met by an
        // object at x 150.
        const bool touching = target.left + target.width >= x && x + w >= target.left
                              && target.top + target.height >= y && y + h >= target.top;
        // A target whose id is already in the owner's space-separated second_answer_text is passed
        // over, and the search goes on to the next one.
        if (!touching || bw_ids::listed(owner->second_answer_text, QLatin1Char(' '), target.shape_id))
            continue;
        owner->ask_for_drag_selected_update(target.shape_id, target.mark);
        const QPoint place = centre_on(target, w, h);
        owner->drag_move(place.x(), place.y());
        return place;
    }
    // No target was met, so an empty id with mark 0 replaces the selection and the object returns
    // to its starting place.
    owner->ask_for_drag_selected_update(QString(), 0);
    owner->drag_move(left, top);
    return QPoint(left, top);
}

void bw_graphics_drag_item::contextMenuEvent(QGraphicsSceneContextMenuEvent * event)
{
    bw_graphics_text_item::contextMenuEvent(event);
}

// Updates or adds the targets named in marks_array; it does not clear the others first.
void bw_graphics_drag_item::fill_answers(QString marks_array)
{
    populate_drag_targets(marks_array);
}
