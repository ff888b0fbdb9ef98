#include <QHBoxLayout>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_label.h"
#include "bw4editor/widgets/bw_name_label.h"
#include "bw4editor/widgets/bw_tool_button.h"

// A name from outside never sets the width of what shows it: the name label
// (and the link label built on it) and a tool button showing a name, in a row
// narrower than the name, cut it short and show it whole in the tool tip; a
// name that fits shows as it is.
class test_bw_name_label : public QObject
{
    Q_OBJECT

private slots:
    void a_name_never_sets_the_width_data();
    void a_name_never_sets_the_width();
    void markup_and_wrapped_text_are_laid_out_as_a_label();
};

namespace {
const QString long_name = QStringLiteral("Fitzwilliam ").repeated(25) + QStringLiteral("<b>x</b>");

// Each widget that shows a name, made in the row.
enum e_shown_by { sb_name_label, sb_link, sb_tool_button };

QWidget *make(e_shown_by kind, const QString &text, QWidget *row)
{
    switch (kind) {
    case sb_name_label:
        return new bw_name_label(text, row);
    case sb_link:
        return new bw_label(text, row, QStringLiteral("user:u-1"));
    case sb_tool_button: {
        auto *button = new bw_tool_button(text, row, QString(), 0, 0, QStringLiteral("u-1"), 0);
        button->show_as_name();
        return button;
    }
    }
    return nullptr;
}

QString shown(QWidget *widget)
{
    if (auto *button = qobject_cast<bw_tool_button *>(widget))
        return button->shown_text();
    return static_cast<bw_name_label *>(widget)->shown_text();
}
}  // namespace

void test_bw_name_label::a_name_never_sets_the_width_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    for (const auto &[kind, name] : {std::pair{sb_name_label, "label"}, {sb_link, "link"}, {sb_tool_button, "button"}}) {
        QTest::addRow("%s, long name", name) << int(kind) << long_name << true;
        QTest::addRow("%s, short name", name) << int(kind) << QStringLiteral("Ann <Lee>") << false;
    }
}

void test_bw_name_label::a_name_never_sets_the_width()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    QWidget *widget = make(e_shown_by(kind), text, &row);
    layout->addWidget(widget);
    widget->setToolTip(QStringLiteral("10.0.0.1"));
    row.resize(300, 40);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row, bw_test::wait_ms));

    const int whole = widget->fontMetrics().horizontalAdvance(text);
    // The row can be made narrower than the name, and the window is not widened by it.
    QVERIFY2(row.minimumSizeHint().width() < 100, qPrintable(QString::number(row.minimumSizeHint().width())));
    QVERIFY(widget->sizeHint().width() < qMax(whole, 100) + 40);
    QCOMPARE(row.width(), 300);
    if (!cut) {
        QCOMPARE(shown(widget), text);
        return;
    }
    QVERIFY2(shown(widget).endsWith(QChar(0x2026)), qPrintable(shown(widget)));
    QVERIFY(widget->fontMetrics().horizontalAdvance(shown(widget)) <= widget->width());
    QVERIFY(text.startsWith(shown(widget).chopped(1)));
    // The tool tip: the whole name as it is, never markup, then the widget's own.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QVERIFY(QCoreApplication::sendEvent(widget, &help));
    if (auto *label = qobject_cast<bw_name_label *>(widget)) {
        QCOMPARE(label->tool_tip_text(), bw_name_label::whole_name_tip(text, QStringLiteral("10.0.0.1")));
        QVERIFY(label->tool_tip_text().contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;<br>10.0.0.1")));
    }
    // Given room, more of the name shows.
    const QString narrow = shown(widget);
    row.resize(600, 40);
    QTRY_VERIFY(shown(widget).size() > narrow.size());
}

void test_bw_name_label::markup_and_wrapped_text_are_laid_out_as_a_label()
{
    QWidget row;
    auto *wrapped = new bw_name_label(long_name, &row);
    wrapped->setWordWrap(true);
    auto *markup = new bw_name_label(&row);
    markup->setTextFormat(Qt::RichText);
    markup->setText(QStringLiteral("<b>") + long_name.left(40) + QStringLiteral("</b>"));
    for (bw_name_label *label : {wrapped, markup}) {
        QLabel plain;
        plain.setWordWrap(label->wordWrap());
        plain.setTextFormat(label->textFormat());
        plain.setText(label->text());
        plain.setFont(label->font());
        QCOMPARE(label->minimumSizeHint(), plain.minimumSizeHint());
        QCOMPARE(label->shown_text(), label->text());
    }
}

BW_TEST_MAIN(test_bw_name_label)
#include "test_bw_name_label.moc"
