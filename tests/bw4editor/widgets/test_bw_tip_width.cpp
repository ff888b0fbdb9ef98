// Tool tips of many words wrap at a width a person reads, whichever widget
// shows them; a short tip keeps its one line.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QToolTip>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_tip_width.h"
#include "bw_test_wait.h"

namespace {
// Qt's tip label, once it shows the text.
QLabel *shown_tip(const QString &text)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *tip = qobject_cast<QLabel *>(widget);
            tip && tip->objectName() == QLatin1String("qtooltip_label") && tip->isVisible() && tip->text() == text)
            return tip;
    return nullptr;
}
}  // namespace

class test_bw_tip_width : public QObject
{
    Q_OBJECT

private slots:
    void long_tips_wrap_short_ones_do_not();
    void a_wrapped_tip_stands_beside_the_pointer();
};

void test_bw_tip_width::long_tips_wrap_short_ones_do_not()
{
    QWidget window;
    window.resize(300, 200);
    bw_tip_width widths(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Narrower than the screen, which Qt wraps a tip at, wider than a line is read.
    const QString sentence = QStringLiteral("Room kept for this answer's score panel, which the candidate sees once the "
                                            "screen is marked.");
    const QString word = QStringLiteral("Marks");
    for (const QString &text : {sentence, word}) {
        QToolTip::showText(window.mapToGlobal(QPoint(20, 20)), text, &window);
        QLabel *tip = nullptr;
        QTRY_VERIFY((tip = shown_tip(text)) != nullptr);
        const int widest = tip->fontMetrics().averageCharWidth() * bw_tip_width::characters
                           + tip->contentsMargins().left() + tip->contentsMargins().right();
        QVERIFY2(tip->width() <= widest, qPrintable(QString::number(tip->width())));
        // All of its words in sight: as high as its lines at that width.
        QVERIFY(tip->height() >= tip->heightForWidth(tip->width()) || !tip->wordWrap());
        QCOMPARE(tip->wordWrap(), text == sentence);
        QToolTip::hideText();
        QTRY_VERIFY(!shown_tip(text));
    }
}

// A tip asked for near the screen's right edge, of a sentence Qt would show
// on one wide line: wrapped, it stands beside the pointer, not where Qt had
// pushed the wide line, at the screen's left edge.
void test_bw_tip_width::a_wrapped_tip_stands_beside_the_pointer()
{
    QWidget window;
    bw_tip_width widths(&window);
    const QRect screen = window.screen()->geometry();
    window.setGeometry(screen.x() + screen.width() - 200, screen.y() + 100, 180, 100);
    const QString sentence = QStringLiteral("Room kept for this answer's score panel, which the candidate sees once the "
                                            "screen is marked: keep other objects out of it.");
    window.setToolTip(sentence);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint inside(150, 50);
    const QPoint pointer = window.mapToGlobal(inside);
    QHelpEvent asked(QEvent::ToolTip, inside, pointer);
    QApplication::sendEvent(&window, &asked);
    QLabel *tip = nullptr;
    QTRY_VERIFY((tip = shown_tip(sentence)) != nullptr);
    QVERIFY(tip->wordWrap());
    const QRect shown = tip->geometry();
    QVERIFY2(shown.left() <= pointer.x() + 10 && shown.right() >= pointer.x() - 10 && qAbs(shown.top() - pointer.y()) < 200,
             qPrintable(QStringLiteral("tip at %1,%2 %3x%4, pointer at %5,%6")
                            .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()).arg(pointer.x()).arg(pointer.y())));
    QVERIFY(screen.contains(shown));
    QToolTip::hideText();
    QTRY_VERIFY(!shown_tip(sentence));
}

BW_TEST_MAIN(test_bw_tip_width)
#include "test_bw_tip_width.moc"
