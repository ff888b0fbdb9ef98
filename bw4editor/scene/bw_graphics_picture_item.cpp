/*
 * Shows a picture in one of three size modes: 0 at its own size, 1 resized by aspect_mode, 2
 * stretched to the item's box. source_image keeps the full picture and set_pix() derives the shown
 * one from it, so repeated resizing does not add up losses. Pictures arrive through change_image()
 * from the record or choose_image() from a file; both decode within a budget of room and keep a
 * share of it for the picture. While busy is set, mode changes and new choices are turned away.
 * Pulling and typing a size both lead back to set_pix().
 */
#include "bw4editor/scene/bw_graphics_picture_item.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QComboBox>
#include <QCursor>
#include <QGraphicsRectItem>
#include <QGraphicsSceneEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_media_events.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_picture_store.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_picture_decode.h"
#include "bw4editor/widgets/bw_question.h"

#include <initializer_list>

bw_graphics_picture_item::bw_graphics_picture_item(bw_object *owner, QString object_id,
                                                   QString record_text, int grid_step,
                                                   QString settings_text, bool layout_view,
                                                   bool read_only)
    : bw_item_object(), bw_framed_item(owner, settings_text, grid_step, layout_view, read_only),
      size_mode(0), aspect_mode(Qt::KeepAspectRatio)
{
    const bw_string record(record_text);
    const QString kind = QStringLiteral("ob_graphic_picture");
    read_frame(object_id, record, kind);
    size_mode = int(record.get_int(QStringLiteral("style"), 0));
    const QRectF r(0, 0, item_width, item_height);
    if (layout_view) {
        select_button = new QPushButton(settings.get_string(kind + QStringLiteral(".select")));
        image_button_holder = bw_item_frame::hold(this, select_button, 0, 0, 99);
        size_menu = new QComboBox();
        // The order of the captions is the numbering of the size modes, since the menu's index is
        // used as the mode directly.
        for (const char *caption : {".original_size", ".resized", ".stretched"})
            size_menu->addItem(settings.get_string(kind + QLatin1String(caption)));
        size_menu->setCurrentIndex(size_mode);
        size_menu->setMaxVisibleItems(3);
        size_menu_holder = bw_item_frame::hold(this, size_menu, 0, 0, 98);
        add_layer_and_lock(kind, record, item_width + 5);
        selection_frame = bw_item_frame::make_dotted_frame(this, r);
        panel_background = bw_item_frame::make_grey_panel(this, r, shading_opacity);
        // Three cases: with an owner and editing allowed the controls are linked, read-only ones
        // are disabled, and without an owner they stay enabled but unlinked.
        if (!read_only && owner) {
            owner->link_up_menu(size_menu);
            owner->link_up_image_button(select_button);
            owner->link_up_layer_menu(layer_menu);
            owner->link_up_lock_box(lock_box);
        } else if (read_only) {
            for (QWidget *widget :
                 std::initializer_list<QWidget *>{size_menu, select_button, layer_menu, lock_box})
                widget->setEnabled(false);
        }
    }
    highlight_frame = bw_item_frame::make_highlight_frame(this, r, shading_opacity, false);
    show_own_size_numbers();
    // Loaded last, because it draws by the size mode, updates the number displays and places the
    // controls, which must all be set up by then.
    change_image(record.get_string(QStringLiteral("image")));
    busy = false;
}

bw_graphics_picture_item::~bw_graphics_picture_item() = default;

