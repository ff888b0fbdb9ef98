/*
 * Checks that bw_splitter makes its own handles, that a plain one is 3 pixels thicker than the
 * style's, and that a named one grows to hold its caption. Naming only stores the values; the next
 * paint measures the caption and raises extra and the minimum size, after which the splitter lays
 * itself out again. The tests therefore force or await a paint before they read sizes. Between
 * panels side by side a named handle keeps its thickness and is painted in one colour.
 */
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_splitter.h"
#include "bw4editor/widgets/bw_splitter_handle.h"

namespace {

// Counts the paints a handle gets.
class paint_counter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only counts; the base class lets the event through, so the handle still paints.
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Has to measure as the handle does, in bold. Qt::TextSingleLine treats a line break as a space,
// so a caption with one still has the height of a single line.
int caption_height(const bw_splitter_handle &handle, const QString &name)
{
    QFont bold = handle.font();
    bold.setWeight(QFont::Bold);
    return QFontMetrics(bold).boundingRect(QRect(0, 20, 500, 100), Qt::TextSingleLine, name).height();
}

// Compares with the top left pixel, so a grip or a caption drawn anywhere makes it false. An image
// without pixels counts as uniform.
bool uniform(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

}  // namespace

class test_bw_splitter : public QObject
{
    Q_OBJECT

private slots:
    void every_handle_is_ours_data();
    void every_handle_is_ours();
    void plain_handle_is_thicker_data();
    void plain_handle_is_thicker();
    void named_handle_grows_once();
    void renaming_repaints_at_once();
    void named_beside_a_panel_is_blank();
};

void test_bw_splitter::every_handle_is_ours_data()
{
    // Stored as an int and cast back in the tests; plain_handle_is_thicker_data() uses the same
    // rows.
    QTest::addColumn<int>("orientation");
    QTest::newRow("vertical") << int(Qt::Vertical);
    QTest::newRow("horizontal") << int(Qt::Horizontal);
}

void test_bw_splitter::every_handle_is_ours()
{
    QFETCH(int, orientation);
    QWidget page;
    bw_splitter splitter(&page);
    splitter.setOrientation(Qt::Orientation(orientation));
    splitter.addWidget(new QLabel(QStringLiteral("a")));
    splitter.addWidget(new QLabel(QStringLiteral("b")));
    // Handle 1 lies between the two widgets; Qt keeps handle 0, before the first, hidden. The cast
    // gives null if the splitter made a plain QSplitterHandle.
    auto *handle = qobject_cast<bw_splitter_handle *>(splitter.handle(1));
    QVERIFY(handle);
    QCOMPARE(int(handle->orientation()), orientation);
    QVERIFY(!handle->named);
    QVERIFY(handle->name.isEmpty());
    QCOMPARE(handle->colour, QColor(QStringLiteral("#e8e8e8")));
    QCOMPARE(handle->extra, 3);
}

void test_bw_splitter::plain_handle_is_thicker_data()
{
    every_handle_is_ours_data();
}

void test_bw_splitter::plain_handle_is_thicker()
{
    QFETCH(int, orientation);
    bw_splitter splitter(nullptr);
    splitter.setOrientation(Qt::Orientation(orientation));
    // The base thickness depends on the platform's style, so it is measured and not written down
    // as a number.
    const QSize style = QSplitterHandle(Qt::Orientation(orientation), &splitter).sizeHint();
    const bw_splitter_handle handle(Qt::Orientation(orientation), &splitter);
    const QSize ours = handle.sizeHint();
    // A vertical splitter stacks its panels, so its handle's thickness is its height; for a
    // horizontal one it is the width.
    if (orientation == Qt::Vertical)
        QCOMPARE(ours, style + QSize(0, 3));
    else
        QCOMPARE(ours, style + QSize(3, 0));
}

void test_bw_splitter::named_handle_grows_once()
{
    bw_splitter splitter(nullptr);
    splitter.setOrientation(Qt::Vertical);
    splitter.addWidget(new QLabel(QStringLiteral("above")));
    splitter.addWidget(new QLabel(QStringLiteral("below")));
    auto *handle = static_cast<bw_splitter_handle *>(splitter.handle(1));
    splitter.resize(300, 400);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter, bw_test::wait_ms));
    const int plain_thickness = handle->height();

    handle->set_colour_and_name(QStringLiteral("Latest attempts"), QStringLiteral("e0ffe0"));
    QVERIFY(handle->named);
    QCOMPARE(handle->colour, QColor(0xe0, 0xff, 0xe0));
    // Naming alone changes no size: extra is still the plain 3 until the handle paints.
    QCOMPARE(handle->extra, 3);

    // repaint() paints before it returns, so the new sizes can be read on the next lines.
    handle->repaint();
    const int grown = caption_height(*handle, QStringLiteral("Latest attempts")) + 6;
    QVERIFY(grown > 6);
    QCOMPARE(handle->extra, grown);
    QCOMPARE(handle->minimumSize(), QSize(10, grown));
    // The plain 3 is replaced, not added to: with a plain thickness of 8 and a grown extra of 22
    // the hint is 8 - 3 + 22 = 27.
    QCOMPARE(handle->sizeHint().height(), plain_thickness - 3 + grown);
    QTRY_COMPARE(handle->height(), handle->sizeHint().height());

    handle->set_name(QStringLiteral("A caption\nof two lines, much longer than the first"));
    handle->repaint();
    // Only the first paint after naming sets the size. A later caption changes the text but not
    // the thickness, so the panels don't shift under the user.
    QCOMPARE(handle->extra, grown);
    QCOMPARE(handle->name, QStringLiteral("A caption\nof two lines, much longer than the first"));
}

