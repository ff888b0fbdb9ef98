// The visual styles that a new personal database carries, as the build installs
// them: every numbered list that the editor and the build program read has
// entries, every image they name is there, decodes and has the size the style
// gives for it, and every text colour stands out from its background as WCAG 2.1
// AA asks (4.5:1 for text, 3:1 for the parts of a control).
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include "bw_test_main.h"

#include <cmath>

#include "bw_test.h"
#include "core/text/bw_string.h"

namespace {
const double text_ratio = 4.5;
const double part_ratio = 3.0;

// Ends with a slash, so callers append a style's folder name directly. The path hangs off the
// built program's folder, so the tests read the installed copy and not the sources.
QString styles_folder()
{
    return bw_test::built_program_folder() + QStringLiteral("/resources/pdb/styles/");
}

// Reads the file afresh at each call, so the tests share no record between them.
bw_string record_of(const QString &style)
{
    bw_string record;
    record.load_file(styles_folder() + style + QStringLiteral("/style.txt"));
    return record;
}

// Records read from 0 upwards to the first missing or empty one.
int count(const bw_string &record, const QString &prefix)
{
    // A gap ends the count: with ps0, ps1 and ps3 present the result is 2, and ps3 is then never
    // looked at by the loops that use it. The count also stops at 50, so entries from number 50 on
    // would go unchecked.
    int n = 0;
    while (n < 50 && !record.get_string(prefix + QString::number(n)).isEmpty())
        ++n;
    return n;
}

// Exactly six hexadecimal digits and no "#", because colour() puts the "#" in front itself.
bool is_colour(const QString &digits)
{
    return QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{6}$")).match(digits).hasMatch();
}

// Relative luminance as WCAG defines it: each channel, from 0 to 1, is first made linear and then
// weighted by how bright the eye finds it. A channel of 0.5 becomes about 0.214. The weights add
// up to 1, so white gives 1 and black gives 0.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the two colours does not matter, since the lighter one is put on top. White and
// black give 1.05 / 0.05 = 21, the highest ratio; two equal colours give 1, the lowest. The added
// 0.05 also keeps the divisor above zero.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour of a record key: six digits, written without "#".
QColor colour(const bw_string &record, const QString &key)
{
    // An empty value leaves only "#", which makes an invalid QColor. Nothing is reported here: the
    // caller has to test isValid() before it measures anything.
    return QColor(QLatin1Char('#') + record.get_string(key));
}

// One rule's declarations, names in lower case.
QHash<QString, QString> declarations(const QString &block)
{
    // Each part is cut at its first colon, so later colons stay in the value: " Color : #102030 "
    // becomes "color" with "#102030". Parts without a name or a colon are dropped, and a name
    // given twice keeps its last value, as in CSS. A semicolon inside quotes would still split the
    // value.
    QHash<QString, QString> found;
    for (const QString &part : block.split(QLatin1Char(';'))) {
        const int colon = int(part.indexOf(QLatin1Char(':')));
        if (colon > 0)
            found.insert(part.left(colon).trimmed().toLower(), part.mid(colon + 1).trimmed());
    }
    return found;
}

// The selector is all the text before the brace, so a list such as "h1, h2" stays one string and
// is compared as a whole.
struct s_rule
{
    QString selector;
    QHash<QString, QString> values;
};

// Understands flat rules only. A block nested in another, as under @media, would be read as
// declarations of the outer one, and a CSS comment before a rule would become part of its
// selector, so that a test for "body" or "p." would miss it.
QList<s_rule> rules(const QString &css)
{
    QList<s_rule> found;
    const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    for (auto m = rule.globalMatch(css); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        found.append({one.captured(1).trimmed(), declarations(one.captured(2))});
    }
    return found;
}

// Takes the first six-digit colour anywhere in the value, so "1px solid #a0b0c0" works too. A
// named colour, rgb() or the short "#fff" gives an invalid colour, which the contrast test reports
// as a failure.
QColor css_colour(const QString &value)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{6}")).match(value);
    return m.hasMatch() ? QColor(m.captured(0)) : QColor();
}

