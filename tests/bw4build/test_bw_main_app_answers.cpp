/*
 * Walks small screen records through bw_main_app and compares the HTML, the element lists, the
 * results slots and the exported files with exact text. Miniature templates print little more than
 * their placeholders, so a wrong value shows at its own place. The lists of a screen run parallel:
 * position n in the ids, types, answers and marks belongs to one element. A new fixture and app
 * are made before a test and removed after it, so a test may change templates, styles and options
 * freely, as long as it does so before the walk.
 */
#include "bw_test_main.h"

#include "bw4build/bw_main_app.h"
#include "bw_test.h"
#include "bw_test_editor.h"
#include "bw_test_objects.h"

using namespace bw_test_objects;

namespace {
// Miniature element templates, as pairs of a name and a resource. Two placeholders side by side
// join their values: __file_name____suffix__ turns tf and .gif into tf.gif. X and Y are the
// additions for ticks and for the score; they follow an element's own HTML and vanish when a test
// sets show_ticks to false and mark_display to 0.
const char *const store =
    "<bwname>menu</bwname><bwresource>M(__id__,__left__,__top__,__width__,__height__,__z_index__,"
    "__border_colour__)<__options__></bwresource>"
    "<bwname>field</bwname><bwresource>F(__id__,__filters__,__left__,__top__)</bwresource>"
    "<bwname>field_real_numbers</bwname><bwresource>real</bwresource>"
    "<bwname>button</bwname><bwresource>B(__id__,__file_name____suffix__,__width__,__height__,__left__,"
    "__top__)</bwresource>"
    "<bwname>hotspot</bwname><bwresource>H(__id__,__normal_opacity_real__,__normal_opacity__,"
    "__rollover_opacity_real__,__rollover_opacity__,__down_opacity_real__,__down_opacity__,__bg_colour__)"
    "</bwresource>"
    "<bwname>true_false</bwname><bwresource>TF(__id__,__file_name____suffix__,__width__,"
    "__button_half_width__)</bwresource>"
    "<bwname>drag</bwname><bwresource>D(__id____suffix__,__left__,__top__,__width__,__height__)</bwresource>"
    "<bwname>drag_text</bwname><bwresource>DT(__id__,__left__,__top__,__width__,__height__)[__text__]</bwresource>"
    "<bwname>ticksandcrosses</bwname><bwresource>X(__id__,__tick_left__,__tick_top__)</bwresource>"
    "<bwname>percent_score</bwname><bwresource>Y(__id__)</bwresource>";

// Results templates by element kind. A hotspot has no entry of its own and comes out through
// select_button like a button, which is why both show as B[...] below. prep_menu takes the place
// of menu on a preparation screen.
const char *const results =
    "<menu>M[__num__|__options__|__text__]</menu><prep_menu>PM[__num__]</prep_menu>"
    "<field>F[__num__|__options__|__text__]</field><select_button>B[__num__|__text__]</select_button>"
    "<tf_button>TF[__num__|__text__]</tf_button><drag>D[__num__|__options__|__text__]</drag>";

// The calculator's keys carry the element's position; the line's own number
// counts from 1.
const char *const keyed_results =
    "<select_button>B[__num__|__selected___num____|__score___num____|__max___num____]</select_button>"
    "<tf_button>TF[__num__|__tf_selected___num____]</tf_button>"
    "<menu>M[__num__.<bwmu7ops__num__>__options__</bwmu7ops__num__>__score___num____]</menu>";

// Starts with the PNG signature, from which the .png suffix in the expected file names follows.
// The length is explicit and counts the literal's terminating zero: 8 signature bytes, 21 of text
// and 1 zero make 30.
const QByteArray png_bytes("\x89PNG\r\n\x1a\n-twenty-bytes-or-more", 30);

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Writes label and mark pairs in the record's form: {"a", "0", "b", "100"} becomes
// a<q3m>0<b6w>b<q3m>100 inside marks_array. The bound i + 1 drops a last label that has no mark,
// so rows that need an entry without a mark write the array by hand.
QString answers(const QStringList &pairs)
{
    QStringList entries;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        entries << pairs.at(i) + "<q3m>" + pairs.at(i + 1);
    return "<marks_array>" + entries.join("<b6w>") + "</marks_array>";
}
}

