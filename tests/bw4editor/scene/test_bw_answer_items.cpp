/*
 * Checks how answer and feedback items take their pictures, styles and control states from text
 * records. Many tests write small PNG files of different widths into a temporary folder, name them
 * through a style record and read the widths back, so a width tells which file landed in which
 * state. Items are put straight into a scene, or made by a bw_object, which can give a layout item
 * and a preview item for one record. Where a log line is expected, the fresh home and its editor
 * log come before the item, because loading an image is what writes the line.
 */
#include <QBuffer>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_button_item.h"
#include "bw4editor/scene/bw_graphics_feedback_item.h"
#include "bw4editor/scene/bw_graphics_field_item.h"
#include "bw4editor/scene/bw_graphics_hotspot_item.h"
#include "bw4editor/scene/bw_graphics_menu_item.h"
#include "bw4editor/scene/bw_graphics_start_button_item.h"
#include "bw4editor/scene/bw_graphics_true_false_item.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_text_link.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "scene_fixtures.h"
#include "bw_test.h"
#include "bw_test_pictures.h"
#include "bw_test_questions.h"

using namespace scene_fixtures;

namespace {
// A style record with the given number of button styles; style n names the
// files "b<n>_" and "t<n>_" with the suffix ".png".
QString style_records(int count)
{
    // One arg call fills all five places of %1, so style_records(2) gives bs0 with the prefixes
    // b0_ and t0_, then bs1 with b1_ and t1_. A count of 0 leaves an empty button_styles tag.
    QString text = QStringLiteral("<button_styles>");
    for (int n = 0; n < count; ++n)
        text += QStringLiteral("<bs%1><name>S%1</name><suffix>.png</suffix><select><file_name>b%1_"
                               "</file_name></select><tf><file_name>t%1_</file_name></tf></bs%1>")
                    .arg(n);
    return text + QStringLiteral("</button_styles>");
}

// Encodes a plain picture in memory. Callers choose the size, and sometimes the colour, so that
// each picture can be recognised after it has been loaded.
QByteArray png(int width, int height, QColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

s_style style_in(const QString &folder, const QString &record)
{
    s_style style;
    // The folder must end in a slash, because file names are joined to it directly: the log lines
    // checked below hold the folder, a slash and then a name such as t0_6.png.
    style.folder = folder + QLatin1Char('/');
    style.record = bw_string(record);
    return style;
}

// Chooses the given file in every open-file dialog while it lives.
struct file_chooser
{
    // The hook is shared by the whole program, so the earlier one is kept here and put back by the
    // destructor. Otherwise a later test would still be given this path.
    bw_dialog_hooks::files_hook previous = bw_dialog_hooks::open_files;
    explicit file_chooser(const QString &path)
    {
        // The path is captured by value, so the hook does not depend on the caller's string. It
        // answers with a list of one file, whatever folder or filter the dialog was asked for.
        bw_dialog_hooks::open_files = [path](QWidget *, const QString &, const QString &,
                                             const QString &, bool) { return QStringList{path}; };
    }
    ~file_chooser() { bw_dialog_hooks::open_files = previous; }
};

// A button object with its layout and preview items already displayed, for tests that choose a
// style in the layout item's menu and then look at the object's record.
struct button_fixture
{
    // The scenes are declared before the object that uses them, so they outlive it.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;
    explicit button_fixture(const s_style &style, const QString &settings = QString())
        : object(nullptr, object_id(1), object_record(bwob_button), settings, &layout, &preview,
                 false)
    {
        object.style = style;
        object.display(ea_none, st_normal);
        // Cleared only after display. The tests that expect a menu choice to reach the record or
        // the change queue all run with this false.
        object.blocked = false;
    }
};
}  // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table of rows for the slot of the same name without that ending.
class test_bw_answer_items : public QObject
{
    Q_OBJECT

private slots:
    void button_styles_past_the_49th_are_ignored_data();
    void button_styles_past_the_49th_are_ignored();
    void no_styles_leave_the_custom_entry_and_log();
    void a_custom_face_loads_and_stores_three_images();
    void a_custom_file_too_large_changes_nothing();
    void a_face_past_one_pictures_limit_is_refused_data();
    void a_face_past_one_pictures_limit_is_refused();
    void short_image_texts_change_nothing();
    void true_false_with_a_missing_sixth_image_shows_five();
    void a_style_lacking_an_image_shows_as_on_a_fresh_item();
    void a_state_shows_without_the_states_before_it();
    void a_chosen_state_without_its_image_shows_the_main_image();
    void feedback_controls_data();
    void feedback_controls();
    void menu_and_field_take_the_style();
    void a_hotspot_style_past_the_loaded_ones_stores_nothing();
    void layout_faces_are_grabbed_anywhere_in_their_rectangle();
};

void test_bw_answer_items::button_styles_past_the_49th_are_ignored_data()
{
    // Style numbers count from 0 and at most 50 are taken, so 49 is the highest that is kept. With
    // 51 records number 50 falls back to 0, and so does number 3 with three records, whose numbers
    // end at 2. 100 stands for the custom face and is kept however few styles there are.
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("kept");
    QTest::newRow("49 of 50") << 50 << 49 << 49;
    QTest::newRow("50 of 51 records") << 51 << 50 << 0;
    QTest::newRow("custom") << 3 << 100 << 100;
    QTest::newRow("beyond 3") << 3 << 3 << 0;
}

void test_bw_answer_items::button_styles_past_the_49th_are_ignored()
{
    QFETCH(int, records);
    QFETCH(int, number);
    QFETCH(int, kept);
    QTemporaryDir folder;
    QGraphicsScene scene;
    // The item has no parent; addItem hands it to the scene, which deletes it. The last argument
    // but one asks for the layout item, whose style menu is examined here.
    auto *item = new bw_graphics_button_item(
        nullptr, object_id(1), object_record(bwob_button, 0, 0, -1, -1,
                                             QStringLiteral("<style>%1</style>").arg(number)),
        style_in(folder.path(), style_records(records)), 1, QString(), true, false);
    scene.addItem(item);
    QCOMPARE(item->style_number, kept);
    // The extra entry is the custom one: 51 records give 50 + 1 = 51 entries, and 3 records give
    // 4.
    QCOMPARE(item->style_menu->count(), qMin(records, 50) + 1);
    // The number 100 is no index in the menu. The custom face is the last entry, so with 3 records
    // it is found at index 3.
    QCOMPARE(item->style_menu->currentIndex(),
             kept == 100 ? item->style_menu->count() - 1 : kept);
}

// An empty style record gives no styles at all. The stored number 2 then falls back to 0, the menu
// keeps just the custom entry with its text from the settings, and the main image is looked for
// under a name that starts with 1, as no style gives a prefix.
void test_bw_answer_items::no_styles_leave_the_custom_entry_and_log()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir folder;
    QGraphicsScene scene;
    auto *item = new bw_graphics_button_item(
        nullptr, object_id(1), object_record(bwob_button, 0, 0, -1, -1, QStringLiteral("<style>2</style>")),
        style_in(folder.path(), QString()), 1,
        QStringLiteral("<ob_graphic_button><custom_option>Own</custom_option></ob_graphic_button>"),
        true, false);
    scene.addItem(item);
    QCOMPARE(item->style_menu->count(), 1);
    QCOMPARE(item->style_menu->itemText(0), QStringLiteral("Own"));
    QCOMPARE(item->style_number, 0);
    QVERIFY(home.read_editor_log().contains(
        QStringLiteral("Could not find main button image. Filename: ") + folder.path()
        + QStringLiteral("/1")));
}

