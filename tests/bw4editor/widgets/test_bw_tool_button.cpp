/*
 * Builds tool buttons with and without an icon file and checks how the constructor's arguments
 * reach Qt's own properties. The name and number given at construction come back as the arguments
 * of click_signal, so one receiver can tell many buttons apart. The last case sets a colour and
 * reads it from the palette of the shown button.
 */
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_tool_button.h"

class test_bw_tool_button : public QObject
{
    Q_OBJECT

private slots:
    void without_icon_a_plain_text_button();
    void with_icon_text_under_it();
    void click_and_colour();
};

void test_bw_tool_button::without_icon_a_plain_text_button()
{
    QWidget page;
    // A plain Qt button gives the style's own defaults, so the comparisons below hold under
    // whichever style runs the test.
    const QToolButton untouched;
    // With an empty path the 64 by 48 icon size is not applied.
    bw_tool_button button(QStringLiteral("Users"), &page, QString(), 64, 48,
                          QStringLiteral("page_users"), 2);
    QCOMPARE(button.text(), QStringLiteral("Users"));
    QVERIFY(button.autoRaise());
    QCOMPARE(button.arrowType(), Qt::NoArrow);
    QVERIFY(button.icon().isNull());
    QCOMPARE(button.toolButtonStyle(), untouched.toolButtonStyle());
    QCOMPARE(button.iconSize(), untouched.iconSize());
    QCOMPARE(button.name, QStringLiteral("page_users"));
    QCOMPARE(button.number, 2);
}

void test_bw_tool_button::with_icon_text_under_it()
{
    QTemporaryDir folder;
    // The picture must be on disk before the button is built, since the button is given a path and
    // not an image.
    const QString path = folder.filePath(QStringLiteral("icon.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));

    QWidget page;
    bw_tool_button button(QStringLiteral("Users"), &page, path, 64, 48,
                          QStringLiteral("page_users"), 2);
    QVERIFY(!button.icon().isNull());
    QCOMPARE(button.iconSize(), QSize(64, 48));
    QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(button.text(), QStringLiteral("Users"));
}

void test_bw_tool_button::click_and_colour()
{
    QWidget page;
    bw_tool_button button(QStringLiteral("Finish"), &page, QString(), 0, 0,
                          QStringLiteral("finish"), 7);
    QSignalSpy clicked(&button, SIGNAL(click_signal(QString,int)));
    // SIGNAL strings are matched at run time, so a changed signature shows here and not when
    // compiling.
    QVERIFY(clicked.isValid());
    button.click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("finish"));
    QCOMPARE(clicked.at(0).at(1).toInt(), 7);

    button.set_colour(QStringLiteral("#900000"));
    QCOMPARE(button.styleSheet(), QStringLiteral("bw_tool_button { color: #900000;}"));
    // The selector names the class, so the colour reaches the button.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, bw_test::wait_ms));
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(0x90, 0, 0));
}

BW_TEST_MAIN(test_bw_tool_button)
#include "test_bw_tool_button.moc"
