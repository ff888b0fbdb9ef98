/*
 * Clicks a button made for one user's row and checks that releasing the mouse sends
 * view_user_signal with the id given at construction, in place of Qt's usual clicked signal.
 */
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_view_button.h"

class test_bw_view_button : public QObject
{
    Q_OBJECT

private slots:
    void release_reports_the_id_only();
};

void test_bw_view_button::release_reports_the_id_only()
{
    QWidget window;
    auto *button = new bw_view_button(QStringLiteral("Details"), &window, QStringLiteral("u-17"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, bw_test::wait_ms));
    QCOMPARE(button->text(), QStringLiteral("Details"));
    QCOMPARE(button->id, QStringLiteral("u-17"));

    QSignalSpy viewed(button, SIGNAL(view_user_signal(QString)));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(viewed.count(), 1);
    QCOMPARE(viewed.at(0).at(0).toString(), QStringLiteral("u-17"));
    // A receiver connected to clicked would hear nothing from a mouse click, so owners must
    // connect to view_user_signal.
    QCOMPARE(clicked.count(), 0);
    // The button must still come up again after the release.
    QVERIFY(!button->isDown());
}

BW_TEST_MAIN(test_bw_view_button)
#include "test_bw_view_button.moc"
