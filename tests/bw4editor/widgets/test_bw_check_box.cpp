/*
 * Checks that a bw_check_box built with an id reports state changes and focus under that id, and
 * that one with an empty id stays silent. The same steps run for both rows, and only the expected
 * signals differ.
 */
#include <QFocusEvent>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_check_box.h"

namespace {
void focus_in(QWidget &widget)
{
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(&widget, &event);
}
}  // namespace

class test_bw_check_box : public QObject
{
    Q_OBJECT

private slots:
    void reports_by_id_data();
    void reports_by_id();
};

void test_bw_check_box::reports_by_id_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("with an id") << "category_3";
    QTest::newRow("without, silent") << "";
}

void test_bw_check_box::reports_by_id()
{
    QFETCH(QString, id);
    QWidget panel;
    bw_check_box box(QStringLiteral("Locked"), &panel, id, Qt::Checked);
    QCOMPARE(box.text(), QStringLiteral("Locked"));
    QCOMPARE(box.checkState(), Qt::Checked);
    QCOMPARE(box.styleSheet(), QStringLiteral("background-color: transparent;"));
    QCOMPARE(box.id, id);

    QSignalSpy changed(&box, SIGNAL(state_value_changed(QString,int)));
    QSignalSpy pressed(&box, SIGNAL(mouse_press(QString)));
    // The box starts checked, so both calls are real changes; setting the state it already has
    // would emit nothing. They are reported as 0 for unchecked and 2 for checked.
    box.setCheckState(Qt::Unchecked);
    box.setCheckState(Qt::Checked);
    // Gaining focus is what sets off mouse_press here; no mouse button event is sent.
    focus_in(box);
    if (id.isEmpty()) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(pressed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), id);
    QCOMPARE(changed.at(0).at(1).toInt(), 0);
    QCOMPARE(changed.at(1).at(1).toInt(), 2);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toString(), id);
}

BW_TEST_MAIN(test_bw_check_box)
#include "test_bw_check_box.moc"