// Qt Test runs init and cleanup around each test, and for a test with rows around each row. A slot
// ending in _data supplies the rows for the slot of the same name without that ending, so the two
// must be renamed together and their columns must match the QFETCH types.
class test_bw_main_app_answers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screen_of_every_kind();
    void preparation_screen();
    void choices_data();
    void choices();
    void true_false_answer_data();
    void true_false_answer();
    void hotspot_opacity_data();
    void hotspot_opacity();
    void custom_images_data();
    void custom_images();
    void field_of_unknown_type();
    void drag_targets();
    void drag_look_data();
    void drag_look();
    void results_line_numbers();

private:
    // Both are made in init and deleted in cleanup. The app works on the port of the fixture's
    // editor, so the fixture has to live longer than the app.
    bw_build_fixture *fixture = nullptr;
    bw_main_app *app = nullptr;
    s_build_screen walk(const QString &record);
};

void test_bw_main_app_answers::init()
{
    fixture = new bw_build_fixture;
    app = new bw_main_app(fixture->editor.port());
    // Runs the event loop until the editor has received build_ready as its one command. Without
    // this wait a test could start while the connection is still being made.
    QTRY_COMPARE(fixture->editor.commands(), QStringList{QStringLiteral("build_ready")});
    app->templates = bw_main_app::read_named_templates(bw_string(QLatin1String(store)));
    app->results_template = bw_string(QLatin1String(results));
}

void test_bw_main_app_answers::cleanup()
{
    // The app goes first because it is connected to the editor inside the fixture.
    delete app;
    app = nullptr;
    delete fixture;
}

s_build_screen test_bw_main_app_answers::walk(const QString &record)
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes one
    // argument, and hides the helper in the namespace.
    return bw_test_objects::walk(*app, record);
}

