#ifndef BW_FACE_ITEM_H
#define BW_FACE_ITEM_H

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>
#include <memory>
#include <utility>

#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_object.h"
#include "core/log/bw_private_folder.h"
#include "bw4editor/scene/bw_picture_store.h"
#include "bw4editor/scene/bw_placeholder.h"
#include "bw4editor/scene/bw_scene_item.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw4editor/widgets/bw_picture_decode.h"
#include "bw4editor/widgets/bw_question.h"

// The style and image scheme the button and the true/false item share: a
// numbered set of images from a button style record of the visual style, or
// a custom set the author picks from disk and the record keeps in Base64.
namespace bw_face_item {

constexpr int custom_style = 100;
constexpr int style_records = 50;
constexpr qint64 largest_custom_file = 200000;
// A shorter "image" text holds no custom images ("0" once the author leaves them).
constexpr int shortest_custom_text = 20;

// What tells the kinds apart. The start button shows its style's images
// through the same path, without a style menu or custom images.
struct s_face
{
    QString texts;      // prefix of the settings texts, e.g. "ob_graphic_button"
    QString stem_key;   // key of the style record naming the files before their number
    QString suffix_key; // key of the style record naming the files after their number
    int first_number = 1;  // the number in the main image's file name
    int images;         // images in a set, the main image first
    int first_tag;      // number of the first "cf" tag of a stored custom set
    e_bwob kind;        // whose plain images stand in for a missing set
    // The log line of a missing style file of the state (1 = main image).
    std::function<QString(int state, const QString &path)> missing;
    // Shows image k (1 = main image and the item's pixmap).
    std::function<void(int k, const QPixmap &image)> apply;
};

inline QString style_key(int number, const QString &rest)
{
    return QStringLiteral("button_styles.bs") + QString::number(number) + rest;
}

// The file names of a numbered button style, its sub-record file_key naming them.
inline void numbered_style_files(s_face &face, int number, const QString &file_key)
{
    face.stem_key = style_key(number, QLatin1Char('.') + file_key + QStringLiteral(".file_name"));
    face.suffix_key = style_key(number, QStringLiteral(".suffix"));
}

// The log line of a missing image of a button or the start button.
inline QString missing_button_image(int state, const QString &path)
{
    return (state == 1 ? QStringLiteral("Could not find main button image. Filename: ")
                       : QStringLiteral("Could not find over button image: "))
           + path;
}

// One row of the marks panel: a right-aligned label and a mark box.
inline QDoubleSpinBox *add_mark_row(QGridLayout *grid, int row, const QString &label,
                                    double hundredths)
{
    auto *text = new QLabel(label);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *box = new QDoubleSpinBox();
    box->setRange(-9999, 9999);
    box->setValue(hundredths / 100.0);
    grid->addWidget(text, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

// The edit panel of the layout item; the kind adds its mark rows through rows().
template <typename T>
void build_panel(T *item, const bw_string &record, const QString &texts,
                 const std::function<void(QGridLayout *)> &rows)
{
    item->style_menu = new QComboBox();
    item->style_menu->setMaxVisibleItems(3);
    item->style_menu_holder = bw_item_frame::hold(item, item->style_menu, 0, 0, 99);
    item->marks_frame = new QFrame();
    bw_item_frame::see_through(item->marks_frame);
    auto *grid = new QGridLayout(item->marks_frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    rows(grid);
    item->marks_frame_holder = bw_item_frame::hold(item, item->marks_frame, 55, 20, 99);
    item->marks_frame_holder->resize(100, 50);
    item->layer_menu = bw_item_frame::make_layer_menu(item->settings, texts, item->layer, 100);
    item->layer_menu_holder = bw_item_frame::hold(item, item->layer_menu, 55, 20, 101);
    item->results_text_menu = new QComboBox();
    item->results_text_menu->setMaxVisibleItems(10);
    bw_item_frame::one_line(item->results_text_menu, 180);
    item->results_text_menu_holder = bw_item_frame::hold(item, item->results_text_menu, 0, 0, 101);
    item->lock_box = bw_item_frame::make_check_box(item->settings, texts + QStringLiteral(".lock"),
                                                   int(record.get_int(QStringLiteral("locked"), 0)));
    item->lock_box_holder = bw_item_frame::hold(item, item->lock_box, 55, 50, 100);
}

// Read-only objects show their panel disabled and wire nothing.
inline void disable(const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets)
        if (widget)
            widget->setEnabled(false);
}

// The face of three images (main, over, pressed or chosen) the answer button
// and the start button share; the caller names the files and the kind.
template <typename T>
s_face three_image_face(T *item, QGraphicsPixmapItem *over, QGraphicsPixmapItem *pressed)
{
    s_face face;
    face.texts = QStringLiteral("ob_graphic_button");
    face.images = 3;
    face.first_tag = 0;
    face.missing = missing_button_image;
    face.apply = [item, over, pressed](int k, const QPixmap &image) {
        if (k == 1) {
            item->main_image = image;
            item->setPixmap(image);
        } else {
            (k == 2 ? over : pressed)->setPixmap(image);
        }
    };
    return face;
}

// A set whose main image the style does not give is shown as the kind's plain images, so
// that the object stays visible and can be clicked.
inline void display_placeholders(const s_face &face)
{
    for (int state = 1; state <= face.images; ++state)
        face.apply(state, bw_placeholder::image(face.kind, state));
}

// The room of the faces' pictures, given back as they go.
template <typename T> void let_go_of_faces(T *item, const s_face &face)
{
    for (int state = 1; state <= face.images; ++state)
        item->picture_shares.erase(state);
}

// The style's images, each state on its own: a state whose image is missing
// or does not load shows nothing of its own, the others still show.
template <typename T> void display_images(T *item, const s_face &face)
{
    const bw_string &style = item->style.record;
    const QString suffix = style.get_string(face.suffix_key);
    const QString stem = style.get_string(face.stem_key);
    // A state this style has no image for looks as on a fresh item: no
    // picture of an earlier style or face stays, nor its room.
    for (int state = 2; state <= face.images; ++state)
        face.apply(state, QPixmap());
    let_go_of_faces(item, face);
    for (int state = 1; state <= face.images; ++state) {
        const QString name = stem + QString::number(face.first_number + state - 1) + suffix;
        const QString shown = item->style.folder + name;
        // The name comes from the style record: it must stay a file of the style folder.
        const QString path = bw_item_frame::style_file(item->style.folder, name, item->settings);
        // A refused name is logged as such and loads nothing.
        bw_picture_decode::s_picture picture;
        if (!path.isEmpty() && !bw_private_folder::exists_path(path))
            item->settings.log_event(ls_warning, face.missing(state, shown), le_editor);
        else if (!path.isEmpty()
                 && (picture = bw_picture_decode::from_file(path, item->picture_budget())).image.isNull())
            item->settings.log_event(
                ls_warning,
                item->settings.get_string(face.texts + QStringLiteral(".cannot_open_image"))
                    + QLatin1Char(' ') + shown + QStringLiteral(": ") + picture.refusal,
                le_editor);
        if (!picture.image.isNull()) {
            face.apply(state, QPixmap::fromImage(std::move(picture.image)));
            item->picture_shares[state] = std::move(picture.share);
        } else if (state == 1) {
            // Without its main image the object would be invisible.
            display_placeholders(face);
            break;
        }
    }
    item->position_edit_controls();
}

template <typename T> void select_style_entry(T *item)
{
    if (!item->style_menu)
        return;
    const int entries = item->style_menu->count();
    if (item->style_number == custom_style)
        item->style_menu->setCurrentIndex(entries - 1);
    else if (item->style_number < entries - 1)
        item->style_menu->setCurrentIndex(item->style_number);
}

template <typename T> void update_style(T *item, const s_style &new_style, const s_face &face)
{
    item->style = new_style;
    item->busy = true;
    if (item->style_menu)
        item->style_menu->clear();
    int last = style_records - 1;
    for (int n = 0; n < style_records; ++n) {
        const QString text = item->style.record.get_string(style_key(n, QString()));
        if (text.isEmpty()) {
            last = n - 1;
            break;
        }
        if (item->style_menu)
            item->style_menu->addItem(bw_string(text).get_string(QStringLiteral("name")));
    }
    if (item->style_menu)
        item->style_menu->addItem(
            item->settings.get_string(face.texts + QStringLiteral(".custom_option")));
    if (item->style_number != custom_style && item->style_number > last)
        item->style_number = 0;
    select_style_entry(item);
    item->display_button_image();
    item->busy = false;
}

template <typename T> void change_to_style(T *item, int number)
{
    if (item->busy || number < 0)
        return;
    item->busy = true;
    item->style_number = number;
    select_style_entry(item);
    item->display_button_image();
    item->position_edit_controls();
    item->busy = false;
}

template <typename T> void change_image(T *item, const QString &data, const s_face &face)
{
    if (data.length() < shortest_custom_text)
        return;
    const bw_string stored(data);
    // Every face is shown anew: the ones shown so far give their room first.
    let_go_of_faces(item, face);
    for (int k = 0; k < face.images; ++k) {
        const QString tag = QStringLiteral("cf") + QString::number(face.first_tag + k);
        bw_picture_decode::s_picture picture = bw_picture_decode::from_bytes(
            bw_picture_store::bytes(item->owner ? item->owner->pictures : nullptr, stored.get_string(tag)),
            item->picture_budget());
        if (picture.image.isNull()) {
            item->settings.log_event(ls_warning, QStringLiteral("custom image ") + tag
                                                     + QStringLiteral(" failed to load: ") + picture.refusal,
                                     le_editor);
            face.apply(k + 1, QPixmap(bw_string::program_folder() + QStringLiteral("/resources/empty_picture.png")));
            continue;
        }
        face.apply(k + 1, QPixmap::fromImage(std::move(picture.image)));
        item->picture_shares[k + 1] = std::move(picture.share);
    }
    item->position_edit_controls();
}

template <typename T> void restore(T *item)
{
    item->busy = true;
    select_style_entry(item);
    item->busy = false;
    if (item->scene())
        item->scene()->invalidate();
}

template <typename T> void warn_text(T *item, const QString &text)
{
    bw_question::s_question question;
    question.parent = QApplication::activeWindow();
    question.icon = QMessageBox::Warning;
    question.title = item->settings.get_string(QStringLiteral("application_title"));
    question.text = text;
    question.buttons = QMessageBox::Ok;
    question.default_button = QMessageBox::NoButton;
    bw_question::put(question);
    restore(item);
}

template <typename T> void warn(T *item, const s_face &face, const char *key)
{
    warn_text(item, item->settings.get_string(face.texts + QLatin1Char('.') + QLatin1String(key)));
}

// Choosing any file of a numbered set (face1.png, face2.png, ...) takes the whole set.
template <typename T> void load_custom_images(T *item, const s_face &face)
{
    const bw_string &settings = item->settings;
    const QString last_folder = settings.get_string(QStringLiteral("last_import_dir"));
    const QStringList chosen = bw_dialog_hooks::open_files(
        nullptr, settings.get_string(face.texts + QStringLiteral(".open_image")), last_folder,
        settings.get_string(face.texts + QStringLiteral(".image_filters")), false);
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        restore(item);
        return;
    }
    const QFileInfo info(chosen.first());
    if (info.absolutePath() != last_folder)
        item->owner->import_directory_set(info.absolutePath());
    QString stem = info.canonicalPath() + QLatin1Char('/') + info.baseName();
    stem.chop(1);
    const QString extension = QLatin1Char('.') + info.completeSuffix();
    QStringList paths;
    for (int k = 1; k <= face.images; ++k)
        paths.append(stem + QString::number(k) + extension);
    for (const QString &path : paths)
        if (!bw_private_folder::exists_path(path)) {
            warn(item, face, "missing_custom_files");
            return;
        }
    std::vector<std::unique_ptr<QFile> > files;
    for (const QString &path : paths) {
        files.push_back(std::make_unique<QFile>(path));
        if (!files.back()->open(QIODevice::ReadOnly)) {
            files.clear();
            warn(item, face, "cannot_open_image");
            return;
        }
    }
    for (const auto &file : files)
        if (file->size() > largest_custom_file) {
            files.clear();
            warn(item, face, "file_too_large");
            return;
        }
    QList<QByteArray> bytes;
    for (const auto &file : files)
        bytes.append(file->readAll());
    files.clear();
    // The set shown so far keeps its room until the whole new set is taken.
    std::vector<bw_picture_decode::s_picture> images;
    for (const QByteArray &data : bytes) {
        images.push_back(bw_picture_decode::from_bytes(data, item->picture_budget()));
        if (images.back().image.isNull()) {
            item->settings.log_event(ls_warning, QStringLiteral("chosen custom image failed to load: ")
                                                     + images.back().refusal, le_editor);
            const QString text = bw_scene_item::refused_picture_text(item->settings, face.texts, images.back());
            images.clear();
            warn_text(item, text);
            return;
        }
    }
    let_go_of_faces(item, face);
    QString stored;
    for (int k = 0; k < face.images; ++k) {
        face.apply(k + 1, QPixmap::fromImage(std::move(images.at(k).image)));
        item->picture_shares[k + 1] = std::move(images.at(k).share);
        const QString tag = QStringLiteral("cf") + QString::number(face.first_tag + k);
        stored += QLatin1Char('<') + tag + QLatin1Char('>') + QString::fromLatin1(bytes.at(k).toBase64())
                  + QStringLiteral("</") + tag + QLatin1Char('>');
    }
    item->style_number = custom_style;
    item->owner->check_new_image(stored);
    if (item->scene())
        item->scene()->invalidate();
    item->owner->check_size();
    item->owner->edit_change(QString::number(custom_style));
    item->change_to_style(custom_style);
}

template <typename T> void style_menu_changed(T *item, int index, const s_face &face)
{
    if (!item->owner || item->busy || index < 0)
        return;
    if (item->style_menu && index == item->style_menu->count() - 1) {
        load_custom_images(item, face);
        return;
    }
    if (item->style_number == custom_style)
        item->owner->check_new_image(QStringLiteral("0"));
    item->owner->edit_change(QString::number(index));
    item->change_to_style(index);
}

}  // namespace bw_face_item

#endif