// The chooser hands over face2.png alone, yet the item ends up with the pictures of face1, face2
// and face3. One numbered name is enough to find the set, and it need not be the first.
void test_bw_answer_items::a_custom_face_loads_and_stores_three_images()
{
    QTemporaryDir files;
    // No two faces share a size, so a picture that landed in the wrong state would be noticed.
    const QList<QSize> sizes{{10, 11}, {12, 13}, {14, 15}};
    for (int k = 0; k < 3; ++k) {
        QByteArray bytes = png(sizes.at(k).width(), sizes.at(k).height());
        // Bytes after the end of a PNG do not change its picture. The third file is exactly 200000
        // bytes long and still has to load as 14 x 15.
        if (k == 2)
            bytes.append(QByteArray(200000 - bytes.size(), '\0'));  // the largest accepted
        QVERIFY(bw_test::write_file(files.filePath(QStringLiteral("face%1.png").arg(k + 1)), bytes));
    }
    QTemporaryDir style_folder;
    button_fixture f(style_in(style_folder.path(), style_records(2)));
    file_chooser chooser(files.filePath(QStringLiteral("face2.png")));
    bw_test::question_answerer questions(QMessageBox::Ok);
    bw_graphics_button_item *item = f.object.edit_button_item;
    // The handler is called directly after the index is set, so the test does not depend on which
    // signal of the combo box it is connected to.
    item->style_menu->setCurrentIndex(item->style_menu->count() - 1);
    item->style_menu_changed(item->style_menu->count() - 1);
    QCOMPARE(questions.asked.size(), 0);
    QCOMPARE(item->style_number, 100);
    QCOMPARE(item->main_image.size(), sizes.at(0));
    QCOMPARE(item->hover_image->pixmap().size(), sizes.at(1));
    QCOMPARE(item->selected_image->pixmap().size(), sizes.at(2));
    // Files are numbered from 1 but the stored tags from 0, so face2.png is found under cf1.
    // Comparing it with the bytes on disk shows that the file itself is stored as Base64, not a
    // picture encoded anew.
    const bw_string image(f.object.record.get_string(QStringLiteral("image")));
    QFile second(files.filePath(QStringLiteral("face2.png")));
    QVERIFY(second.open(QIODevice::ReadOnly));
    QCOMPARE(QByteArray::fromBase64(image.get_string(QStringLiteral("cf1")).toLatin1()),
             second.readAll());
    QVERIFY(!image.get_string(QStringLiteral("cf0")).isEmpty());
    QVERIFY(!image.get_string(QStringLiteral("cf2")).isEmpty());
    QCOMPARE(f.object.record.get_string(QStringLiteral("style")), QStringLiteral("100"));
    // The preview item shows the stored set.
    QCOMPARE(f.object.preview_button_item->main_image.size(), sizes.at(0));
}