// Puts a menu, field, button, hotspot, true/false and drag on one screen. Of the eight objects six
// become elements. The text (type 1) and the target (type 2) get no entry in the lists; they serve
// others, the text through the menu's text_link and the target through the drag's sid.
void test_bw_main_app_answers::screen_of_every_kind()
{
    app->style_settings = bw_string(
        "<menu_edit_style><border_colour>808080</border_colour></menu_edit_style>"
        "<hotspot_styles><hs0><fill_colour>fcc</fill_colour><normal>0.3</normal><down>0.8</down></hs0></hotspot_styles>"
        "<button_styles><bs2><tf><file_name>tf</file_name><width>101</width></tf><suffix>.gif</suffix></bs2>"
        "</button_styles>");
    const QString objects =
        object(10, 1, "<bwml>0<bws>0<bws>Pick<bwb>0<bws>0<bws>one</bwml>")
        + object(1, 7, box(1, 2, 30, 40) + "<layer>2</layer><text_link>" + object_id(10) + "</text_link>"
                           + answers({"a", "0", "b", "100", "c", "50"}))
        + object(2, 8, box(3, 4, 50, 20) + "<field_type>5</field_type>"
                           + answers({"DP2:3.14-3.16", "100", "DP2:3.14-3.16", "50"}))
        + object(3, 4, box(5, 6, 70, 80) + "<style>100</style><cf1>" + base64(png_bytes)
                           + "</cf1><mark_if_selected>100</mark_if_selected>")
        + object(4, 5, box(7, 8, 20, 20) + "<mark_if_selected>50</mark_if_selected>")
        + object(5, 6, box(9, 10, 70, 80) + "<style>2</style><mark_if_true_selected>50</mark_if_true_selected>"
                           "<mark_if_false_selected>50</mark_if_false_selected>")
        + object(6, 2, box(300, 10, 50, 60) + "<name>target</name>")
        + object(7, 9, box(10, 10, 40, 40) + "<bwml>drag<bwf> me</bwml><marks_array><sid>" + object_id(6)
                           + "</sid><mk>100</mk><b6w><sid>" + object_id(6) + "</sid><tg>0</tg></marks_array>");
    // Right answers for buttons, hotspots and drags come from published_selections, not from
    // marks. The button is listed and gets 1; the hotspot is not listed and gets 0 although
    // selecting it earns 50; the drag's :1 becomes its 1. The entries for the drag's picture,
    // adjustment and size are named after its published id.
    const QString more = "<results_text_list>" + object_id(4) + "</results_text_list>"
                         "<published_selections>" + object_id(3) + "," + object_id(7) + ":1</published_selections>"
                         "<" + published(7) + "_drag_image>" + base64(png_bytes) + "</" + published(7) + "_drag_image>"
                         "<" + published(7) + "_drag_adjustment>2</" + published(7) + "_drag_adjustment>"
                         "<" + published(7) + "_width>44</" + published(7) + "_width>"
                         "<" + published(7) + "_height>45</" + published(7) + "_height>";
    const s_build_screen screen = walk(bw_test_objects::screen("a", 0, objects, more));

    // A hotspot's id carries its normal and pressed opacity in percent: 0.3 and 0.8 from style hs0
    // give _30_80. The same long id has to appear in the lists, the quoted ids and the HTML.
    const QString m = published(1), f = published(2), b = published(3), h = published(4) + "_30_80",
                  t = published(5), d = published(7);
    QCOMPARE(screen.element_ids, (QStringList{m, f, b, h, t, d}));
    QCOMPARE(screen.element_types,
             (QStringList{"g_element_type.menu", "g_element_type.field_real_number", "g_element_type.button",
                          "g_element_type.hotspot", "g_element_type.true_false", "g_element_type.drag"}));
    QCOMPARE(screen.element_user_answers, (QStringList{"0", "''", "0", "0", "0", "-1"}));
    QCOMPARE(screen.element_initial_values, (QStringList{"[]", "''", "0", "0", "0", "-1"}));
    QCOMPARE(screen.element_quoted_ids,
             (QStringList{"'" + m + "'", "'" + f + "'", "'" + b + "'", "'" + h + "'", "'" + t + "'", "'" + d + "'"}));
    // A menu's list starts with the position of its best choice, the blank being 0: b with 100 is
    // '2'. A field's list starts with an answer fit to show, 3.14 from DP2:3.14-3.16, then has a
    // blank in the place of the unmatched mark, then the entries as written. The true/false marks
    // tie at 50, which counts as true.
    QCOMPARE(screen.element_correct_answers,
             (QStringList{"['2','a','b','c']", "['3.14',' ','DP2:3.14-3.16','DP2:3.14-3.16']", "1", "0", "1", "1"}));
    // The menu's first mark is for the blank choice; the field's first two are for no answer and
    // for an unmatched one. The drag's list starts with its position, 10,10 less the adjustment of
    // 2. A target group holds the mark followed by the target's box, and the entry with tg 0
    // leaves empty brackets.
    QCOMPARE(screen.element_marks, (QStringList{"[0,0,100,50]", "[0,0,100,50]", "[100,0]", "[50,0]", "[50,50,0]",
                                                "[bwdragdefault8,8,0,(100,300,10,50,60),()]"}));

    // Image cf1 of a button is saved under number 2, one more than its index, while the drag's
    // rendered picture has no number. Names and contents are parallel lists, so their order
    // matters.
    QCOMPARE(app->file_names, (QStringList{"buttons/" + b + "2.png", d + ".png"}));
    QCOMPARE(app->file_contents, (QList<QByteArray>{png_bytes, png_bytes}));

    // results_text_list moves the hotspot to the front, and the others follow in screen order. The
    // numbers don't move with them: the hotspot is still 4, its position among the elements
    // counted from 1. The drag's target with tg 0 is not among its options. Texts are enclosed in
    // U+2068 and U+2069, which isolate their writing direction.
    QCOMPARE(screen.results_slots,
             (QStringList{"B[4|]", "M[1| bwmu4chiceabwmu4chicebbwmu4chicec|\u2068Pick one\u2069]",
                          "F[2|3.14bwmu4chice bwmu4chiceDP2:3.14-3.16bwmu4chiceDP2:3.14-3.16|]", "B[3|]", "TF[5|]",
                          "D[6|target|\u2068drag me\u2069]"}));

    // Ticks sit 10 left of the element's right edge. For the menu that is 1 + 30 - 10 = 21, with a
    // top of 2 + 40 - 20 = 22. Where a style or picture sets the size, that size counts: the
    // true/false tick is at 9 + 101 - 10 = 100 and the drag's at 8 + 44 - 10 = 42. Half of the
    // width 101 is rounded down to 50.
    QCOMPARE(screen.inner_html,
             "M(" + m + ",1,2,30,40,2,808080)<<option> </option>\n<option>a</option>\n<option>b</option>\n"
             "<option>c</option>>X(" + m + ",21,22)Y(" + m + ")"
             "F(" + f + ",real,3,4)X(" + f + ",43,4)Y(" + f + ")"
             "B(" + b + "," + b + ".png,70,80,5,6)X(" + b + ",65,66)Y(" + b + ")"
             "H(" + h + ",0.3,30,0.05,5,0.8,80,fcc)X(" + h + ",17,8)Y(" + h + ")"
             "TF(" + t + ",tf.gif,101,50)X(" + t + ",100,90)Y(" + t + ")"
             "D(" + d + ".png,8,8,44,45)X(" + d + ",42,33)Y(" + d + ")");
}

