#include "bw4editor/exam_editor/bw_edit.h"

#include <QFile>
#include <QImage>

#include "bw4editor/widgets/bw_picture_decode.h"

// Style graphic sizes: the pixel sizes of the current style's images, written
// into its settings for the build program.

namespace {

constexpr int most_button_styles = 50;

}  // namespace

void bw_edit::get_style_graphic_sizes()
{
    const QString &folder = style.folder;
    bw_string &record = style.record;
    // With no style loaded there is no folder: its images and its settings
    // file would be looked for and written in the program's working folder.
    if (folder.isEmpty()) {
        record.log_event(ls_warning, QStringLiteral("No style is loaded: its graphic sizes are not measured."),
                         le_editor);
        return;
    }
    // The file names come from the style's settings: each must stay in the style's folder.
    const auto load = [&](const QString &file_name, bool test_existence, QImage &image) {
        if (!plain_name(file_name, QStringLiteral("a style image")))
            return false;
        const QString path = folder + file_name;
        if (test_existence && !bw_private_folder::exists_path(path))
            return false;
        // A style comes from the station: its pictures are decoded as every picture from outside is.
        image = bw_picture_decode::from_file(path, nullptr).image;
        return !image.isNull();
    };
    const auto set_size = [&](const QString &height_key, const QString &width_key, const QImage &image) {
        record.set(height_key, qint64(image.height()));
        record.set(width_key, qint64(image.width()));
    };
    QImage image;

    for (const QString &extension : {QStringLiteral(".gif"), QStringLiteral(".jpg"), QStringLiteral(".png")}) {
        if (load(QStringLiteral("background") + extension, true, image)) {
            record.set(QStringLiteral("background.width"), qint64(image.width()));
            record.set(QStringLiteral("background.height"), qint64(image.height()));
            record.set(QStringLiteral("background.suffix"), extension);
            break;
        }
    }

    const QString control_extension =
        QLatin1Char('.') + record.get_string(QStringLiteral("control_button.suffix"));
    for (const QString &name : {QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("finish"),
                                QStringLiteral("mark"), QStringLiteral("showanswer")}) {
        if (load(name + QLatin1Char('0') + control_extension, true, image))
            set_size(QStringLiteral("control_button.height"),
                     QStringLiteral("control_button.") + name + QStringLiteral("_button_width"), image);
    }

    const QString tick_extension = QLatin1Char('.') + record.get_string(QStringLiteral("tick_cross.suffix"));
    for (const QString &name : {QStringLiteral("tick"), QStringLiteral("cross")}) {
        const QString key = QStringLiteral("tick_cross.") + name;
        if (load(name + QLatin1Char('0') + tick_extension, true, image))
            set_size(key + QStringLiteral(".height"), key + QStringLiteral(".width"), image);
    }

    for (int n = 0; n < most_button_styles; ++n) {
        const QString key = QStringLiteral("button_styles.bs") + QString::number(n);
        if (record.get_string(key).isEmpty())
            break;
        const QString suffix = record.get_string(key + QStringLiteral(".suffix"));
        for (const QString &part : {QStringLiteral(".select"), QStringLiteral(".tf")}) {
            const QString file = record.get_string(key + part + QStringLiteral(".file_name"));
            if (load(file + QLatin1Char('1') + suffix, false, image))
                set_size(key + part + QStringLiteral(".height"), key + part + QStringLiteral(".width"), image);
        }
    }

    const QString start_file = record.get_string(QStringLiteral("start_button.file_name")) + QLatin1Char('0')
                               + record.get_string(QStringLiteral("start_button.suffix"));
    if (load(start_file, true, image)) {
        record.set(QStringLiteral("start_button.width"), qint64(image.width()));
        record.set(QStringLiteral("start_button.height"), qint64(image.height()));
    }

    record.save_file(folder + QStringLiteral("style.txt"));
}