// The counterpart of the test above, one byte over the limit. Just the third file is too large at
// 200001 bytes, but the set is taken whole or not at all: the user is told once, the style stays 0
// and no image is stored.
void test_bw_answer_items::a_custom_file_too_large_changes_nothing()
{
    QTemporaryDir files;
    for (int k = 1; k <= 3; ++k) {
        QByteArray bytes = png(10, 10);
        if (k == 3)
            bytes.append(QByteArray(200001 - bytes.size(), '\0'));
        QVERIFY(bw_test::write_file(files.filePath(QStringLiteral("f%1.png").arg(k)), bytes));
    }
    QTemporaryDir style_folder;
    button_fixture f(style_in(style_folder.path(), style_records(2)));
    file_chooser chooser(files.filePath(QStringLiteral("f1.png")));
    // Stands in for the user at the message box and keeps what was asked, so the test can count
    // the messages and does not wait for a click.
    bw_test::question_answerer questions(QMessageBox::Ok);
    bw_graphics_button_item *item = f.object.edit_button_item;
    item->style_menu_changed(item->style_menu->count() - 1);
    QCOMPARE(questions.asked.size(), 1);
    QCOMPARE(item->style_number, 0);
    QCOMPARE(item->style_menu->currentIndex(), 0);
    QVERIFY(f.object.record.get_string(QStringLiteral("image")).isEmpty());
}

void test_bw_answer_items::a_face_past_one_pictures_limit_is_refused_data()
{
    // The road is the way the faces reach the item: as files b0_1.png to b0_3.png of style 0, as
    // Base64 text passed to change_image, or as files picked through the open-file dialog.
    QTest::addColumn<QString>("road");
    QTest::newRow("a style's file") << "style";
    QTest::newRow("a record's custom face") << "record";
    QTest::newRow("a chosen custom file") << "chosen";
}