// The second argument 1 makes this a preparation screen. Button, hotspot, true/false and drag are
// left out of it, so the menu is element 1 although it is the fifth object. The HTML is the bare
// template, without ticks or score even though neither option is switched off here.
void test_bw_main_app_answers::preparation_screen()
{
    app->templates.insert(QStringLiteral("menu"), QStringLiteral("M"));
    const QString objects = object(3, 4, QString()) + object(4, 5, QString()) + object(5, 6, QString())
                            + object(7, 9, QString()) + object(1, 7, answers({"a", "1"}));
    const s_build_screen screen = walk(bw_test_objects::screen("a", 1, objects));
    QCOMPARE(screen.element_ids, QStringList{published(1)});
    QCOMPARE(screen.element_types, QStringList{"g_element_type.menu"});
    QCOMPARE(screen.element_marks, QStringList{"[0,1]"});
    QCOMPARE(screen.inner_html, QStringLiteral("M"));
    QCOMPARE(screen.results_slots, QStringList{"PM[1]"});
    QCOMPARE(app->file_names, QStringList());
}

// Rows for menus and fields share one table. A menu's marks are the blank's followed by the
// entries'; a field has the mark for an unmatched answer in between, so its entries start at the
// third place.
void test_bw_main_app_answers::choices_data()
{
    QTest::addColumn<int>("type");  // 7 menu, else the field type of a field
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("shown");  // the menu's options, or the field's results options

    // With no entries the blank is still offered, and its mark of 5 stands alone in the list.
    QTest::newRow("menu, no answers") << 7 << "<mark_if_not_selected>5</mark_if_not_selected>" << "[' ']" << "[5]"
                                      << "<option> </option>";
    QTest::newRow("field, no answers") << 0 << "<mark_if_not_selected>5</mark_if_not_selected>"
                                                "<mark_if_unmatched>-3</mark_if_unmatched>"
                                       << "[' ',' ']" << "[5,-3]" << " bwmu4chice ";
    // Equal marks go to the earlier entry: a and b both have 50, and the answer is position 1.
    QTest::newRow("menu, first of equal best") << 7 << answers({"a", "50", "b", "50"}) << "['1','a','b']" << "[0,50,50]"
                                               << "<option> </option>\n<option>a</option>\n<option>b</option>";
    // An entry has to earn more than the blank to be the answer. Here both earn 10, so the first
    // item stays blank.
    QTest::newRow("menu, none above blank") << 7 << "<mark_if_not_selected>10</mark_if_not_selected>" + answers({"a", "10"})
                                            << "[' ','a']" << "[10,10]" << "<option> </option>\n<option>a</option>";
    // As the editor's menu offers it: an entry without its mark has mark 0.
    QTest::newRow("menu, entry without a mark") << 7 << "<marks_array>x<b6w>a<q3m>5</marks_array>"
                                                << "['2','x','a']" << "[0,0,5]"
                                                << "<option> </option>\n<option>x</option>\n<option>a</option>";
    // Blank rows only keep the author's places: not offered, whatever their mark.
    QTest::newRow("menu, blank rows") << 7 << "<marks_array><q3m>0<b6w>a<q3m>5<b6w> <q3m>9<b6w>b<q3m>7<b6w><b6w></marks_array>"
                                      << "['2','a','b']" << "[0,5,7]"
                                      << "<option> </option>\n<option>a</option>\n<option>b</option>";
    // The row of two spaces is dropped together with its 300, so yes with 100 becomes the answer
    // shown.
    QTest::newRow("field, blank rows") << 1 << "<marks_array><q3m>0<b6w>  <q3m>300<b6w>yes<q3m>100</marks_array>"
                                       << "['yes',' ','yes']" << "[0,0,100]" << "yesbwmu4chice bwmu4chiceyes";
    // An unmatched answer earns 50, more than either entry with 30 and 40, so there is no entry to
    // show as the right one.
    QTest::newRow("field, nothing above unmatched") << 1 << "<mark_if_unmatched>50</mark_if_unmatched>" + answers({"a", "30", "b", "40"})
                                                    << "[' ',' ','a','b']" << "[0,50,30,40]"
                                                    << " bwmu4chice bwmu4chiceabwmu4chiceb";
    QTest::newRow("field, apostrophe") << 1 << answers({"it's", "10"}) << "['it\\'s',' ','it\\'s']" << "[0,0,10]"
                                       << "it&#39;sbwmu4chice bwmu4chiceit&#39;s";
    // The same label is escaped twice in different ways: for the script, where angle brackets
    // become \x3c and \x3e, and for the HTML, where they become entities.
    QTest::newRow("menu, apostrophe and markup") << 7 << answers({"it's <b>", "10"}) << "['1','it\\'s \\x3cb\\x3e']" << "[0,10]"
                                                 << "<option> </option>\n<option>it&#39;s &lt;b&gt;</option>";
    // The script form needs backslash, both quotes and the line break escaped, or the string would
    // end early. The HTML form changes just the quotes and keeps backslash and line break as they
    // are.
    QTest::newRow("field, backslash and quotes") << 1 << answers({"a\\',\"b\"\nc\\", "10"})
                                                 << "['a\\\\\\',\\\"b\\\"\\nc\\\\',' ','a\\\\\\',\\\"b\\\"\\nc\\\\']"
                                                 << "[0,0,10]"
                                                 << "a\\&#39;,&quot;b&quot;\nc\\bwmu4chice bwmu4chicea\\&#39;,&quot;b&quot;\nc\\";
    // A mark has to be a number as a whole. Text that merely begins with 1 counts as 0 and does
    // not reach the script. The 2.5 is kept in the marks, yet the first item stays blank.
    QTest::newRow("menu, mark that is no number") << 7 << answers({"a", "1];alert(1);//", "b", "2.5"}) << "[' ','a','b']"
                                                  << "[0,0,2.5]" << "<option> </option>\n<option>a</option>\n<option>b</option>";
    QTest::newRow("integer field, negative") << 4 << answers({"-5", "10"}) << "['-5',' ','-5']" << "[0,0,10]"
                                             << "-5bwmu4chice bwmu4chice-5";
    // The range sign is the minus after the first number, not the leading one: -5--3 runs from -5
    // to -3 and shows its lower end, -5.
    QTest::newRow("integer field, range") << 4 << answers({"-5--3", "10"}) << "['-5',' ','-5--3']" << "[0,0,10]"
                                          << "-5bwmu4chice bwmu4chice-5--3";
    QTest::newRow("real field, places and range") << 5 << answers({"x", "1", "DP2:3.14-3.16", "10"})
                                                  << "['3.14',' ','x','DP2:3.14-3.16']" << "[0,0,1,10]"
                                                  << "3.14bwmu4chice bwmu4chicexbwmu4chiceDP2:3.14-3.16";
    // The [CS] prefix is taken off the shown answer of a text field, but the entry itself keeps it
    // for the comparison list.
    QTest::newRow("text field, case") << 3 << answers({"[CS]Paris", "10"}) << "['Paris',' ','[CS]Paris']" << "[0,0,10]"
                                      << "Parisbwmu4chice bwmu4chice[CS]Paris";
    // In a real number field [CS] is no prefix and stays part of the answer.
    QTest::newRow("real field keeps [CS]") << 5 << answers({"[CS]1", "10"}) << "['[CS]1',' ','[CS]1']" << "[0,0,10]"
                                           << "[CS]1bwmu4chice bwmu4chice[CS]1";
}

