#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_graphics_start_button_item.h"
#include "bw4editor/scene/bw_placeholder.h"
#include "bw_test.h"
#include "image_fixtures.h"

class test_bw_graphics_start_button_item : public QObject
{
    Q_OBJECT

private slots:
    void loads_its_three_images_data();
    void loads_its_three_images();
};

// Each image's width is 30 + 10 × its number; "shown" is the width each
// state shows (main, over, pressed), 0 for none, empty for the stand-ins.
void test_bw_graphics_start_button_item::loads_its_three_images_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QString>("logged");
    const QStringList all{"start_0.png", "start_1.png", "start_2.png"};
    QTest::newRow("all three") << "start_" << all << QList<int>{30, 40, 50} << QString();
    QTest::newRow("normal missing")
        << "start_" << QStringList{"start_1.png", "start_2.png"} << QList<int>()
        << "Could not find main button image. Filename: %1start_0.png";
    // A state the style lacks takes nothing from the others: pressed shows without an over image.
    QTest::newRow("over missing") << "start_" << QStringList{"start_0.png", "start_2.png"}
                                  << QList<int>{30, 0, 50}
                                  << "Could not find over button image: %1start_1.png";
    QTest::newRow("pressed missing")
        << "start_" << QStringList{"start_0.png", "start_1.png"} << QList<int>{30, 40, 0}
        << "Could not find over button image: %1start_2.png";
    QTest::newRow("outside the folder") << "../start_" << all << QList<int>() << "Style image name refused";
    // A style's name is a name: none of its words is taken for a placeholder.
    QTest::newRow("name holding the number's placeholder")
        << "go__which__" << QStringList{"go__which__0.png", "go__which__1.png", "go__which__2.png"}
        << QList<int>{30, 40, 50} << QString();
}

void test_bw_graphics_start_button_item::loads_its_three_images()
{
    QFETCH(QString, file_name);
    QFETCH(QStringList, files);
    QFETCH(QList<int>, shown);
    QFETCH(QString, logged);
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir folder;
    for (const QString &name : files) {
        const int number = name.at(name.size() - 5).digitValue();
        QVERIFY(image_fixtures::write(folder.filePath(name), image_fixtures::png(30 + 10 * number, 20)));
    }
    // The folder text and the record values join without a separator of their own.
    s_style style;
    style.folder = folder.path() + QLatin1Char('/');
    style.record = bw_string(QStringLiteral("<start_button><file_name>%1</file_name>"
                                            "<suffix>.png</suffix></start_button>")
                                 .arg(file_name));
    // A fresh button, and one that showed a style with every image first:
    // both look alike, the second keeping nothing of the style before.
    QTemporaryDir full_folder;
    for (int k = 0; k < 3; ++k)
        QVERIFY(image_fixtures::write(full_folder.filePath(QStringLiteral("full_%1.png").arg(k)), image_fixtures::png(7, 7)));
    s_style full;
    full.folder = full_folder.path() + QLatin1Char('/');
    full.record = bw_string(QStringLiteral("<start_button><file_name>full_</file_name><suffix>.png</suffix></start_button>"));
    const QString record = QStringLiteral("<position><left>5</left><top>6</top></position>");
    bw_graphics_start_button_item fresh(nullptr, QStringLiteral("id"), record, style, 0, QString(), true, false);
    bw_graphics_start_button_item changed(nullptr, QStringLiteral("id"), record, full, 0, QString(), true, false);
    QVERIFY(!changed.over_image->pixmap().isNull() && !changed.pressed_image->pixmap().isNull());
    changed.update_style(style);
    const auto width = [](const QPixmap &image) { return image.isNull() ? 0 : int(image.width()); };
    for (bw_graphics_start_button_item *item : {&fresh, &changed}) {
        if (shown.isEmpty()) {
            // Without its main image the button shows its plain stand-ins, never nothing.
            QCOMPARE(item->main_image.toImage(), bw_placeholder::image(bwob_start_button, 1).toImage());
            QCOMPARE(item->pixmap().size(), item->main_image.size());
            QCOMPARE(item->over_image->pixmap().toImage(), bw_placeholder::image(bwob_start_button, 2).toImage());
            QCOMPARE(item->pressed_image->pixmap().toImage(), bw_placeholder::image(bwob_start_button, 3).toImage());
        } else {
            QCOMPARE((QList<int>{width(item->main_image), width(item->over_image->pixmap()),
                                 width(item->pressed_image->pixmap())}),
                     shown);
            QCOMPARE(item->pixmap().size(), QSize(30, 20));
            QCOMPARE(item->selection_frame->rect(), item->boundingRect());
        }
        QVERIFY(!item->over_image->isVisible());
        QCOMPARE(item->over_image->zValue(), 1.0);
        QCOMPARE(item->pressed_image->zValue(), 2.0);
        QCOMPARE(item->pos(), QPointF(5, 6));
    }
    const QString log = home.read_editor_log();
    if (logged.isEmpty())
        QVERIFY(!log.contains(QStringLiteral("Could not find")));
    else
        QVERIFY2(log.contains(logged.arg(style.folder)), qPrintable(log));
}

BW_TEST_MAIN(test_bw_graphics_start_button_item)
#include "test_bw_graphics_start_button_item.moc"
