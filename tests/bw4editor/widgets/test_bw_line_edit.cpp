#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_line_edit.h"

class test_bw_line_edit : public QObject
{
    Q_OBJECT

private slots:
    void user_edits_go_out_with_the_index();
};

void test_bw_line_edit::user_edits_go_out_with_the_index()
{
    QWidget panel;
    bw_line_edit edit(&panel, 3, 99, QStringLiteral("start"));
    QCOMPARE(edit.text(), QStringLiteral("start"));
    QCOMPARE(edit.index, 3);
    QCOMPARE(edit.focusPolicy(), Qt::StrongFocus);

    QSignalSpy edited(&edit, SIGNAL(text_edited(int,QString)));
    QVERIFY(edited.isValid());
    edit.setText(QStringLiteral("from code"));
    QCOMPARE(edited.count(), 0);

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QCOMPARE(edited.count(), 2);
    QCOMPARE(edited.last().at(0).toInt(), 3);
    QCOMPARE(edited.last().at(1).toString(), QStringLiteral("ab"));

    edit.setText(QString(100, QLatin1Char('x')));
    edited.clear();
    QTest::keyClick(&edit, Qt::Key_Y);
    QCOMPARE(edit.text().size(), 100);
    QVERIFY(!edit.text().contains(QLatin1Char('y')));
}

BW_TEST_MAIN(test_bw_line_edit)
#include "test_bw_line_edit.moc"
