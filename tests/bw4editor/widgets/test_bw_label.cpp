/*
 * Checks that a bw_label with an id acts as a link, with a hand cursor and a clicked signal
 * carrying the id, while one with an empty id does neither.
 */
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_label.h"

class test_bw_label : public QObject
{
    Q_OBJECT

private slots:
    void link_or_plain_data();
    void link_or_plain();
};

void test_bw_label::link_or_plain_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("link");
    QTest::newRow("with an id, a link") << "user:b-1" << true;
    QTest::newRow("without, a plain label") << "" << false;
}

void test_bw_label::link_or_plain()
{
    QFETCH(QString, id);
    QFETCH(bool, link);
    QWidget card;
    auto *label = new bw_label(QStringLiteral("Ann Lee"), &card, id);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card, bw_test::wait_ms));
    QCOMPARE(label->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(label->is_link, link);
    QCOMPARE(label->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // An arrow is also what a widget shows when no cursor was set, so the attribute is needed to
    // prove that a plain label sets none.
    QCOMPARE(label->testAttribute(Qt::WA_SetCursor), link);

    QSignalSpy clicked(label, SIGNAL(clicked(QString)));
    // The press alone must emit clicked; no release is sent.
    QTest::mousePress(label, Qt::LeftButton);
    QCOMPARE(clicked.count(), link ? 1 : 0);
    if (link)
        QCOMPARE(clicked.at(0).at(0).toString(), id);
}

BW_TEST_MAIN(test_bw_label)
#include "test_bw_label.moc"