// Rebuilds the shown pixmap from source_image. Mode 0 takes the item's size from the picture and
// mode 2 keeps the item's size. Mode 1 fits the picture and then shrinks the item to the result: a
// 400 by 200 picture in a 100 by 100 box becomes 100 by 50, and item_height ends as 50.
void bw_graphics_picture_item::set_pix()
{
    // A resized or stretched copy is made at the size the record asks: it
    // takes room of its own, and without room none is made.
    if (size_mode == 1 || size_mode == 2) {
        // The reply is a reason for refusal and is empty when there is room. Sizes below 1 are
        // raised to 1 for this request.
        const QString why = bw_picture_decode::room_for(qMax(item_width, 1), qMax(item_height, 1), picture_budget(),
                                                        picture_shares[scaled_picture]);
        if (!why.isEmpty()) {
            // Without room the earlier copy goes together with its share, and the item is left
            // with an empty pixmap.
            picture_shares.erase(scaled_picture);
            setPixmap(QPixmap());
            settings.log_event(ls_warning, QStringLiteral("resized image not made in picture class: ") + why,
                               le_editor);
            return;
        }
    } else {
        // At its own size the source pixmap itself is shown, and Qt shares its data, so the share
        // for a scaled copy can go.
        picture_shares.erase(scaled_picture);
    }
    if (size_mode == 1) {
        setPixmap(source_image.scaled(item_width, item_height, Qt::AspectRatioMode(aspect_mode),
                                      Qt::SmoothTransformation));
        item_width = pixmap().width();
        item_height = pixmap().height();
    } else if (size_mode == 2) {
        setPixmap(source_image.scaled(item_width, item_height, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
    } else {
        item_width = source_image.width();
        item_height = source_image.height();
        setPixmap(source_image);
    }
    // Updated after scaling, so the displays show the size that resulted and not the one asked
    // for.
    if (width_display)
        width_display->set_value(item_width);
    if (height_display)
        height_display->set_value(item_height);
}

// In mode 0 the size follows from the picture, so typing one is turned off; the other modes allow
// it.
void bw_graphics_picture_item::show_own_size_numbers()
{
    for (bw_number_display *display : {width_display, height_display})
        if (display)
            display->input_disabled = size_mode == 0;
}

// Switches the mode, redraws and places the controls again. With record_size false the owner is
// not asked to check the size, which the empty picture relies on. The busy flag is cleared at the
// end even if the caller had set it, so a caller that still needs it must set it again.
void bw_graphics_picture_item::apply_size_mode(int mode, bool record_size)
{
    busy = true;
    size_mode = mode;
    if (size_menu && mode < size_menu->count())
        size_menu->setCurrentIndex(mode);
    show_own_size_numbers();
    // Must come before check_size(), because modes 0 and 1 settle the item's final width and
    // height here.
    set_pix();
    if (owner && record_size)
        owner->check_size();
    position_edit_controls();
    busy = false;
}

void bw_graphics_picture_item::change_to_style(int mode)
{
    if (!owner || busy || mode < 0)
        return;
    apply_size_mode(mode, true);
}

// Reports the new mode to the owner as an edit and then shows it. Changes made while busy, and the
// -1 of a menu without a choice, are dropped.
void bw_graphics_picture_item::style_menu_changed(int mode)
{
    if (!owner || busy || mode < 0)
        return;
    owner->edit_change(QString::number(mode));
    change_to_style(mode);
}

void bw_graphics_picture_item::change_image(QString data)
{
    // The picture shown so far goes, whatever comes: its room is the new one's.
    picture_shares.erase(main_picture);
    // Empty data is no error: it leads to the empty picture without a log entry, while data that
    // cannot be decoded is logged first.
    if (!data.isEmpty()) {
        bw_picture_decode::s_picture picture = bw_picture_decode::from_bytes(
            bw_picture_store::bytes(owner ? owner->pictures : nullptr, data), picture_budget());
        if (!picture.image.isNull()) {
            source_image = QPixmap::fromImage(std::move(picture.image));
            // The share is kept beside the picture so that its room stays taken for as long as the
            // picture is held.
            picture_shares[main_picture] = std::move(picture.share);
            set_pix();
            position_edit_controls();
            return;
        }
        settings.log_event(ls_warning, QStringLiteral("image failed to load in picture class: ") + picture.refusal,
                           le_editor);
    }
    // The record keeps its "style": only the item shows the empty picture at its own size.
    source_image = QPixmap(bw_string::program_folder() + QStringLiteral("/resources/empty_picture.png"));
    // The record is not touched either: its size stays for the image it names.
    busy = false;
    apply_size_mode(0, false);
    position_edit_controls();
}

void bw_graphics_picture_item::select_image()
{
    if (!owner || busy)
        return;
    // Held while the file dialog is open, so a second press or double click cannot start another
    // choice.
    busy = true;
    choose_image();
    busy = false;
    // Redraws the whole scene, as the new picture may cover less than the one before it.
    if (scene())
        scene()->invalidate();
}

// Lets the user pick a file and takes it over in steps, leaving the shown picture alone until
// decoding has succeeded. Cancelling or naming a missing file ends silently; a file that cannot be
// opened, is too large or cannot be decoded brings a warning.
void bw_graphics_picture_item::choose_image()
{
    const QString kind = QStringLiteral("ob_graphic_picture");
    const QString last_folder = settings.get_string(QStringLiteral("last_import_dir"));
    const QStringList chosen = bw_dialog_hooks::open_files(
        nullptr, settings.get_string(kind + QStringLiteral(".open_image")), bw_dialog_hooks::start_folder(last_folder),
        settings.get_string(kind + QStringLiteral(".image_filters")), false);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QFileInfo info(chosen.first());
    // The folder is remembered as soon as a file is chosen, even if that file is then refused, and
    // only when it differs from the last one.
    if (info.absolutePath() != last_folder)
        owner->import_directory_set(info.absolutePath());
    if (!info.exists())
        return;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        warn(settings.get_string(kind + QStringLiteral(".cannot_open_image")));
        return;
    }
    // The size is checked before anything is read: a huge file is never loaded.
    if (file.size() > largest_image_bytes) {
        file.close();
        warn(settings.get_string(kind + QStringLiteral(".file_too_large")));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Until the chosen picture is taken, the one shown keeps its room.
    bw_picture_decode::s_picture picture = bw_picture_decode::from_bytes(bytes, picture_budget());
    if (picture.image.isNull()) {
        // The log gets the decoder's own reason, while the user sees a text made from the settings
        // and the refused picture.
        settings.log_event(ls_warning, QStringLiteral("chosen image failed to load in picture class: ")
                                           + picture.refusal, le_editor);
        warn(refused_picture_text(settings, kind, picture));
        return;
    }
    // The owner receives the file's own bytes as base64, not the decoded or scaled picture, so
    // shrinking the display costs the stored image nothing.
    owner->check_new_image(QString::fromLatin1(bytes.toBase64()));
    source_image = QPixmap::fromImage(std::move(picture.image));
    picture_shares[main_picture] = std::move(picture.share);
    item_height = source_image.height();
    item_width = source_image.width();
    int mode = 0;
    if (item_height > largest_fit_height || item_width > largest_fit_width) {
        const double by_height = double(largest_fit_height) / item_height;
        const double by_width = double(largest_fit_width) / item_width;
        // The smaller factor is used for both sides so that both fit: with 0.5 by height and 0.8
        // by width, everything is halved and the proportions stay. Cutting off the fractions keeps
        // each side within its limit.
        const double f = by_height < by_width ? by_height : by_width;
        item_height = int(item_height * f);
        item_width = int(item_width * f);
        mode = 1;
    }
    // The mode is applied here directly: the busy flag of this choice would
    // turn change_to_style away and the fit would never show.
    if (size_mode != mode) {
        // The mode is recorded only when it really changes; an unchanged one causes no extra edit.
        owner->edit_change(QString::number(mode));
        apply_size_mode(mode, true);
        // apply_size_mode() has cleared the flag, but the choice is not finished and
        // select_image() counts on it until the end.
        busy = true;
    }
    // Needed when the mode stayed the same, since nothing has drawn the new picture yet in that
    // case.
    set_pix();
    // Comes after set_pix(), because the fitting may have changed the item's size again.
    owner->check_size();
    position_edit_controls();
}

void bw_graphics_picture_item::warn(const QString &text)
{
    bw_question::message(QApplication::activeWindow(), QMessageBox::Warning,
                         settings.get_string(QStringLiteral("application_title")), text);
}

// Renders the part of the scene under the item's box rather than the picture alone, so other items
// overlapping it appear in the result too. The image is returned as base64 PNG text between two
// fixed tags.
QString bw_graphics_picture_item::save_image()
{
    const QRectF source(left, top, item_width, item_height);
    QImage image(bw_item_frame::nearest(source.width()), bw_item_frame::nearest(source.height()),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared first; places the scene does not paint
    // stay transparent.
    image.fill(Qt::transparent);
    // A box without width or height gives a null image: nothing is painted or saved, and the tags
    // enclose an empty text.
    if (scene() && !image.isNull()) {
        QPainter painter(&image);
        scene()->render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("<__obid___pic_image>") + QString::fromLatin1(png.toBase64())
           + QStringLiteral("</__obid___pic_image>");
}

void bw_graphics_picture_item::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (layout_view && !read_only) {
        int zone = bw_media_events::zone_at(event->pos(), item_width, item_height);
        // At its own size the picture has no edges to pull; resized, only the corner.
        if (size_mode == 0 || (size_mode == 1 && zone != 3))
            zone = 0;
        bw_media_events::set_zone(this, hover_zone, zone);
    }
    QGraphicsPixmapItem::hoverMoveEvent(event);
}

void bw_graphics_picture_item::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!owner)
        return;
    if (layout_view) {
        // Pulling the corner goes back to keeping the proportions, even if a typed size had
        // released them. A locked picture keeps its current setting.
        if (hover_zone == 3 && !locked())
            aspect_mode = Qt::KeepAspectRatio;
        // A false result ends the press here, so the pixmap item's own handling does not see it.
        if (!bw_media_events::layout_press(mover(), lock_box, hover_zone, read_only,
                                           event->modifiers() & Qt::ShiftModifier,
                                           [this](bool s, bool p) { set_selected(s, p); }))
            return;
    }
    QGraphicsPixmapItem::mousePressEvent(event);
}

void bw_graphics_picture_item::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The callback redraws the picture at its new size during a pull; the event goes on to the
    // base class only when the helper returns true.
    if (bw_media_events::drag_pointer(this, mover(), event->pos(), [this] { set_pix(); }))
        QGraphicsPixmapItem::mouseMoveEvent(event);
}

