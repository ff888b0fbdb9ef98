/*
 * Checks that the cover laid over a scene paints nothing yet takes a mouse press and answers it
 * with one warning, worded from the tagged text given to its constructor. The question hook is
 * swapped for a recorder, so no dialog opens.
 */
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_protective_screen.h"
#include "bw4editor/widgets/bw_question.h"

class test_bw_protective_screen : public QObject
{
    Q_OBJECT

private slots:
    void covers_and_warns();
};

void test_bw_protective_screen::covers_and_warns()
{
    QGraphicsScene scene(0, -15, 400, 300);
    auto *cover = new bw_protective_screen(
        scene.sceneRect(), "<application_title>Editor</application_title><ob_results_text>"
                           "<cannot_touch_with_cheat>Not now</cannot_touch_with_cheat>"
                           "</ob_results_text>");
    // The scene now owns the cover and deletes it.
    scene.addItem(cover);
    // The cover reaches 200 past the left, top and right edges, but its bottom stays at the
    // scene's: -215 + 500 = -15 + 300 = 285.
    QCOMPARE(cover->rect(), QRectF(-200, -215, 800, 500));
    QCOMPARE(cover->zValue(), 260.0);
    QCOMPARE(cover->brush().style(), Qt::NoBrush);
    QCOMPARE(cover->pen().style(), Qt::NoPen);

    QList<bw_question::s_question> asked;
    const bw_question::hook saved = bw_question::ask;
    bw_question::ask = [&asked](const bw_question::s_question &q) {
        asked.append(q);
        return int(QMessageBox::Ok);
    };
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    // Events start out accepted, so without this the isAccepted check would pass even if the cover
    // did nothing.
    press.ignore();
    scene.sendEvent(cover, &press);
    // Restored before the checks, since a failing one returns at once and would leave the hook
    // pointing at the dead local list.
    bw_question::ask = saved;
    QVERIFY(press.isAccepted());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).icon, QMessageBox::Warning);
    QCOMPARE(asked.at(0).title, QStringLiteral("Editor"));
    QCOMPARE(asked.at(0).text, QStringLiteral("Not now"));
    QCOMPARE(asked.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

BW_TEST_MAIN(test_bw_protective_screen)
#include "test_bw_protective_screen.moc"
