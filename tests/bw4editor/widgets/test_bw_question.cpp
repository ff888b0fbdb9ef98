#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/widgets/bw_question.h"
#include "bw_test.h"
#include "bw_test_questions.h"

class test_bw_question : public QObject
{
    Q_OBJECT

private slots:
    // A station's or an author's text must not format or fake the box.
    void the_standard_box_shows_plain_text()
    {
        Qt::TextFormat shown = Qt::RichText;
        QString text;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->textFormat();
            text = box->text();
            box->done(QMessageBox::No);
        });
        const int answer = bw_question::standard(
            {nullptr, QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("<b>Publish</b> <a href=x>here</a>"),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
        QCOMPARE(answer, int(QMessageBox::No));
        QCOMPARE(shown, Qt::PlainText);
        QCOMPARE(text, QStringLiteral("<b>Publish</b> <a href=x>here</a>"));
    }

    void the_standard_box_leaves_its_title_whole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("long title, short text") << "Brenwick Editor: Main station, log off now?" << "Log off?";
        QTest::newRow("short title, short text") << "Brenwick Editor" << "Yes?";
        QTest::newRow("long title, long text")
            << "Brenwick Editor: Main station, log off now?"
            << "The changes of three records have not been saved yet, and they would be lost with the log-off.";
    }

    // The window manager draws the title bold beside the bar's buttons and
    // cuts what does not fit: the box is wide enough for it, whatever its text.
    void the_standard_box_leaves_its_title_whole()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        int width = 0;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            box->done(QMessageBox::Ok);
        });
        bw_question::standard({nullptr, QMessageBox::Question, title, text, QMessageBox::Ok, QMessageBox::Ok});
        QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title_font.setBold(true);
        const QFontMetrics title_metrics(title_font);
        // The title, with the icon and three buttons of the bar beside it.
        QVERIFY2(width >= title_metrics.horizontalAdvance(title) + 3 * 2 * title_metrics.height(),
                 qPrintable(QString::number(width)));
    }

    // What arrives under an open question waits for it, in order; a message
    // put meanwhile is shown after it; a second question is never put over it.
    void one_question_at_a_time()
    {
        bw_test::fresh_home home;
        QStringList seen;
        QStringList order;
        int answered_inside = -1;
        bool busy_inside = false;
        bool waited_inside = false;
        const bw_question::hook previous = bw_question::ask;
        bw_question::ask = [&](const bw_question::s_question &question) -> int {
            seen << question.text;
            if (question.text == QLatin1String("Save?")) {
                busy_inside = bw_question::busy();
                bw_question::when_free(nullptr, [&] { order << QStringLiteral("first"); });
                bw_question::message(nullptr, QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("Lost"));
                answered_inside = bw_question::question(nullptr, QStringLiteral("t"), QStringLiteral("Log off?"),
                                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
                bw_question::when_free(nullptr, [&] { order << QStringLiteral("second"); });
                QCoreApplication::processEvents();
                waited_inside = order.isEmpty();
            }
            return int(QMessageBox::Yes);
        };
        const int answer = bw_question::question(nullptr, QStringLiteral("t"), QStringLiteral("Save?"),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // The code after the question acts on its answer before anything that waited.
        QCOMPARE(answer, int(QMessageBox::Yes));
        QVERIFY(busy_inside);
        QVERIFY(waited_inside);
        QVERIFY(order.isEmpty());
        QCOMPARE(seen, QStringList{QStringLiteral("Save?")});
        QCOMPARE(answered_inside, int(QMessageBox::NoButton));
        QTRY_COMPARE(order, QStringList({"first", "second"}));
        QCOMPARE(seen, QStringList({"Save?", "Lost"}));
        QVERIFY(!bw_question::busy());
        // Nothing open, nothing waiting: work runs at once.
        bw_question::when_free(nullptr, [&] { order << QStringLiteral("now"); });
        QCOMPARE(order.last(), QStringLiteral("now"));
        bw_question::ask = previous;
    }

    // Work that waited for a question is dropped when what it belonged to is
    // gone by then; a quiet part of the code asks nothing, and its messages wait.
    void waiting_work_and_quiet_parts()
    {
        bw_test::fresh_home home;
        bw_test::question_answerer answers(QMessageBox::Yes);
        bool ran = false;
        {
            auto owner = std::make_unique<QObject>();
            const bw_question::quiet_scope quiet;
            QVERIFY(bw_question::busy());
            bw_question::when_free(owner.get(), [&] { ran = true; });
            QCOMPARE(bw_question::question(nullptr, QStringLiteral("t"), QStringLiteral("Save?"),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
                     QMessageBox::NoButton);
            bw_question::message(nullptr, QMessageBox::Information, QStringLiteral("t"), QStringLiteral("Done"));
            QVERIFY(answers.asked.isEmpty());
        }
        QTRY_COMPARE(answers.asked.size(), 1);
        QCOMPARE(answers.asked.first().text, QStringLiteral("Done"));
        QVERIFY(!ran);
    }

    // A window kept on top of the others would cover the question and could
    // not be clicked under it: it steps aside while the question is open.
    void a_window_on_top_steps_aside()
    {
        QDialog on_top(nullptr, Qt::WindowStaysOnTopHint);
        on_top.show();
        QVERIFY(on_top.isVisible());
        bool visible_under = true;
        const bw_question::hook previous = bw_question::ask;
        bw_question::ask = [&](const bw_question::s_question &) {
            visible_under = on_top.isVisible();
            return int(QMessageBox::Ok);
        };
        bw_question::message(nullptr, QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"));
        bw_question::ask = previous;
        QVERIFY(!visible_under);
        QVERIFY(on_top.isVisible());
    }

    // A question whose window goes while it is open answers "not asked",
    // whatever was clicked; the box that went with the window is not deleted twice.
    void a_question_whose_window_went()
    {
        auto *page = new QWidget;
        const bw_question::hook previous = bw_question::ask;
        bw_question::ask = [&](const bw_question::s_question &) {
            delete page;
            return int(QMessageBox::Yes);
        };
        int answer = bw_question::question(page, QStringLiteral("t"), QStringLiteral("Save?"),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        bw_question::ask = previous;
        QCOMPARE(answer, int(QMessageBox::NoButton));

        page = new QWidget;
        QTimer::singleShot(0, page, [page] { delete page; });
        answer = bw_question::question(page, QStringLiteral("t"), QStringLiteral("Save?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        QCOMPARE(answer, int(QMessageBox::NoButton));
        QVERIFY(!bw_question::busy());
    }
};

BW_TEST_MAIN(test_bw_question)
#include "test_bw_question.moc"
