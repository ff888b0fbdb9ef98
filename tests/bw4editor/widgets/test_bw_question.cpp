#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_question.h"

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
};

BW_TEST_MAIN(test_bw_question)
#include "test_bw_question.moc"
