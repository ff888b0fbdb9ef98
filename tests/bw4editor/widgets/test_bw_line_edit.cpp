/*
 * Checks that typing in a line edit is reported with the index the field was built with, and that
 * a long entry returns to its start when focus leaves. The first test sends keys to an unshown
 * widget and reads a signal spy. The second needs a shown, active window, because Tab must really
 * move the focus.
 */
#include <QSignalSpy>
#include <QVBoxLayout>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_line_edit.h"

class test_bw_line_edit : public QObject
{
    Q_OBJECT

private slots:
    void user_edits_go_out_with_the_index();
    void a_long_entry_shows_its_start_once_left();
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
    // Each key sends its own signal, so "ab" gives two, the last carrying the whole text.
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QCOMPARE(edited.count(), 2);
    QCOMPARE(edited.last().at(0).toInt(), 3);
    QCOMPARE(edited.last().at(1).toString(), QStringLiteral("ab"));

    edit.setText(QString(100, QLatin1Char('x')));
    edited.clear();
    // All 100 characters set from code are kept, but one more typed key is turned away.
    QTest::keyClick(&edit, Qt::Key_Y);
    QCOMPARE(edit.text().size(), 100);
    QVERIFY(!edit.text().contains(QLatin1Char('y')));
}

// Typed to its end and left, an entry longer than its box shows its
// beginning again, not the end the typing left in sight.
void test_bw_line_edit::a_long_entry_shows_its_start_once_left()
{
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    auto *answer = new bw_line_edit(&panel, 0, 0, QString());
    auto *next = new bw_line_edit(&panel, 1, 0, QString());
    layout->addWidget(answer);
    layout->addWidget(next);
    answer->setFixedWidth(80);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    answer->setFocus();
    QTRY_VERIFY(answer->hasFocus());
    const QString long_answer = QStringLiteral("The capital of the country on the other side of the river");
    QTest::keyClicks(answer, long_answer);
    // The cursor must first stand at the end, or finding it at 0 after Tab would prove nothing.
    QCOMPARE(answer->cursorPosition(), long_answer.size());
    QTest::keyClick(answer, Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());
    QCOMPARE(answer->cursorPosition(), 0);
    // Drawn again, the box shows its first characters.
    answer->repaint();
    // Position 0 alone does not show that the view scrolled back, so the cursor's drawn place is
    // measured too.
    const int cursor_at = answer->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    QVERIFY2(cursor_at < answer->fontMetrics().averageCharWidth() * 2, qPrintable(QString::number(cursor_at)));
}

BW_TEST_MAIN(test_bw_line_edit)
#include "test_bw_line_edit.moc"