void test_bw_main_app_answers::choices()
{
    QFETCH(int, type);
    QFETCH(QString, fields);
    QFETCH(QString, correct);
    QFETCH(QString, marks);
    QFETCH(QString, shown);
    // Reduces the output to what the row compares: a menu's HTML becomes its options alone, and a
    // field's options are read from its results slot. value(0) gives an empty string where there
    // is no slot, so a failure shows as a mismatch and not as a crash.
    app->templates.insert(QStringLiteral("menu"), QStringLiteral("__options__"));
    app->options.show_ticks = false;
    app->options.mark_display = 0;
    app->results_template = bw_string(QStringLiteral("<field>__options__</field>"));
    const QString record = type == 7 ? object(1, 7, fields)
                                     : object(1, 8, QStringLiteral("<field_type>%1</field_type>").arg(type) + fields);
    const s_build_screen screen = walk(bw_test_objects::screen("a", 0, record));
    QCOMPARE(screen.element_correct_answers, QStringList{correct});
    QCOMPARE(screen.element_marks, QStringList{marks});
    QCOMPARE(type == 7 ? screen.inner_html : screen.results_slots.value(0), shown);
}

// The answer is 1 for true, 2 for false and 0 for none. A choice has to earn more than choosing
// nothing, so 40, 10, 40 gives 0; between equal choices true comes first, so 50, 50, 0 gives 1.
void test_bw_main_app_answers::true_false_answer_data()
{
    QTest::addColumn<int>("on_true");
    QTest::addColumn<int>("on_false");
    QTest::addColumn<int>("on_none");
    QTest::addColumn<QString>("answer");
    QTest::newRow("tie of true and false") << 50 << 50 << 0 << "1";
    QTest::newRow("all zero") << 0 << 0 << 0 << "0";
    QTest::newRow("false best") << 20 << 40 << 0 << "2";
    QTest::newRow("none ties true") << 40 << 10 << 40 << "0";
    QTest::newRow("none ties false") << 10 << 40 << 40 << "0";
}

