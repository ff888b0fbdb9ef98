/*
 * Checks that triggering a bw_action emits view_signal once, carrying the name and number given to
 * its constructor.
 */
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_action.h"

class test_bw_action : public QObject
{
    Q_OBJECT

private slots:
    void trigger_reports_name_and_number();
};

void test_bw_action::trigger_reports_name_and_number()
{
    QWidget menu_owner;
    bw_action action(QStringLiteral("Publish"), &menu_owner, QStringLiteral("publish"), 9);
    QCOMPARE(action.text(), QStringLiteral("Publish"));
    QCOMPARE(action.parent(), &menu_owner);
    // Receivers connect by signature.
    QSignalSpy viewed(&action, SIGNAL(view_signal(QString,int)));
    // A signature given as text is matched only at run time; a spy on a signal that doesn't exist
    // would be invalid and count nothing.
    QVERIFY(viewed.isValid());
    action.trigger();
    QCOMPARE(viewed.count(), 1);
    QCOMPARE(viewed.at(0).at(0).toString(), QStringLiteral("publish"));
    QCOMPARE(viewed.at(0).at(1).toInt(), 9);
}

BW_TEST_MAIN(test_bw_action)
#include "test_bw_action.moc"