void bw_graphics_picture_item::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The size is shown with the new image once the owner has it.
    if (bw_media_events::let_go(this, mover(), [] {}, [this] { set_pix(); }))
        QGraphicsPixmapItem::mouseReleaseEvent(event);
}

void bw_graphics_picture_item::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // In an editable layout a double click opens the same file choice as the button; elsewhere it
    // is left to the base class.
    if (layout_view && !read_only && owner) {
        select_image();
        return;
    }
    QGraphicsPixmapItem::mouseDoubleClickEvent(event);
}

void bw_graphics_picture_item::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    bw_media_events::context_menu(event, owner, layout_view && !read_only);
}

void bw_graphics_picture_item::set_common_value(e_common_type type, int value, bool apply)
{
    const bool size = type == ct_width || type == ct_height || type == ct_width_delta
                      || type == ct_height_delta;
    // At its own size the picture takes no size at all.
    if (size && size_mode == 0)
        return;
    const bw_item_frame::s_common_result done =
        take_common_value(type, value, apply, item_width, item_height);
    if (done.width || done.height) {
        // A size set by number is taken literally, even in mode 1: setting a 100 by 100 picture to
        // a width of 300 gives 300 by 100. The proportions are kept again once the corner is
        // pulled.
        aspect_mode = Qt::IgnoreAspectRatio;
        // Without apply the picture is not rebuilt here, and only the controls are placed anew.
        if (apply)
            set_pix();
    }
    position_edit_controls();
}

void bw_graphics_picture_item::show_controls(bool show, bool panel)
{
    show_panel(show, panel, {image_button_holder, size_menu_holder});
}

void bw_graphics_picture_item::position_edit_controls()
{
    bw_item_frame::s_panel p;
    fill_panel(p);
    // The size menu takes the style menu's place in the shared panel layout, so it must be set
    // after fill_panel() and before the layout runs.
    p.style_menu = size_menu_holder;
    bw_item_frame::layout_panel(p);
}

void bw_graphics_picture_item::set_show_advanced(int state)
{
    switch_advanced(state);
}