void test_bw_main_app_answers::true_false_answer()
{
    QFETCH(int, on_true);
    QFETCH(int, on_false);
    QFETCH(int, on_none);
    QFETCH(QString, answer);
    QCOMPARE(bw_main_app::true_false_answer(on_true, on_false, on_none), answer);
}

// The expected text starts with the id's suffix, followed by pairs of the opacity as written and
// in percent for normal, rollover and pressed, then the colour. The record asks for style x, so
// rows without hsx show the fallback to hs0. A missing opacity counts as 0.05.
void test_bw_main_app_answers::hotspot_opacity_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("html");
    QTest::newRow("absent") << "<hs0><fill_colour>c0c</fill_colour></hs0>" << "_5_5,0.05,5,0.05,5,0.05,5,c0c";
    // Percentages are cut, not rounded: 0.29 * 100 is slightly below 29 in binary floating point
    // and gives 28. Values above 1 are not limited to 100 percent, so 2 gives 200.
    QTest::newRow("just below 29") << "<hs0><normal>0.29</normal><over>0.5</over><down>2</down></hs0>"
                                   << "_28_200,0.29,28,0.5,50,2,200,";
    QTest::newRow("named style") << "<hs0><normal>0.9</normal></hs0><hsx><normal>0.3</normal><fill_colour>ccc</fill_colour></hsx>"
                                 << "_30_5,0.3,30,0.05,5,0.05,5,ccc";
    // The percentage stops at 1000000000000000, which keeps the conversion to an integer in range,
    // while the opacity itself is still printed as 1e+300. Infinite values are treated like
    // missing ones.
    QTest::newRow("past any number")
        << "<hs0><normal>1e300</normal><over>inf</over><down>-inf</down></hs0>"
        << "_1000000000000000_5,1e+300,1000000000000000,0.05,5,0.05,5,";
}

void test_bw_main_app_answers::hotspot_opacity()
{
    QFETCH(QString, style);
    QFETCH(QString, html);
    app->style_settings = bw_string("<hotspot_styles>" + style + "</hotspot_styles>");
    app->options.show_ticks = false;
    app->options.mark_display = 0;
    const s_build_screen screen = walk(bw_test_objects::screen("a", 0, object(4, 5, "<style>x</style>")));
    QCOMPARE(screen.inner_html, "H(" + published(4) + html + ")");
    // The part of the expected text before its first comma is the suffix, so the id in the list is
    // held to the one in the HTML.
    QCOMPARE(screen.element_ids, QStringList{published(4) + html.section(',', 0, 0)});
}