void test_bw_splitter::renaming_repaints_at_once()
{
    bw_splitter splitter(nullptr);
    splitter.setOrientation(Qt::Vertical);
    splitter.addWidget(new QLabel(QStringLiteral("above")));
    splitter.addWidget(new QLabel(QStringLiteral("below")));
    auto *handle = static_cast<bw_splitter_handle *>(splitter.handle(1));
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter, bw_test::wait_ms));
    // Uses up the paints still pending from showing the window, which would otherwise be counted
    // below.
    QCoreApplication::processEvents();
    paint_counter counter;
    handle->installEventFilter(&counter);

    handle->set_colour_and_name(QStringLiteral("Best"), QStringLiteral("e8e8ff"));
    // A repaint asked for is a posted request: sent, it paints, or nothing was asked.
    QCoreApplication::sendPostedEvents();
    // set_colour_and_name() leaves painting to whatever comes next, whereas set_name() asks for it
    // itself.
    QCOMPARE(counter.paints, 0);
    handle->set_name(QStringLiteral("Best attempts"));
    QTRY_VERIFY(counter.paints > 0);
}

void test_bw_splitter::named_beside_a_panel_is_blank()
{
    bw_splitter splitter(nullptr);
    splitter.setOrientation(Qt::Horizontal);
    splitter.addWidget(new QLabel(QStringLiteral("left")));
    splitter.addWidget(new QLabel(QStringLiteral("right")));
    auto *handle = static_cast<bw_splitter_handle *>(splitter.handle(1));
    splitter.resize(300, 100);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter, bw_test::wait_ms));
    // Before naming, the handle has something drawn on it; without this check the uniform image
    // below would prove little.
    QVERIFY(!uniform(handle->grab().toImage()));

    handle->set_colour_and_name(QStringLiteral("Side"), QStringLiteral("e0ffe0"));
    // grab() makes the handle paint, so the unchanged extra after it shows that painting does not
    // grow a handle in this orientation.
    QVERIFY(uniform(handle->grab().toImage()));
    QCOMPARE(handle->extra, 3);
}

BW_TEST_MAIN(test_bw_splitter)
#include "test_bw_splitter.moc"