// Of three faces, the second is a crafted picture: only it is refused, and
// a chosen set is not taken at all.
void test_bw_answer_items::a_face_past_one_pictures_limit_is_refused()
{
    QFETCH(QString, road);
    bw_test::fresh_home home;
    home.create_editor_log();
    // The header declares 20000 x 20000 points, which is 400 million, and the message to the user
    // has to repeat these two numbers.
    const QByteArray crafted = bw_test::png_declaring(20000, 20000);
    QTemporaryDir style_folder;
    QTemporaryDir files;
    QString stored;
    for (int k = 1; k <= 3; ++k) {
        // The good faces are 21 and 23 wide, so the checks at the end can tell the first from the
        // third.
        const QByteArray face = k == 2 ? crafted : png(20 + k, 10);
        // Gives b0_2.png on the style road, which fits the prefix of style 0, and face2.png
        // otherwise. On the other two roads the style folder stays empty, so no style picture can
        // be mistaken for a custom one.
        const QString name = QStringLiteral("%1%2.png").arg(road == "style" ? "b0_" : "face").arg(k);
        QVERIFY(bw_test::write_file((road == "style" ? style_folder : files).filePath(name), face));
        // The tags count from 0, so the refused second face is stored as cf1.
        stored += QStringLiteral("<cf%1>%2</cf%1>").arg(k - 1).arg(QString::fromLatin1(face.toBase64()));
    }
    // On the style road the faces are loaded in here, by display, so the files and the log must
    // already exist. The settings give the text of the message, with marks that are replaced by
    // the width and height.
    button_fixture f(style_in(style_folder.path(), style_records(1)),
                     QStringLiteral("<ob_graphic_button><cannot_open_image>Cannot open</cannot_open_image>"
                                    "<too_many_pixels>Too many: __width__ x __height__</too_many_pixels>"
                                    "</ob_graphic_button>"));
    bw_graphics_button_item *item = f.object.edit_button_item;
    file_chooser chooser(files.filePath(QStringLiteral("face1.png")));
    bw_test::question_answerer questions(QMessageBox::Ok);
    if (road == "record")
        item->change_image(stored);
    else if (road == "chosen")
        item->style_menu_changed(item->style_menu->count() - 1);
    // Only a choice made by the user brings up a message. A face from a style or a record is
    // refused with no more than the log line checked below.
    QCOMPARE(questions.asked.size(), road == "chosen" ? 1 : 0);
    if (road == "chosen")
        QCOMPARE(questions.asked.first().text, QStringLiteral("Too many: 20000 x 20000"));
    QVERIFY(home.read_editor_log().contains(QStringLiteral("pass the limit of one picture")));
    // This holds on the record road too: change_image shows the pictures but does not write them
    // into the object's record.
    QVERIFY(f.object.record.get_string(QStringLiteral("image")).isEmpty());
    if (road == "chosen") {
        // The set was turned down as a whole, so there are no pictures of it to measure and the
        // style is still 0.
        QCOMPARE(item->style_number, 0);
        return;
    }
    QCOMPARE(item->main_image.size(), QSize(21, 10));
    QCOMPARE(item->selected_image->pixmap().size(), QSize(23, 10));
    // A style's refused face shows nothing of its own; a record's shows the empty picture.
    const QSize empty = QImage(bw_string::program_folder() + QStringLiteral("/resources/empty_picture.png")).size();
    QCOMPARE(item->hover_image->pixmap().size(), road == "style" ? QSize(0, 0) : empty);
}

void test_bw_answer_items::short_image_texts_change_nothing()
{
    QTemporaryDir folder;
    QGraphicsScene scene;
    auto *item = new bw_graphics_true_false_item(nullptr, object_id(1), object_record(bwob_true_false),
                                                 style_in(folder.path(), QString()), 1, QString(),
                                                 false, false);
    scene.addItem(item);
    // The true/false item takes its main picture from cf1, whereas the button's set starts at cf0.
    // This one tag is therefore enough to change the main image.
    const QString stored = QStringLiteral("<cf1>") + QString::fromLatin1(png(9, 8).toBase64())
                           + QStringLiteral("</cf1>");
    // Without style images the item shows its stand-in, which a short text leaves.
    const qint64 before = item->main_image.cacheKey();
    // A pixmap gets another cache key when its contents are replaced, so an equal key shows that
    // the picture was left alone, which an equal size would not prove.
    item->change_image(QStringLiteral("0"));
    QCOMPARE(item->main_image.cacheKey(), before);
    item->change_image(stored);
    QCOMPARE(item->main_image.size(), QSize(9, 8));
}

void test_bw_answer_items::true_false_with_a_missing_sixth_image_shows_five()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir folder;
    // File k is 20 + k wide, so the width names the file: 21 is the main image, 22 the true hover
    // image and 25 the false chosen image.
    for (int k = 1; k <= 5; ++k)
        QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("t0_%1.png").arg(k)),
                                    png(20 + k, 10)));
    QGraphicsScene scene;
    auto *item = new bw_graphics_true_false_item(
        nullptr, object_id(1), object_record(bwob_true_false), style_in(folder.path(), style_records(1)),
        1, QString(), false, false);
    scene.addItem(item);
    QCOMPARE(item->main_image.width(), 21);
    QCOMPARE(item->true_hover_image->pixmap().width(), 22);
    QCOMPARE(item->false_chosen_image->pixmap().width(), 25);
    // Files 6 and 7 are both absent, so both combined states stay without a picture while the five
    // before them are shown.
    QVERIFY(item->true_chosen_false_hover_image->pixmap().isNull());
    QVERIFY(item->false_chosen_true_hover_image->pixmap().isNull());
    QVERIFY(home.read_editor_log().contains(QStringLiteral("Could not find over button image: ")
                                           + folder.path() + QStringLiteral("/t0_6.png")));
}