// The @ in files and html stands for the published id of object 3; custom_images puts it in. Style
// 100 makes the element use images of its own, under its own id as file name.
void test_bw_main_app_answers::custom_images_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("html");
    const QByteArray gif("GIF89a-twenty-bytes-or-more");
    QTest::newRow("button without images") << 4 << "" << QStringList() << "B(@,@,70,80,5,6)";
    // 19 bytes are too few for an image: no file is written and the name gets no suffix. The last
    // row shows that 20 are enough.
    QTest::newRow("button, short image") << 4 << "<cf0>" + base64(QByteArray(19, 'x')) + "</cf0>" << QStringList()
                                         << "B(@,@,70,80,5,6)";
    // One suffix serves the whole element, so with a PNG in cf0 and a GIF in cf2 the HTML names
    // .gif, the later one.
    QTest::newRow("button, suffix of the last") << 4 << "<cf0>" + base64(png_bytes) + "</cf0><cf2>" + base64(gif) + "</cf2>"
                                                << QStringList{"buttons/@1.png", "buttons/@3.gif"} << "B(@,@.gif,70,80,5,6)";
    // True/false images keep their index as number: cf7 is saved as 7, and cf0 is not used. Bytes
    // that are neither PNG nor GIF are saved as .jpg.
    QTest::newRow("true/false, images 1 to 7") << 6 << "<cf0>" + base64(gif) + "</cf0><cf7>" + base64(QByteArray(20, 'j')) + "</cf7>"
                                               << QStringList{"buttons/@7.jpg"} << "TF(@,@.jpg,70,35)";
}

void test_bw_main_app_answers::custom_images()
{
    QFETCH(int, type);
    QFETCH(QString, fields);
    QFETCH(QStringList, files);
    QFETCH(QString, html);
    app->options.show_ticks = false;
    app->options.mark_display = 0;
    const s_build_screen screen =
        walk(bw_test_objects::screen("a", 0, object(3, type, box(5, 6, 70, 80) + "<style>100</style>" + fields)));
    QCOMPARE(app->file_names, files.replaceInStrings("@", published(3)));
    QCOMPARE(screen.inner_html, QString(html).replace('@', published(3)));
}

// The lists of a screen stay in step whatever field type a record holds.
void test_bw_main_app_answers::field_of_unknown_type()
{
    app->options.show_ticks = false;
    app->options.mark_display = 0;
    // Type 9 is no known field type, so [CS] is not taken off as it would be for a text field. The
    // button behind it shows whether a list has missed its entry: that list would have one item
    // instead of two. Empty positions and sizes in the HTML become 100.
    const s_build_screen screen = walk(bw_test_objects::screen(
        "a", 0, object(1, 8, "<field_type>9</field_type>" + answers({"[CS]x", "5"})) + object(2, 4, QString())));
    QCOMPARE(screen.element_types, (QStringList{"g_element_type.undefined", "g_element_type.button"}));
    for (const QStringList *list : {&screen.element_ids, &screen.element_user_answers, &screen.element_initial_values,
                                    &screen.element_quoted_ids, &screen.element_correct_answers, &screen.element_marks})
        QCOMPARE(list->size(), 2);
    QCOMPARE(screen.element_correct_answers.first(), QStringLiteral("['[CS]x',' ','[CS]x']"));
    QCOMPARE(screen.inner_html, "F(" + published(1) + ",,100,100)B(" + published(2) + ",,100,100,100,100)");
}

void test_bw_main_app_answers::drag_targets()
{
    app->options.show_ticks = false;
    app->options.mark_display = 0;
    // Three entries: a mark that is no number, a target that is not on the screen, and a tg of 2
    // with a negative mark. The first counts as 0, the second is dropped, and the third keeps its
    // -7. The same target may therefore appear twice.
    const QString entries = "<marks_array><sid>" + object_id(6) + "</sid><mk>x</mk><b6w><sid>" + object_id(9)
                            + "</sid><mk>5</mk><b6w><sid>" + object_id(6) + "</sid><tg>2</tg><mk>-7</mk></marks_array>";
    const s_build_screen screen = walk(bw_test_objects::screen(
        "a", 0, object(6, 2, box(1, 2, 3, 4) + "<name>A</name>") + object(7, 9, box(10, 20, 30, 40) + entries),
        "<published_selections>" + object_id(7) + ":alert(1)," + object_id(7) + ":3</published_selections>"));
    QCOMPARE(screen.element_marks, QStringList{"[bwdragdefault10,20,0,(0,1,2,3,4),(-7,1,2,3,4)]"});
    // Neither selection fits: alert(1) is no number, and 3 is beyond the two targets left. The
    // drag then has the same -1 as one without a selection.
    QCOMPARE(screen.element_correct_answers, QStringList{"-1"});
    QCOMPARE(screen.results_slots, QStringList{"D[1|Abwmu4chiceA|]"});
    QCOMPARE(screen.inner_html, "DT(" + published(7) + ",10,20,30,40)[]");
}

