/*
 * Turns the mouse wheel by one notch over a menu, a number, a day or a row of tabs, placed in a
 * scrolling form, on a graphics scene or in a plain window. Each data row names the place, the
 * kind of field and whether the user has chosen the field, which here means that it has the focus.
 * The test builds that window, gives the focus to the field or to a line edit beside it, sends the
 * wheel, and compares the field's value and the scroll bar with what they were. The rule is
 * installed once, before the first window is made.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_wheel_rule.h"

// The wheel over a form: a field passed by keeps its value and the form
// scrolls, where it can; a field the user chose takes the wheel.
class test_bw_wheel_rule : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the other slots, so the rule is in force when the
    // first field is created.
    void initTestCase() { bw_wheel_rule::install(); }
    void a_field_passed_by_keeps_its_value_data();
    void a_field_passed_by_keeps_its_value();
};

namespace {
// The places travel through the data table as int, which Qt Test can store without registering the
// enum.
enum e_place { in_a_form_that_scrolls, on_a_scene, in_a_window_that_does_not_scroll };

// Makes a field with room to move downwards, so that a notch which reaches it changes its value:
// the menu and the tabs start at the first of three entries, the number at 50 of 0 to 100. The
// field has no parent; the layout or the scene it is put in takes ownership.
QWidget *make_field(const QString &kind)
{
    if (kind == QLatin1String("menu")) {
        auto *menu = new QComboBox;
        menu->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        return menu;
    }
    if (kind == QLatin1String("number")) {
        auto *number = new QSpinBox;
        number->setRange(0, 100);
        number->setValue(50);
        return number;
    }
    if (kind == QLatin1String("tabs")) {
        auto *tabs = new QTabBar;
        for (const char *title : {"Find", "Details", "Access"})
            tabs->addTab(QLatin1String(title));
        return tabs;
    }
    // Any kind other than the three above gives a date field.
    auto *day = new QDateEdit(QDate(2026, 6, 15));
    day->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    return day;
}

// Reads the value as text, so that one comparison serves all the kinds.
QString value_of(QWidget *field)
{
    if (auto *menu = qobject_cast<QComboBox *>(field))
        return menu->currentText();
    if (auto *number = qobject_cast<QSpinBox *>(field))
        return number->text();
    if (auto *tabs = qobject_cast<QTabBar *>(field))
        return tabs->tabText(tabs->currentIndex());
    // This cast is unchecked: a new kind in make_field needs its own branch above, or it would be
    // read as a date field.
    return static_cast<QDateEdit *>(field)->text();
}

// One notch of the wheel, down, over the middle of the widget.
void turn(QWidget *under, QPoint at)
{
    // Qt counts a usual notch as 120 eighths of a degree, and a negative y turns the wheel towards
    // the user.
    QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
}
}  // namespace

void test_bw_wheel_rule::a_field_passed_by_keeps_its_value_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("a menu in a form that scrolls") << int(in_a_form_that_scrolls) << "menu" << false;
    QTest::newRow("a number in a form that scrolls") << int(in_a_form_that_scrolls) << "number" << false;
    QTest::newRow("a day in a form that scrolls") << int(in_a_form_that_scrolls) << "day" << false;
    QTest::newRow("a menu chosen in a form that scrolls") << int(in_a_form_that_scrolls) << "menu" << true;
    QTest::newRow("tabs in a form that scrolls") << int(in_a_form_that_scrolls) << "tabs" << false;
    QTest::newRow("tabs in a window that does not scroll") << int(in_a_window_that_does_not_scroll) << "tabs"
                                                           << false;
    QTest::newRow("tabs chosen") << int(in_a_window_that_does_not_scroll) << "tabs" << true;
    QTest::newRow("a menu on a scene's panel") << int(on_a_scene) << "menu" << false;
    QTest::newRow("a number on a scene's panel") << int(on_a_scene) << "number" << false;
    QTest::newRow("a menu in a window that does not scroll") << int(in_a_window_that_does_not_scroll) << "menu"
                                                             << false;
    QTest::newRow("a menu chosen in a window that does not scroll")
        << int(in_a_window_that_does_not_scroll) << "menu" << true;
}

void test_bw_wheel_rule::a_field_passed_by_keeps_its_value()
{
    QFETCH(int, place);
    QFETCH(QString, kind);
    QFETCH(bool, chosen);
    QWidget window;
    window.resize(400, 300);
    auto *layout = new QVBoxLayout(&window);
    // Where the user types meanwhile: the field is not the window's only
    // one, which would take the focus as the window opens.
    auto *elsewhere = new QLineEdit;
    layout->addWidget(elsewhere);
    QWidget *field = make_field(kind);
    // Stays null in the window that does not scroll, where there is no scroll bar to check.
    QAbstractScrollArea *view = nullptr;
    // Lives on the stack and owns the proxy made from the field, so the field goes when the scene
    // does.
    QGraphicsScene scene;
    if (place == in_a_form_that_scrolls) {
        auto *area = new QScrollArea;
        auto *form = new QWidget;
        auto *rows = new QVBoxLayout(form);
        rows->addWidget(field);
        // Makes the form far taller than the 300 pixel window, so that there is something to
        // scroll.
        rows->addSpacing(2000);
        area->setWidget(form);
        area->setWidgetResizable(true);
        layout->addWidget(area);
        view = area;
    } else if (place == on_a_scene) {
        // A scene 3000 high gives the view the same room to scroll.
        scene.setSceneRect(0, 0, 300, 3000);
        QGraphicsProxyWidget *proxy = scene.addWidget(field);
        proxy->setPos(10, 10);
        auto *graphics = new QGraphicsView(&scene);
        graphics->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(graphics);
        view = graphics;
    } else {
        layout->addWidget(field);
        // Takes up the spare height, so that the field keeps its own.
        layout->addStretch();
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No field is chosen by the wheel alone.
    QVERIFY(field->focusPolicy() != Qt::WheelFocus);
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *typing = chosen ? field : elsewhere;
    typing->setFocus();
    // Focus can arrive late from the window system, so the test waits for it before reading the
    // starting value.
    QTRY_VERIFY(typing->hasFocus());
    const QString before = value_of(field);

    if (place == on_a_scene) {
        // Through the view, the scene and the proxy, as the wheel comes.
        turn(view->viewport(), static_cast<QGraphicsView *>(view)->mapFromScene(field->graphicsProxyWidget()->pos())
                                   + QPoint(5, 5));
    } else {
        // Sent straight to the field; a wheel it leaves alone has to reach the scroll area around
        // it for the form to move.
        turn(field, field->rect().center());
    }

    // Only a field the user chose takes the wheel.
    QCOMPARE(value_of(field) != before, chosen);
    // The view starts at the top, so a value above 0 means that the wheel scrolled it. Exactly one
    // of the two moves: the field when chosen, the view otherwise.
    if (view)
        QCOMPARE(view->verticalScrollBar()->value() > 0, !chosen);
}

BW_TEST_MAIN(test_bw_wheel_rule)
#include "test_bw_wheel_rule.moc"