// Style 0 gives every image, style 1 only the main one: an item changed to
// style 1, from style 0 or from a custom face, shows what a fresh item of
// style 1 shows, no picture of before.
void test_bw_answer_items::a_style_lacking_an_image_shows_as_on_a_fresh_item()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir folder;
    // The button shows the first three files of its style, the true/false face all seven.
    for (int k = 1; k <= 7; ++k) {
        QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("b0_%1.png").arg(k)), png(20 + k, 10)));
        QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("t0_%1.png").arg(k)), png(20 + k, 10)));
    }
    QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("b1_1.png")), png(9, 9)));
    QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("t1_1.png")), png(9, 9)));
    const s_style style = style_in(folder.path(), style_records(2));
    // Custom pictures are 5 wide, style 0 has widths from 21 to 27 and style 1 has 9. Any picture
    // left over from before the change can thus be traced to its source.
    QString custom = QStringLiteral("<cf0>%1</cf0>").arg(QString::fromLatin1(png(5, 5).toBase64()));
    for (int k = 1; k <= 7; ++k)
        custom += QStringLiteral("<cf%1>%2</cf%1>").arg(k).arg(QString::fromLatin1(png(5, 5).toBase64()));

    // Each state's picture, as its width or 0 for none.
    const auto widths = [](const QList<QGraphicsPixmapItem *> &states) {
        QList<int> all;
        for (const QGraphicsPixmapItem *state : states)
            all << (state->pixmap().isNull() ? 0 : int(state->pixmap().width()));
        return all;
    };
    const auto button_states = [&widths](bw_graphics_button_item *item) {
        return widths({item->hover_image, item->selected_image});
    };
    const auto true_false_states = [&widths](bw_graphics_true_false_item *item) {
        return widths({item->true_hover_image, item->false_hover_image, item->true_chosen_image,
                       item->false_chosen_image, item->true_chosen_false_hover_image,
                       item->false_chosen_true_hover_image});
    };
    const QString button_record = object_record(bwob_button);
    const QString true_false_record = object_record(bwob_true_false);
    QGraphicsScene scene;
    const auto button = [&](const QString &record) {
        auto *item = new bw_graphics_button_item(nullptr, object_id(1), record, style, 1, QString(), false, false);
        scene.addItem(item);
        return item;
    };
    const auto true_false = [&](const QString &record) {
        auto *item = new bw_graphics_true_false_item(nullptr, object_id(2), record, style, 1, QString(), false, false);
        scene.addItem(item);
        return item;
    };
    // Added to the end of an object record. A record without this tag shows style 0, as the widths
    // 22 and 23 below confirm.
    const QString second = QStringLiteral("<style>1</style>");
    const QList<int> fresh_button = button_states(button(button_record + second));
    const QList<int> fresh_true_false = true_false_states(true_false(true_false_record + second));
    // The fresh items serve as the measure for the changed ones, so they are pinned to no picture
    // first. Without this, a picture shown wrongly in both would go unnoticed.
    QCOMPARE(fresh_button, (QList<int>{0, 0}));
    QCOMPARE(fresh_true_false, (QList<int>{0, 0, 0, 0, 0, 0}));

    bw_graphics_button_item *from_style = button(button_record);
    // Makes certain that there are pictures to be cleared; an item that started out empty would
    // pass the next comparison without proving anything.
    QCOMPARE(button_states(from_style), (QList<int>{22, 23}));
    from_style->change_to_style(1);
    QCOMPARE(button_states(from_style), fresh_button);
    bw_graphics_true_false_item *tf_from_style = true_false(true_false_record);
    QCOMPARE(true_false_states(tf_from_style), (QList<int>{22, 23, 24, 25, 26, 27}));
    tf_from_style->change_to_style(1);
    QCOMPARE(true_false_states(tf_from_style), fresh_true_false);

    bw_graphics_button_item *from_custom = button(button_record);
    from_custom->change_image(custom);
    QCOMPARE(button_states(from_custom), (QList<int>{5, 5}));
    from_custom->change_to_style(1);
    QCOMPARE(button_states(from_custom), fresh_button);
    // The main image is the one picture style 1 does have, so it must be replaced by b1_1.png and
    // not merely cleared.
    QCOMPARE(from_custom->main_image.width(), 9);
}