void test_bw_main_app_answers::drag_look_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("files");
    const QString d = published(7);
    // Without a usable picture the drag falls back to its text at the box's own place, 10,20 with
    // 30 by 40. With one, the place moves by the adjustment of 2 to 8,18 and the picture's size of
    // 44 by 45 applies. Four bytes of PNG signature are not enough to be a picture.
    QTest::newRow("picture") << png_bytes << "D(" + d + ".png,8,18,44,45)" << QStringList{d + ".png"};
    QTest::newRow("none") << QByteArray() << "DT(" + d + ",10,20,30,40)[<p>Drag <b>me</b></p>]" << QStringList();
    QTest::newRow("too short") << QByteArray("\x89PNG", 4) << "DT(" + d + ",10,20,30,40)[<p>Drag <b>me</b></p>]"
                               << QStringList();
}

// The picture the editor renders of the drag is its image, named after it;
// without one the drag shows its own text, never an image of no file.
void test_bw_main_app_answers::drag_look()
{
    QFETCH(QByteArray, picture);
    QFETCH(QString, html);
    QFETCH(QStringList, files);
    app->options.show_ticks = false;
    app->options.mark_display = 0;
    // The text's second part, 0,1, gives the character styles of its pieces, which <bwf>
    // separates: "Drag " takes cs0 without tags and "me" takes cs1 with <b>. Paragraph style 0
    // puts <p> around both.
    app->styles = bw_main_app::read_styles(bw_string(QStringLiteral(
        "<ps0><start_tag><p></start_tag><end_tag></p></end_tag></ps0>"
        "<cs0><start_tag></start_tag></cs0><cs1><start_tag><b></start_tag><end_tag></b></end_tag></cs1>")));
    const QString d = published(7);
    const QString more = picture.isEmpty() ? QString()
                                           : "<" + d + "_drag_image>" + base64(picture) + "</" + d + "_drag_image>"
                                                 "<" + d + "_drag_adjustment>2</" + d + "_drag_adjustment>"
                                                 "<" + d + "_width>44</" + d + "_width><" + d + "_height>45</" + d
                                                 + "_height>";
    const s_build_screen screen = walk(bw_test_objects::screen(
        "a", 0, object(7, 9, box(10, 20, 30, 40) + "<bwml>0<bws>0,1<bws>Drag <bwf>me</bwml>"), more));
    QCOMPARE(screen.inner_html, html);
    QCOMPARE(app->file_names, files);
    QVERIFY(!screen.inner_html.contains(QStringLiteral("__")));
}

void test_bw_main_app_answers::results_line_numbers()
{
    app->results_template = bw_string(QLatin1String(keyed_results));
    const QString objects = object(1, 4, box(5, 6, 70, 80)) + object(2, 6, box(9, 10, 70, 80))
                            + object(3, 7, box(1, 2, 30, 40) + answers({"a", "0", "b", "100"}));
    const s_build_screen screen = walk(bw_test_objects::screen("a", 0, objects));
    // The two numberings differ by one. The menu is the third line, M[3., but its keys end in 2,
    // as in __score_2__. These keys stay unfilled in the slot, since they are placeholders for the
    // calculator.
    QCOMPARE(screen.results_slots,
             (QStringList{"B[1|__selected_0__|__score_0__|__max_0__]", "TF[2|__tf_selected_1__]",
                          "M[3.<bwmu7ops2> bwmu4chiceabwmu4chiceb</bwmu7ops2>__score_2__]"}));
}

// The class has Q_OBJECT and is defined in a .cpp, so the moc file included below has to follow
// it.
BW_TEST_GUILESS_MAIN(test_bw_main_app_answers)
#include "test_bw_main_app_answers.moc"
