#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QLocale>
#include <QSignalSpy>
#include "bw_test_main.h"

#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "scene_fixtures.h"

using namespace scene_fixtures;

namespace {
// Answers the number dialog for as long as it lives and counts the questions.
struct int_answerer
{
    int asked = 0;
    bw_dialog_hooks::s_int_request last;
    // Read before the constructor body replaces the hook, since member initialisers run first; the
    // destructor relies on that order.
    bw_dialog_hooks::int_hook previous = bw_dialog_hooks::get_int;

    int_answerer(int answer, bool confirmed)
    {
        // The lambda keeps a pointer to this answerer, so the answerer must not be copied or
        // moved, and must outlive the presses it answers.
        bw_dialog_hooks::get_int = [this, answer, confirmed](
                                       const bw_dialog_hooks::s_int_request &request, bool *ok) {
            ++asked;
            last = request;
            *ok = confirmed;
            return answer;
        };
    }
    ~int_answerer() { bw_dialog_hooks::get_int = previous; }
};

// Hands the press straight to the item, so it needs no view and no pointer position over it.
void press(QGraphicsScene &scene, QGraphicsItem *item)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    event.setButton(Qt::LeftButton);
    scene.sendEvent(item, &event);
}

const char *const settings_text =
    "<ob_graphic_text><set_all>Set all selected</set_all></ob_graphic_text>";
}  // namespace

class test_bw_number_display : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void shows_its_value_data();
    void shows_its_value();
    void a_confirmed_value_goes_out_once_data();
    void a_confirmed_value_goes_out_once();
};

void test_bw_number_display::shows_its_value_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -25;
}

void test_bw_number_display::shows_its_value()
{
    QFETCH(int, value);
    bw_number_display display(nullptr, nullptr, QStringLiteral("Left"), ct_left, -25, 0, value,
                              QString(), false);
    QCOMPARE(display.text(), QString::number(value));
    QCOMPARE(display.font().pixelSize(), 10);
    QVERIFY(!display.isVisible());
    QCOMPARE(display.pos(), QPointF(-25, 0));
    // A text set by hand shows whether set_value writes at all: the same value leaves "kept"
    // standing, and a value one higher replaces it.
    display.setText(QStringLiteral("kept"));
    display.set_value(value);
    QCOMPARE(display.text(), QStringLiteral("kept"));
    display.set_value(value + 1);
    QCOMPARE(display.text(), QString::number(value + 1));
}

void test_bw_number_display::a_confirmed_value_goes_out_once_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("read_only");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("sent");
    QTest::newRow("confirmed") << true << false << false << 1 << 1;
    QTest::newRow("cancelled") << false << false << false << 1 << 0;
    // These last two rows would confirm if they were asked; the zeros show that the press stops
    // before the question.
    QTest::newRow("read-only") << true << true << false << 0 << 0;
    QTest::newRow("input disabled") << true << false << true << 0 << 0;
}

void test_bw_number_display::a_confirmed_value_goes_out_once()
{
    QFETCH(bool, confirmed);
    QFETCH(bool, read_only);
    QFETCH(bool, disabled);
    QFETCH(int, asked);
    QFETCH(int, sent);
    QGraphicsScene scene;
    bw_object owner(nullptr, object_id(1), object_record(2, 0, 0, 80, 80), QString(), &scene,
                    &scene, false);
    QSignalSpy values(&owner, &bw_object::broadcast_value);
    auto *display = new bw_number_display(nullptr, &owner, QStringLiteral("Width"), ct_width, 85,
                                          0, 80, QString::fromLatin1(settings_text), read_only);
    display->input_disabled = disabled;
    display->show();
    scene.addItem(display);
    int_answerer answerer(250, confirmed);
    press(scene, display);
    QCOMPARE(answerer.asked, asked);
    QCOMPARE(values.count(), sent);
    // Without a signal there is no first entry to read, so the arguments are looked at only when
    // one is expected.
    if (sent) {
        QCOMPARE(values.at(0).at(0).value<e_common_value>(), ct_width);
        QCOMPARE(values.at(0).at(1).toInt(), 250);
    }
    if (asked) {
        // The title comes from set_all in the settings, the label from the display's own name, and
        // the value offered is its present 80.
        QCOMPARE(answerer.last.title, QStringLiteral("Set all selected"));
        QCOMPARE(answerer.last.label, QStringLiteral("Width"));
        QCOMPARE(answerer.last.value, 80);
        QCOMPARE(answerer.last.minimum, -2000);
        QCOMPARE(answerer.last.maximum, 4000);
    }
    // The number itself follows only when the items apply the value.
    QCOMPARE(display->value, 80);
}

BW_TEST_MAIN(test_bw_number_display)
#include "test_bw_number_display.moc"
