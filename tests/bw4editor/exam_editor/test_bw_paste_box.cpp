#include <QApplication>
#include <QMouseEvent>
#include <QTextCursor>
#include "bw_test_main.h"

#include "bw4editor/exam_editor/bw_paste_box.h"

namespace {
// The move the box's scrolling timer makes, outside the box with the button
// as the box last saw it.
void timer_move(QWidget *area)
{
    const QPointF outside(area->width() + 50, 10);
    QMouseEvent made_up(QEvent::MouseMove, outside, area->mapToGlobal(outside), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(area, &made_up);
}

// Counts the drags of its selection that start. The drag's own loop can
// run the scrolling timer: a box made to say so gets its move as the drag starts.
class counting_box : public bw_paste_box
{
public:
    mutable int drags = 0;
    bool timer_in_drag = false;
    counting_box() : bw_paste_box(nullptr, QStringLiteral("alpha\nbeta\ngamma")) {}

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        if (++drags == 1 && timer_in_drag)
            timer_move(viewport());
        return bw_paste_box::createMimeDataFromSelection();
    }
};
}  // namespace

class test_bw_paste_box : public QObject
{
    Q_OBJECT

private slots:
    void a_drag_ends_with_its_drop_data();
    void a_drag_ends_with_its_drop();
};

void test_bw_paste_box::a_drag_ends_with_its_drop_data()
{
    QTest::addColumn<bool>("timer_in_drag");
    QTest::newRow("timer after the drop") << false;
    QTest::newRow("timer while the drag runs") << true;
}

void test_bw_paste_box::a_drag_ends_with_its_drop()
{
    QFETCH(bool, timer_in_drag);
    counting_box box;
    box.timer_in_drag = timer_in_drag;
    box.resize(160, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, bw_test::wait_ms));
    box.selectAll();
    QWidget *area = box.viewport();
    const QPoint on_text = box.cursorRect(QTextCursor(box.document())).center() + QPoint(4, 0);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, on_text);
    // Out of the box in one move: the drag starts, and is dropped elsewhere,
    // where its release goes.
    QTest::mouseMove(area, on_text + QPoint(300, 0));
    QCOMPARE(box.drags, 1);
    // The move the box's own scrolling timer makes then, with the button as
    // the box last saw it: no second drag starts, to be dropped on whatever
    // is clicked next.
    timer_move(area);
    QCOMPARE(box.drags, 1);
    // The text and its selection stay, to go onto the next object too.
    QCOMPARE(box.toPlainText(), QStringLiteral("alpha\nbeta\ngamma"));
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("alpha\u2029beta\u2029gamma"));
}

BW_TEST_MAIN(test_bw_paste_box)
#include "test_bw_paste_box.moc"