// A style may leave out an over image: the chosen images after it still
// show, and each missing one is logged.
void test_bw_answer_items::a_state_shows_without_the_states_before_it()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir folder;
    // The character at index 3 is the file's number: b0_3.png gives a width of 20 + 3 = 23.
    for (const QString name : {"b0_1.png", "b0_3.png", "t0_1.png", "t0_4.png", "t0_7.png"})
        QVERIFY(bw_test::write_file(folder.filePath(name), png(20 + name.at(3).digitValue(), 10)));
    const s_style style = style_in(folder.path(), style_records(1));
    QGraphicsScene scene;
    auto *button = new bw_graphics_button_item(nullptr, object_id(1), object_record(bwob_button), style, 1,
                                               QString(), false, false);
    scene.addItem(button);
    auto *true_false = new bw_graphics_true_false_item(nullptr, object_id(2), object_record(bwob_true_false),
                                                       style, 1, QString(), false, false);
    scene.addItem(true_false);
    const auto widths = [](const QList<const QPixmap *> &states) {
        QList<int> all;
        for (const QPixmap *state : states)
            all << (state->isNull() ? 0 : int(state->width()));
        return all;
    };
    // pixmap() returns a copy, and widths takes addresses, so the copies are kept in variables
    // that last through the comparison.
    const QPixmap button_over = button->hover_image->pixmap();
    const QPixmap button_chosen = button->selected_image->pixmap();
    QCOMPARE(widths({&button->main_image, &button_over, &button_chosen}), (QList<int>{21, 0, 23}));
    // The list is filled completely before the addresses of its elements are taken, because adding
    // to it may move them.
    QList<QPixmap> states;
    for (QGraphicsPixmapItem *state : {true_false->true_hover_image, true_false->false_hover_image,
                                       true_false->true_chosen_image, true_false->false_chosen_image,
                                       true_false->true_chosen_false_hover_image,
                                       true_false->false_chosen_true_hover_image})
        states << state->pixmap();
    // Files 1, 4 and 7 exist, so the first, fourth and seventh places have widths and the four
    // between them are 0. A search that stopped at the first absent file would lose 24 and 27.
    QCOMPARE(widths({&true_false->main_image, &states[0], &states[1], &states[2], &states[3], &states[4],
                     &states[5]}),
             (QList<int>{21, 0, 0, 24, 0, 0, 27}));
    const QString log = home.read_editor_log();
    // Only the end of each log line is compared, from the word image onwards, so the wording
    // before it may differ from state to state.
    for (const QString name : {"b0_2.png", "t0_2.png", "t0_3.png", "t0_5.png", "t0_6.png"})
        QVERIFY2(log.contains(QStringLiteral("image: ") + folder.path() + QLatin1Char('/') + name), qPrintable(name));
}

// The candidate's copy of a face whose style lacks the chosen image (the
// button's third, the true/false face's fourth) shows its main image when
// chosen, as the published page does; a chosen image the style has shows.
void test_bw_answer_items::a_chosen_state_without_its_image_shows_the_main_image()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir folder;
    // The chosen images b0_3.png and t0_4.png are left out on purpose, while the main images are
    // red.
    for (const QString name : {"b0_1.png", "b0_2.png", "t0_1.png", "t0_2.png", "t0_3.png"})
        QVERIFY(bw_test::write_file(folder.filePath(name), png(30, 10)));
    QVERIFY(bw_test::write_file(folder.filePath(QStringLiteral("t0_5.png")), png(30, 10, Qt::blue)));
    const s_style style = style_in(folder.path(), style_records(1));
    QGraphicsScene scene;
    // Draws the part of the scene that the item covers, wherever the item stands. The ground is
    // white, so an item that draws nothing does not pass for a red one.
    const auto drawn = [&scene](QGraphicsItem *item) {
        QImage image(30, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 30, 10), item->mapRectToScene(QRectF(0, 0, 30, 10)));
        return image;
    };
    QImage red(30, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto *button = new bw_graphics_button_item(nullptr, object_id(1), object_record(bwob_button), style, 1,
                                               QString(), false, false);
    scene.addItem(button);
    button->show_answer(true);
    // Every point is compared, so the main image has to fill the whole 30 x 10 area.
    QCOMPARE(drawn(button), red);
    auto *true_false = new bw_graphics_true_false_item(nullptr, object_id(2), object_record(bwob_true_false),
                                                       style, 1, QString(), false, false);
    scene.addItem(true_false);
    // The scene is drawn with all its items, so the second face is moved clear of the button,
    // which takes up the heights from 0 to 10.
    true_false->setPos(0, 40);
    // Answer 1 is true, whose chosen image would be file 4 and is absent, so the red main image
    // shows. Answer 2 is false, and its file 5 exists in blue.
    true_false->show_answer(1);
    QCOMPARE(drawn(true_false), red);
    true_false->show_answer(2);
    QCOMPARE(drawn(true_false).pixel(15, 5), QColor(Qt::blue).rgb());
}

