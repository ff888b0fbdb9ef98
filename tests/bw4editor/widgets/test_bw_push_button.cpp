/*
 * Checks that one click on a push button sends a single signal carrying the name and number given
 * at construction, not the caption.
 */
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_push_button.h"

class test_bw_push_button : public QObject
{
    Q_OBJECT

private slots:
    void click_reports_name_and_number();
};

void test_bw_push_button::click_reports_name_and_number()
{
    QWidget page;
    bw_push_button button(QStringLiteral("Pause"), &page, QStringLiteral("pause"), 4);
    QCOMPARE(button.text(), QStringLiteral("Pause"));
    QSignalSpy clicked(&button, SIGNAL(click_signal(QString,int)));
    // The signal is looked up by its text at run time, so a changed signature shows here first.
    QVERIFY(clicked.isValid());
    button.click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("pause"));
    QCOMPARE(clicked.at(0).at(1).toInt(), 4);
}

BW_TEST_MAIN(test_bw_push_button)
#include "test_bw_push_button.moc"
