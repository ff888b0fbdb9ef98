/*
 * Checks how a bw_double_spin turns its text of hundredths into a value and which signal reports
 * an edit. The constructor takes both an index and an id: with an empty id a change goes out
 * through the int overload of mark_value_changed, otherwise through the QString overload. Focus is
 * reported by mouse_press only when there is an id.
 */
#include <QFocusEvent>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_double_spin.h"

namespace {
// Sends the event straight to the widget, so it need not be shown or in an active window.
void focus_in(QWidget &widget)
{
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&widget, &event);
}
}  // namespace

class test_bw_double_spin : public QObject
{
    Q_OBJECT

private slots:
    void hundredths_shown_as_marks_data();
    void hundredths_shown_as_marks();
    void reports_by_index_without_id();
    void reports_by_id_with_one();
};

void test_bw_double_spin::hundredths_shown_as_marks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("250 is 2.5") << "250" << 2.5;
    QTest::newRow("negative") << "-75" << -0.75;
    QTest::newRow("not a number") << "ten" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // 1000000 / 100 is 10000, which is over the maximum of 9999, so the value stops there.
    QTest::newRow("clamped") << "1000000" << 9999.0;
}

void test_bw_double_spin::hundredths_shown_as_marks()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QWidget panel;
    bw_double_spin spin(&panel, 0, QString(), text);
    QCOMPARE(spin.value(), value);
    QCOMPARE(spin.maximum(), 9999.0);
    QCOMPARE(spin.minimum(), -9999.0);
}

void test_bw_double_spin::reports_by_index_without_id()
{
    QWidget panel;
    bw_double_spin spin(&panel, 4, QString(), QStringLiteral("100"));
    // The signal has two overloads, so each spy must name the argument types it wants.
    QSignalSpy by_index(&spin, qOverload<int, double>(&bw_double_spin::mark_value_changed));
    QSignalSpy by_id(&spin, qOverload<QString, double>(&bw_double_spin::mark_value_changed));
    QSignalSpy pressed(&spin, SIGNAL(mouse_press(QString)));
    // The text 100 gives a starting value of 1.0, so 3.25 is a change and is reported once,
    // unscaled.
    spin.setValue(3.25);
    QCOMPARE(by_index.count(), 1);
    QCOMPARE(by_index.at(0).at(0).toInt(), 4);
    QCOMPARE(by_index.at(0).at(1).toDouble(), 3.25);
    QCOMPARE(by_id.count(), 0);
    focus_in(spin);
    QCOMPARE(pressed.count(), 0);
}

void test_bw_double_spin::reports_by_id_with_one()
{
    QWidget panel;
    bw_double_spin spin(&panel, 4, QStringLiteral("target_1"), QStringLiteral("100"));
    // Receivers connect by signature.
    QSignalSpy by_index(&spin, SIGNAL(mark_value_changed(int,double)));
    QSignalSpy by_id(&spin, SIGNAL(mark_value_changed(QString,double)));
    QSignalSpy pressed(&spin, SIGNAL(mouse_press(QString)));
    QVERIFY(by_id.isValid());
    spin.setValue(-1.5);
    // Index 4 was given as well, but the id takes precedence and the int overload stays silent.
    QCOMPARE(by_index.count(), 0);
    QCOMPARE(by_id.count(), 1);
    QCOMPARE(by_id.at(0).at(0).toString(), QStringLiteral("target_1"));
    QCOMPARE(by_id.at(0).at(1).toDouble(), -1.5);
    focus_in(spin);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).toString(), QStringLiteral("target_1"));
}

BW_TEST_MAIN(test_bw_double_spin)
#include "test_bw_double_spin.moc"
