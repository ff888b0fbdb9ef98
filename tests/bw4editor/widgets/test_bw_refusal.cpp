#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_refusal.h"

// The one rule for typed text that goes into tagged messages, and the note a
// field shows while it refuses its text: beside the field, never taking the
// focus, following the field out of view and back, gone once the text is clean.
class test_bw_refusal : public QObject
{
    Q_OBJECT

private slots:
    void the_rule_data();
    void the_rule();
    void the_note_stands_beside_the_field_and_takes_no_keys();
};

void test_bw_refusal::the_rule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("plain words") << QStringLiteral("Science exam 2") << false;
    QTest::newRow("an entity is text") << QStringLiteral("&lt;b&gt;") << false;
    QTest::newRow("opening bracket") << QStringLiteral("x<") << true;
    QTest::newRow("closing bracket") << QStringLiteral("a > b") << true;
    QTest::newRow("a closing tag") << QStringLiteral("x</b>") << true;
}

void test_bw_refusal::the_rule()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QCOMPARE(bw_refusal::holds_angle_bracket(text), refused);
    QLineEdit field;
    QCOMPARE(bw_refusal::check(&field, text, QStringLiteral("No brackets.")), refused);
    QCOMPARE(bw_refusal::note(&field) != nullptr, refused);
}

void test_bw_refusal::the_note_stands_beside_the_field_and_takes_no_keys()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QTabWidget(&window);
    auto *page = new QWidget;
    auto *page_layout = new QVBoxLayout(page);
    auto *name = new QLineEdit(page);
    auto *description = new QTextEdit(page);
    page_layout->addWidget(name);
    page_layout->addWidget(description);
    tabs->addTab(page, QStringLiteral("View"));
    tabs->addTab(new QWidget, QStringLiteral("Other"));
    layout->addWidget(tabs);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), name);

    const QString message = QStringLiteral("Names cannot hold angle brackets.");
    QTest::keyClicks(name, QStringLiteral("x<"));
    QVERIFY(bw_refusal::check(name, name->text(), message));
    const QLabel *note = bw_refusal::note(name);
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), message);
    QCOMPARE(note->mapTo(&window, QPoint()), name->mapTo(&window, QPoint(0, name->height())));
    QVERIFY(note->width() >= name->width());
    QCOMPARE(note->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(bw_refusal::refused_field(&window), name);
    // Checked again while still refused, the one note stays.
    QTest::keyClicks(name, QStringLiteral("/b>"));
    QVERIFY(bw_refusal::check(name, name->text(), message));
    QCOMPARE(window.findChildren<QLabel *>(QStringLiteral("bw_refusal_note")).size(), 1);
    QCOMPARE(name->text(), QStringLiteral("x</b>"));

    // Out of view with its tab, and back with it.
    tabs->setCurrentIndex(1);
    QVERIFY(!note->isVisible());
    tabs->setCurrentIndex(0);
    QVERIFY(note->isVisible());
    // The window grows: the note keeps to the field.
    window.resize(600, 400);
    QTRY_COMPARE(note->mapTo(&window, QPoint()), name->mapTo(&window, QPoint(0, name->height())));

    // A clean text, typed or put there by the page, takes the note away.
    name->setText(QStringLiteral("Another record"));
    QVERIFY(!bw_refusal::note(name));
    QVERIFY(!note->isVisible());
    QCOMPARE(bw_refusal::refused_field(&window), nullptr);

    // A text edit is a field too.
    description->setPlainText(QStringLiteral("a > b"));
    QVERIFY(bw_refusal::check(description, description->toPlainText(), message));
    QCOMPARE(bw_refusal::refused_field(&window), description);
    QVERIFY(!bw_refusal::check(description, QStringLiteral("a is more than b"), message));
    QCOMPARE(bw_refusal::refused_field(&window), nullptr);
}

BW_TEST_MAIN(test_bw_refusal)
#include "test_bw_refusal.moc"