// The colour seen when top is painted over under at the given opacity, channel by channel. With
// 0.8, a channel of 0.5 over 1.0 gives 0.5 * 0.8 + 1.0 * 0.2 = 0.6. The alpha of the two colours
// themselves is ignored.
QColor blend(const QColor &top, const QColor &under, double opacity)
{
    return QColor::fromRgbF(float(top.redF() * opacity + under.redF() * (1 - opacity)),
                            float(top.greenF() * opacity + under.greenF() * (1 - opacity)),
                            float(top.blueF() * opacity + under.blueF() * (1 - opacity)));
}
}  // namespace

// Qt Test pairs each slot with the "_data" slot of the same name and runs it once for each row
// that one adds, so the two must be renamed together. A failed check leaves the slot, so a row
// reports its first failure and not the ones after it.
class test_shipped_styles : public QObject
{
    Q_OBJECT

private slots:
    void both_styles_are_installed();
    void every_list_has_entries_data();
    void every_list_has_entries();
    void every_image_decodes_at_its_size_data();
    void every_image_decodes_at_its_size();
    void text_stands_out_from_its_background_data();
    void text_stands_out_from_its_background();

private:
    // Kept out of the private slots, because Qt Test would otherwise run it as a test of its own.
    void styles_table();
};

// The rows come from the folders on disk, so a newly installed style is checked without a change
// here.
void test_shipped_styles::styles_table()
{
    QTest::addColumn<QString>("style");
    for (const QString &name : QDir(styles_folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        QTest::newRow(qPrintable(name)) << name;
}

void test_shipped_styles::both_styles_are_installed()
{
    const QStringList names = QDir(styles_folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Compares the whole list in name order, so a missing folder and an extra one both fail.
    // Whoever adds a style has to add its name here.
    QCOMPARE(names, (QStringList{QStringLiteral("daylight"), QStringLiteral("slate")}));
    for (const QString &name : names)
        QVERIFY2(QFile::exists(styles_folder() + name + QStringLiteral("/style.txt")), qPrintable(name));
}

void test_shipped_styles::every_list_has_entries_data()
{
    styles_table();
}

void test_shipped_styles::every_list_has_entries()
{
    QFETCH(QString, style);
    const bw_string record = record_of(style);
    // The editor's keys and the build program's keys of the same lists.
    for (const char *prefix : {"ps", "cs", "ss", "shape_styles.ss", "button_styles.bs", "hs", "hotspot_styles.hs"})
        QVERIFY2(count(record, QLatin1String(prefix)) > 0, prefix);
    // Only the numbers of entries are compared, not what they hold. The loops below then look into
    // one of the two lists: "shape_styles.ss" for shapes and "hs" for hotspots.
    QCOMPARE(count(record, QStringLiteral("ss")), count(record, QStringLiteral("shape_styles.ss")));
    QCOMPARE(count(record, QStringLiteral("hs")), count(record, QStringLiteral("hotspot_styles.hs")));

    for (int n = 0; n < count(record, QStringLiteral("ps")); ++n) {
        // A list entry is itself a tagged record, so it is wrapped again to read its own keys.
        const bw_string paragraph(record.get_string(QStringLiteral("ps") + QString::number(n)));
        QVERIFY(!paragraph.get_string(QStringLiteral("name")).isEmpty());
        QVERIFY(paragraph.get_string(QStringLiteral("start_tag")).startsWith(QLatin1Char('<')));
        QVERIFY(paragraph.get_string(QStringLiteral("end_tag")).startsWith(QStringLiteral("</")));
    }
    for (int n = 0; n < count(record, QStringLiteral("cs")); ++n)
        QVERIFY(!bw_string(record.get_string(QStringLiteral("cs") + QString::number(n)))
                     .get_string(QStringLiteral("name")).isEmpty());
    for (int n = 0; n < count(record, QStringLiteral("shape_styles.ss")); ++n) {
        const bw_string shape(record.get_string(QStringLiteral("shape_styles.ss") + QString::number(n)));
        QVERIFY(!shape.get_string(QStringLiteral("name")).isEmpty());
        QVERIFY(is_colour(shape.get_string(QStringLiteral("line_colour"))));
        QVERIFY(is_colour(shape.get_string(QStringLiteral("fill_colour"))));
        // A width of 0 would draw a hairline in the editor and none in the pages.
        QVERIFY(shape.get_int(QStringLiteral("line_width"), 0) > 0);
    }
    for (int n = 0; n < count(record, QStringLiteral("hs")); ++n) {
        const bw_string hotspot(record.get_string(QStringLiteral("hs") + QString::number(n)));
        QVERIFY(!hotspot.get_string(QStringLiteral("name")).isEmpty());
        QVERIFY(is_colour(hotspot.get_string(QStringLiteral("fill_colour"))));
        for (const char *state : {"normal", "over", "down"}) {
            // The default of -1 lies outside the range, so a state that is missing fails just like
            // one that is too faint or above 1.
            const double opacity = hotspot.get_double(QLatin1String(state), -1);
            QVERIFY2(opacity >= 0.05 && opacity <= 1, state);
        }
    }
    for (int n = 0; n < count(record, QStringLiteral("button_styles.bs")); ++n) {
        const bw_string button(record.get_string(QStringLiteral("button_styles.bs") + QString::number(n)));
        for (const char *key : {"name", "suffix", "select.file_name", "tf.file_name"})
            QVERIFY2(!button.get_string(QLatin1String(key)).isEmpty(), key);
    }
    for (const char *key : {"editor_css", "css", "start_button.file_name", "start_button.suffix", "tick_cross.suffix",
                            "control_button.suffix", "control_button.count_down_style", "control_button.uf_menu_style",
                            "menu_edit_style.font_size", "screen_reference.font_name"})
        QVERIFY2(!record.get_string(QLatin1String(key)).isEmpty(), key);
    // Only the form of the colours is checked here; most of them are measured against each other
    // in text_stands_out_from_its_background().
    for (const char *key : {"background.colour", "menu_edit_style.border_colour", "menu_edit_style.background_colour",
                            "score.line_colour", "score.fill_colour", "score.bar_colour", "score.shade_colour",
                            "score.font_colour", "screen_reference.font_colour"})
        QVERIFY2(is_colour(record.get_string(QLatin1String(key))), key);
    // Text in a tagged record must not open or close an element.
    for (const char *key : {"editor_css", "css"})
        QVERIFY2(!record.get_string(QLatin1String(key)).contains(QRegularExpression(QStringLiteral("[<>]"))), key);
}

void test_shipped_styles::every_image_decodes_at_its_size_data()
{
    styles_table();
}

void test_shipped_styles::every_image_decodes_at_its_size()
{
    QFETCH(QString, style);
    const bw_string record = record_of(style);
    const QString folder = styles_folder() + style + QLatin1Char('/');
    // One file to check, named relative to the style's folder, with the record keys that hold its
    // size. Empty keys mean that the file only has to decode.
    struct s_image
    {
        QString file;
        QString width_key;
        QString height_key;
    };
    QList<s_image> images;
    // The editor's preview shows "tick" and "cross" under the first extension it finds.
    for (const QString &name : {QStringLiteral("tick"), QStringLiteral("cross")}) {
        // The order of the extensions decides: with both tick.gif and tick.png in the folder,
        // tick.gif is the one checked.
        QString found;
        for (const char *suffix : {".gif", ".png", ".jpg"})
            if (found.isEmpty() && QFile::exists(folder + name + QLatin1String(suffix)))
                found = name + QLatin1String(suffix);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        images.append({found, QString(), QString()});
        // The tick_cross and control_button suffixes are joined behind a dot, so "png" gives
        // "tick0.png". The suffixes of the button styles and the start button are joined without
        // one and must bring their own dot.
        const QString key = QStringLiteral("tick_cross.") + name;
        images.append({name + QStringLiteral("0.") + record.get_string(QStringLiteral("tick_cross.suffix")),
                       key + QStringLiteral(".width"), key + QStringLiteral(".height")});
    }
    // Each control button has a width key of its own, but all six share one height.
    for (const char *name : {"back", "forward", "finish", "mark", "showanswer", "pause"})
        images.append({QLatin1String(name) + QStringLiteral("0.") + record.get_string(QStringLiteral("control_button.suffix")),
                       QStringLiteral("control_button.") + QLatin1String(name) + QStringLiteral("_button_width"),
                       QStringLiteral("control_button.height")});
    for (int n = 0; n < count(record, QStringLiteral("button_styles.bs")); ++n) {
        const QString key = QStringLiteral("button_styles.bs") + QString::number(n);
        const QString suffix = record.get_string(key + QStringLiteral(".suffix"));
        // These files are numbered from 1, unlike the control and start buttons, which begin at 0.
        // A style adds ten images: a select name of "b" with the suffix ".png" asks for b1.png to
        // b3.png, and the tf name for numbers 1 to 7.
        for (const auto &[part, states] : {std::pair{QStringLiteral(".select"), 3}, std::pair{QStringLiteral(".tf"), 7}})
            for (int k = 1; k <= states; ++k)
                images.append({record.get_string(key + part + QStringLiteral(".file_name")) + QString::number(k) + suffix,
                               key + part + QStringLiteral(".width"), key + part + QStringLiteral(".height")});
    }
    for (int k = 0; k < 3; ++k)
        images.append({record.get_string(QStringLiteral("start_button.file_name")) + QString::number(k)
                           + record.get_string(QStringLiteral("start_button.suffix")),
                       QStringLiteral("start_button.width"), QStringLiteral("start_button.height")});

    for (const s_image &image : images) {
        QImage decoded;
        QVERIFY2(decoded.load(folder + image.file), qPrintable(image.file));
        if (image.width_key.isEmpty())
            continue;
        // A decoded image is never -1 wide, so a size key that is missing fails here instead of
        // passing unnoticed.
        QVERIFY2(decoded.width() == record.get_int(image.width_key, -1), qPrintable(image.file));
        QVERIFY2(decoded.height() == record.get_int(image.height_key, -1), qPrintable(image.file));
        // Drawn, not blank.
        QVERIFY2(decoded.pixelColor(decoded.width() / 2, decoded.height() / 2).alpha() > 0, qPrintable(image.file));
    }
}

void test_shipped_styles::text_stands_out_from_its_background_data()
{
    styles_table();
}

void test_shipped_styles::text_stands_out_from_its_background()
{
    QFETCH(QString, style);
    const bw_string record = record_of(style);
    const QColor page = colour(record, QStringLiteral("background.colour"));
    QList<QColor> shape_fills;
    for (int n = 0; n < count(record, QStringLiteral("shape_styles.ss")); ++n)
        shape_fills << colour(bw_string(record.get_string(QStringLiteral("shape_styles.ss") + QString::number(n))),
                              QStringLiteral("fill_colour"));

    // One measurement to make: what names it in the failure message, and least is the ratio it has
    // to reach.
    struct s_pair
    {
        QString what;
        QColor text;
        QColor under;
        double least;
    };
    QList<s_pair> pairs;
    // Collects the pairs of one style sheet; the measuring is left to the loop at the end.
    // QVERIFY2 in here returns from the lambda alone: the failure is recorded and the rest of that
    // sheet is skipped, but the test function goes on.
    const auto sheet = [&](const QString &key, const QString &css) {
        QColor under = page;
        // A separate pass before the others, because the body rule may stand anywhere in the sheet
        // and its background counts for all the rules. Without one the page colour stays in place.
        for (const s_rule &rule : rules(css))
            if (rule.selector == QLatin1String("body") && rule.values.contains(QStringLiteral("background-color")))
                under = css_colour(rule.values.value(QStringLiteral("background-color")));
        for (const s_rule &rule : rules(css)) {
            if (!rule.values.contains(QStringLiteral("color")))
                continue;
            const QColor text = css_colour(rule.values.value(QStringLiteral("color")));
            const QString what = key + QLatin1Char(' ') + rule.selector;
            QVERIFY2(text.isValid(), qPrintable(what));
            // A rule that paints its own background is measured on that alone, since its text
            // never shows on the page or on a shape.
            if (rule.values.contains(QStringLiteral("background-color"))) {
                pairs.append({what, text, css_colour(rule.values.value(QStringLiteral("background-color"))), text_ratio});
                continue;
            }
            pairs.append({what, text, under, text_ratio});
            pairs.append({what + QStringLiteral(" on the page"), text, page, text_ratio});
            // Paragraph text may stand on any shape style, as a text's background or a panel.
            if (rule.selector.startsWith(QLatin1String("p.")) || rule.selector.startsWith(QLatin1String("li.")))
                for (int n = 0; n < shape_fills.size(); ++n)
                    pairs.append({what + QStringLiteral(" on shape style ") + QString::number(n), text, shape_fills.at(n),
                                  text_ratio});
            if (rule.selector.contains(QLatin1String("bw_menu")) || rule.selector.contains(QLatin1String("bw_field"))
                || rule.selector.startsWith(QLatin1String("Q")))
                pairs.append({what + QStringLiteral(" on the menu colour"), text,
                              colour(record, QStringLiteral("menu_edit_style.background_colour")), text_ratio});
        }
    };
    sheet(QStringLiteral("css"), record.get_string(QStringLiteral("css")));
    sheet(QStringLiteral("editor_css"), record.get_string(QStringLiteral("editor_css")));
    for (const char *key : {"control_button.count_down_style", "control_button.uf_menu_style"}) {
        // A property that is absent comes back as an empty string and so as an invalid colour,
        // which fails in the final loop.
        const QHash<QString, QString> inline_style = declarations(record.get_string(QLatin1String(key)));
        pairs.append({QLatin1String(key), css_colour(inline_style.value(QStringLiteral("color"))),
                      css_colour(inline_style.value(QStringLiteral("background-color"))), text_ratio});
    }
    const QColor shade = colour(record, QStringLiteral("score.shade_colour"));
    const QColor score_text = colour(record, QStringLiteral("score.font_colour"));
    pairs.append({QStringLiteral("score text on its shade"), score_text, shade, text_ratio});
    // The shade is also measured as it looks at an opacity of 0.8, where the page shows through
    // and shifts the contrast.
    pairs.append({QStringLiteral("score text on its shade over the page"), score_text, blend(shade, page, 0.8), text_ratio});
    pairs.append({QStringLiteral("screen reference"), colour(record, QStringLiteral("screen_reference.font_colour")), page,
                  text_ratio});
    pairs.append({QStringLiteral("menu and field frame"), colour(record, QStringLiteral("menu_edit_style.border_colour")),
                  page, part_ratio});
    pairs.append({QStringLiteral("score bar"), colour(record, QStringLiteral("score.bar_colour")),
                  colour(record, QStringLiteral("score.fill_colour")), part_ratio});
    pairs.append({QStringLiteral("score panel frame"), colour(record, QStringLiteral("score.line_colour")), shade,
                  part_ratio});

    // Guards against a test that passes because it measured nothing. Eight pairs are added
    // whatever the sheets hold, so at least 13 have to come from the CSS; a sheet that the rule
    // pattern cannot read would be noticed here.
    QVERIFY(pairs.size() > 20);
    for (const s_pair &pair : pairs) {
        // Has to come before the ratio: an invalid QColor reads as black and could pass against a
        // light background.
        QVERIFY2(pair.text.isValid() && pair.under.isValid(), qPrintable(pair.what));
        const double ratio = contrast(pair.text, pair.under);
        // The unrounded ratio is compared while the message shows two decimals, so 4.496 fails
        // although it is printed as 4.50:1.
        QVERIFY2(ratio >= pair.least, qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                                     .arg(pair.what, pair.text.name(), pair.under.name())
                                                     .arg(ratio, 0, 'f', 2)));
    }
}

BW_TEST_MAIN(test_shipped_styles)
#include "test_shipped_styles.moc"
