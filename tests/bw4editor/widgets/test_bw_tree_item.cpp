/*
 * Creates tree items of several kinds and checks what they keep and how they behave in a tree. The
 * kind decides the item flags, and so whether a row can be ticked, edited, dragged or dropped on.
 * The text is tidied on the way in, and a tool tip must read as it was typed even when it looks
 * like markup.
 */
#include <QPixmap>
#include "bw_test_main.h"

#include "bw4editor/widgets/bw_tree_item.h"
#include "bw_test_tips.h"

class test_bw_tree_item : public QObject
{
    Q_OBJECT

private slots:
    void flags_by_kind_data();
    void flags_by_kind();
    void carries_what_it_was_given();
    void a_tip_shows_as_typed_data();
    void a_tip_shows_as_typed();
};

void test_bw_tree_item::flags_by_kind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("flags");
    // Versions share one set of flags: they can be ticked but neither edited nor dragged.
    const int version = int(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    QTest::newRow("current version") << 1 << version;
    QTest::newRow("current screen")
        << 2
        << int(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
               | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
    QTest::newRow("old version not held") << 3 << version;
    QTest::newRow("old version held") << 4 << version;
    QTest::newRow("old screen")
        << 5 << int(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    // A value outside the kinds above, here 9, gets the flags of a version.
    QTest::newRow("any other value") << 9 << version;
}

void test_bw_tree_item::flags_by_kind()
{
    QFETCH(int, kind);
    QFETCH(int, flags);
    bw_tree_item item(QIcon(), QStringLiteral("x"), QString(), QString(), 0, e_tree_item(kind));
    QCOMPARE(int(item.flags()), flags);
    // Qt's type() is fixed at construction, while the kind field can be written later, so both are
    // compared.
    QCOMPARE(item.type(), kind);
    QCOMPARE(int(item.kind), kind);
}

void test_bw_tree_item::carries_what_it_was_given()
{
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::blue);
    // Runs of blanks, tabs and line breaks become single spaces and the ends are trimmed: "
    // Screen \t one\n  two " is kept as "Screen one two".
    bw_tree_item item(QIcon(pixmap), QStringLiteral("  Screen \t one\n  two "),
                      QStringLiteral("tip"), QStringLiteral("scr-1"), -1, ti_current_screen);
    QCOMPARE(item.text(0), QStringLiteral("Screen one two"));
    QCOMPARE(item.toolTip(0), QStringLiteral("tip"));
    QVERIFY(!item.icon(0).isNull());
    QCOMPARE(item.id, QStringLiteral("scr-1"));
    QCOMPARE(item.number, -1);
    item.kind = ti_old_screen;
    QCOMPARE(item.kind, ti_old_screen);
}

void test_bw_tree_item::a_tip_shows_as_typed_data()
{
    QTest::addColumn<QString>("tip");
    QTest::newRow("plain") << "Published by Ann Lee - 2026-03-01\nVersion 2";
    QTest::newRow("bold") << "Published by <b>Ann</b> Lee";
    QTest::newRow("a picture") << "Published by <img src=\"/etc/ssl/private/key.png\"> Ann";
    QTest::newRow("a link") << "Published by <a href=\"file:///bin/sh\">Ann</a>";
    QTest::newRow("a heading") << "<h1>Ann</h1>";
}

// A tip may carry the names of the station's users (who published a
// version): it shows them as typed, never as markup.
void test_bw_tree_item::a_tip_shows_as_typed()
{
    QFETCH(QString, tip);
    bw_tree_item item(QIcon(), QStringLiteral("v2"), tip, QString(), 1, ti_old_version_held);
    // The stored tip need not equal the typed text, so the comparison is made on the tip as read.
    QCOMPARE(bw_test::tip_as_read(item.toolTip(0)), tip);
}

BW_TEST_MAIN(test_bw_tree_item)
#include "test_bw_tree_item.moc"