void test_bw_answer_items::feedback_controls_data()
{
    // Condition 4 is the one with two marks, and the second box shows only while the object is
    // selected. Targets 2 and 3 switch off the condition and the marks whatever the condition is.
    // Target 9 has no entry in the menu and leaves the controls as target 0 does.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("condition");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<bool>("condition_on");
    QTest::addColumn<bool>("mark_1_on");
    QTest::addColumn<bool>("mark_2_shown");
    QTest::addColumn<bool>("control_shown");
    QTest::newRow("new rule") << 0 << 1 << true << false << true << false << false << false;
    QTest::newRow("equals") << 0 << 3 << false << false << true << true << false << false;
    QTest::newRow("between, selected") << 1 << 4 << true << false << true << true << true << true;
    QTest::newRow("between, not selected") << 1 << 4 << false << false << true << true << false
                                           << false;
    QTest::newRow("show always") << 2 << 4 << true << false << false << false << false << false;
    QTest::newRow("last resort") << 3 << 3 << true << false << false << false << false << false;
    QTest::newRow("no target entry") << 9 << 3 << true << false << true << true << false << false;
    // Being read only disables the controls but does not hide them, so the second mark and the
    // control marker are still shown.
    QTest::newRow("read only") << 1 << 4 << true << true << false << false << true << true;
}

void test_bw_answer_items::feedback_controls()
{
    QFETCH(int, target);
    QFETCH(int, condition);
    QFETCH(bool, selected);
    QFETCH(bool, read_only);
    QFETCH(bool, condition_on);
    QFETCH(bool, mark_1_on);
    QFETCH(bool, mark_2_shown);
    QFETCH(bool, control_shown);
    QGraphicsScene layout;
    QGraphicsScene preview;
    // The row with target 0 and condition 1 gets neither tag, which tests the state of a rule that
    // has just been made and not one that was stored.
    const QString rule = target == 0 && condition == 1
                             ? QString()
                             : QStringLiteral("<fb_target>%1</fb_target><fb_condition>%2</fb_condition>")
                                   .arg(target)
                                   .arg(condition);
    bw_object object(nullptr, object_id(1), object_record(bwob_feedback, 0, 0, -1, -1, rule),
                     QString(), &layout, &preview, read_only);
    object.display(ea_none, st_normal);
    bw_graphics_feedback_item *item = object.feedback_item;
    // The flag is set directly after display, so the controls have to be brought up to date by
    // hand before they are checked.
    object.selected = selected;
    item->update_controls();
    QCOMPARE(item->condition_menu->isEnabled(), condition_on);
    QCOMPARE(item->mark_1_box->isEnabled(), mark_1_on);
    // isHidden reports the widget's own state. isVisible would also be false because no window is
    // open, and would say nothing about the item's choice.
    QCOMPARE(!item->mark_2_box->isHidden(), mark_2_shown);
    QCOMPARE(!item->and_label->isHidden(), mark_2_shown);
    QCOMPARE(item->control_link_marker->isVisible(), control_shown);
    // Unlike the other controls, the target menu depends on nothing but being read only.
    QCOMPARE(item->target_menu->isEnabled(), !read_only);
}

void test_bw_answer_items::menu_and_field_take_the_style()
{
    QTemporaryDir folder;
    // Both items are built with an empty style and get this one later through update_style, so the
    // colours found below cannot come from their construction.
    const s_style style = style_in(
        folder.path(), QStringLiteral("<editor_css>QLineEdit { color: red; }</editor_css>"
                                      "<menu_edit_style><border_colour>112233</border_colour>"
                                      "<background_colour>445566</background_colour></menu_edit_style>"));
    QGraphicsScene scene;
    auto *menu = new bw_graphics_menu_item(nullptr, object_id(1), object_record(bwob_menu, 0, 0, 100, 30),
                                           s_style(), 1, QString(), true, false);
    auto *field = new bw_graphics_field_item(nullptr, object_id(2),
                                             object_record(bwob_field, 0, 0, 100, 30), s_style(), 1,
                                             QString(), false, false);
    scene.addItem(menu);
    scene.addItem(field);
    QLineEdit candidate;
    // A line edit of the test's own takes the place of the candidate's entry line, so that the
    // style sheet given to it can be read back.
    field->entry_line = &candidate;
    menu->update_style(style);
    field->update_style(style);
    // The record holds the colours without the number sign, which QColor needs to read them as
    // hexadecimal.
    QCOMPARE(menu->pen().color(), QColor(QStringLiteral("#112233")));
    QCOMPARE(menu->brush().color(), QColor(QStringLiteral("#445566")));
    QCOMPARE(candidate.styleSheet(), QStringLiteral("QLineEdit { color: red; }"));
    // The colours of menu_edit_style belong to the menu alone; the field takes the editor's style
    // sheet but not this border.
    QVERIFY(field->pen().color() != QColor(QStringLiteral("#112233")));
    // The line edit is declared after the scene and so is destroyed before it. Without this the
    // field would keep a pointer to a widget that is gone.
    field->entry_line = nullptr;
}

