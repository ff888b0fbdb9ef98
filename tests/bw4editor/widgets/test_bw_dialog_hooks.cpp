// The dialogs the hooks open by default, as a person meets them.
#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QTimer>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "bw_test_wait.h"

class test_bw_dialog_hooks : public QObject
{
    Q_OBJECT

private slots:
    void a_dialog_is_as_wide_as_its_title_data();
    void a_dialog_is_as_wide_as_its_title();
};

void test_bw_dialog_hooks::a_dialog_is_as_wide_as_its_title_data()
{
    QTest::addColumn<bool>("number");
    QTest::newRow("a number") << true;
    QTest::newRow("a text") << false;
}

// A short question under a long title: the window manager draws the title
// whole, for the dialog is as wide as it, in a title bar's bold face.
void test_bw_dialog_hooks::a_dialog_is_as_wide_as_its_title()
{
    QFETCH(bool, number);
    const QString title = QStringLiteral("Set for all selected objects");
    QString seen;
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QFont bold = dialog->font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(title);
        seen = QStringLiteral("%1 px for a title of %2 px").arg(dialog->width()).arg(needed);
        if (dialog->width() < needed + bw_dialog_hooks::title_bar_allowance)
            seen.prepend(QStringLiteral("narrow: "));
        dialog->reject();
    });
    bool ok = true;
    if (number) {
        bw_dialog_hooks::s_int_request request;
        request.title = title;
        request.label = QStringLiteral("Width");
        request.maximum = 999;
        bw_dialog_hooks::standard_int(request, &ok);
    } else {
        bw_dialog_hooks::s_text_request request;
        request.title = title;
        request.label = QStringLiteral("Name");
        bw_dialog_hooks::standard_text(request, &ok);
    }
    QVERIFY(!ok);
    QVERIFY2(!seen.isEmpty() && !seen.startsWith(QStringLiteral("narrow")), qPrintable(seen));
}

BW_TEST_MAIN(test_bw_dialog_hooks)
#include "test_bw_dialog_hooks.moc"
