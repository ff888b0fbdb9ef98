/*
 * Sends key presses to a parentless text box and counts its tab_pressed signals: a Tab is reported
 * once and stays out of the text, while Shift+Tab and a letter are not reported.
 */
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_text_edit.h"

class test_bw_text_edit : public QObject
{
    Q_OBJECT

private slots:
    void tab_is_swallowed();
};

void test_bw_text_edit::tab_is_swallowed()
{
    bw_text_edit edit;
    QVERIFY(!edit.parent());
    edit.setPlainText(QStringLiteral("ab"));
    // Typing starts at the end, so the letter sent last turns "ab" into "abc".
    edit.moveCursor(QTextCursor::End);
    QSignalSpy tabbed(&edit, SIGNAL(tab_pressed()));

    QTest::keyClick(&edit, Qt::Key_Tab);
    QCOMPARE(tabbed.count(), 1);
    QCOMPARE(edit.toPlainText(), QStringLiteral("ab"));

    QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(tabbed.count(), 1);

    QTest::keyClick(&edit, Qt::Key_C);
    QCOMPARE(edit.toPlainText(), QStringLiteral("abc"));
    QCOMPARE(tabbed.count(), 1);
}

BW_TEST_MAIN(test_bw_text_edit)
#include "test_bw_text_edit.moc"