void test_bw_answer_items::a_hotspot_style_past_the_loaded_ones_stores_nothing()
{
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object(nullptr, object_id(1), object_record(bwob_hotspot, 0, 0, 50, 50), QString(),
                     &layout, &preview, false);
    object.display(ea_none, st_normal);
    object.blocked = false;
    bw_graphics_hotspot_item *item = object.edit_hotspot_item;
    // Two records make 0 and 1 the valid numbers, so index 2 is the first one past the end.
    item->style_records = {bw_string(QStringLiteral("<name>a</name>")),
                           bw_string(QStringLiteral("<name>b</name>"))};
    // The spy is set up after display, so it counts only what the two menu choices queue: nothing
    // for index 2, then one change for index 1.
    QSignalSpy queued(&object, &bw_object::add_to_change_queue);
    item->style_menu_changed(2);
    QCOMPARE(queued.count(), 0);
    item->style_menu_changed(1);
    QCOMPARE(queued.count(), 1);
    QCOMPARE(object.record.get_string(QStringLiteral("style")), QStringLiteral("1"));
}

// A face is mostly transparent, as styles draw round buttons: in the layout
// the author grabs it anywhere in its rectangle; the candidate's copy keeps
// the face's own outline.
void test_bw_answer_items::layout_faces_are_grabbed_anywhere_in_their_rectangle()
{
    QImage face(40, 30, QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    // The opaque part is a square of 10 x 10 points, from 15 to 24 across and from 10 to 19 down.
    // All the rest of the 40 x 30 face is transparent.
    for (int x = 15; x < 25; ++x)
        for (int y = 10; y < 20; ++y)
            face.setPixel(x, y, qRgba(200, 0, 0, 255));
    const QPixmap pixmap = QPixmap::fromImage(face);
    // The feedback icon has no candidate's copy.
    for (int kind : {bwob_button, bwob_true_false, bwob_start_button, bwob_feedback}) {
        QGraphicsScene layout;
        QGraphicsScene preview;
        bw_object object(nullptr, object_id(1), object_record(kind, 100, 50), QString(), &layout, &preview, false);
        object.display(ea_none, st_normal);
        for (const bool in_layout : {true, false}) {
            if (!in_layout && kind == bwob_feedback)
                continue;
            bw_scene_item *item = in_layout ? object.layout_item() : object.preview_item();
            QVERIFY(item);
            auto *drawn = dynamic_cast<QGraphicsPixmapItem *>(item->graphics_item());
            QVERIFY(drawn);
            // The picture is replaced after display, so the test needs no style files and all
            // kinds are measured with the same face.
            drawn->setPixmap(pixmap);
            const QString what = QStringLiteral("kind %1 %2").arg(kind).arg(in_layout ? "layout" : "preview");
            // The point (20, 15) lies inside the opaque square and has to be hit in both scenes.
            QVERIFY2(drawn->contains(QPointF(20, 15)), qPrintable(what));
            // The point (2, 2) is transparent. The comparison covers both cases at once: a hit is
            // required in the layout and forbidden in the preview.
            QVERIFY2(drawn->contains(QPointF(2, 2)) == in_layout, qPrintable(what));
            if (in_layout) {
                // The same point by way of the scene: the object stands at (100, 50), so (2, 2)
                // within the face is (102, 52) there.
                QVERIFY2(layout.items(QPointF(102, 52)).contains(drawn), qPrintable(what));
                // The author sees where a click lands before pressing.
                QVERIFY2(drawn->acceptHoverEvents(), qPrintable(what));
            }
        }
    }
}

// The class uses Q_OBJECT inside a .cpp file, so the file made by moc has to be included here,
// after the class.
BW_TEST_MAIN(test_bw_answer_items)
#include "test_bw_answer_items.moc"
