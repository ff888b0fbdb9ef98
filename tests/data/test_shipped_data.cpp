// What a new installation ships beside the programs, read from the built
// program folder: the personal database's settings and the resource images.
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include "bw_test_main.h"

#include "bw4editor/exam_editor/bw_edit.h"
#include "bw_test.h"

namespace {
QString built_file(const QString &name)
{
    return bw_test::built_program_folder() + QLatin1Char('/') + name;
}

bw_string shipped_database_settings()
{
    QFile file(built_file(QStringLiteral("resources/pdb/db.bweset")));
    if (!file.open(QIODevice::ReadOnly))
        return bw_string();
    return bw_string(bw_test::decipher(file.readAll()));
}

// The parts of a results template that the build program and the results
// page read by name.
const char *const results_template_parts[] = {
    "bw_main_page", "bw_category_template", "screen_header", "screen_footer", "prep_screen_header",
    "prep_screen_footer", "plain_text", "select_button", "tf_button", "menu", "prep_menu", "field",
    "prep_field", "drag", "feedback_template", "confidence_template", "try_again_button",
    "keep_result_button", "home_button"};

// The screen icons of the exam editor's tree, each also in a flagged form.
const char *const screen_icons[] = {"icon_screen_edit_prep", "icon_screen_edit_first", "icon_screen_edit",
                                    "icon_screen_edit_last"};

int reddish_pixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 160 && c.green() < 80 && c.blue() < 80)
                ++count;
        }
    return count;
}
}  // namespace

class test_shipped_data : public QObject
{
    Q_OBJECT

private slots:
    void database_settings_read_by_the_programs_data();
    void database_settings_read_by_the_programs();
    void results_templates_are_complete();
    void new_answered_content_can_be_finished_and_shows_results_data();
    void new_answered_content_can_be_finished_and_shows_results();
    void colours_of_the_levels();
    void resource_files_data();
    void resource_files();
    void flagged_screen_icons_carry_a_red_flag();
    void editor_icons_load_from_any_working_folder();
};

// Every database setting that the editor, its screens, the result calculator
// and the build program look up, as the code names it.
void test_shipped_data::database_settings_read_by_the_programs_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kind");
    // The connection names the database with these two.
    QTest::newRow("db_name") << "db_name" << "text";
    QTest::newRow("service_name") << "service_name" << "text";
    // The exam editor: style, screen size, template rights, the names of the results templates.
    QTest::newRow("default_visual_style") << "default_visual_style" << "text";
    QTest::newRow("default_screen_size") << "default_screen_size" << "index";
    QTest::newRow("who_creates_screen_templates") << "who_creates_screen_templates" << "user type";
    QTest::newRow("results_tempate") << "results_tempate.t1" << "text";
    // Flagged-by and publication dates, the results page and the build program's dates.
    QTest::newRow("date_format_short") << "date_format_short" << "date";
    QTest::newRow("date_format_long_day") << "date_format_long_day" << "date";
    QTest::newRow("date_format_long_no_day") << "date_format_long_no_day" << "date";
    // Rule levels take their colours by number.
    for (int n = 0; n < 16; ++n)
        QTest::newRow(qPrintable(QStringLiteral("colour_%1").arg(n)))
            << QStringLiteral("colour_%1.value").arg(n) << "colour";
}

void test_shipped_data::database_settings_read_by_the_programs()
{
    QFETCH(QString, key);
    QFETCH(QString, kind);
    const bw_string settings = shipped_database_settings();
    QVERIFY(!settings.is_empty());
    const QString value = settings.get_string(key);
    QVERIFY2(!value.trimmed().isEmpty(), qPrintable(key));
    if (kind == QLatin1String("index")) {
        QVERIFY(settings.get_int(key, -1) >= 0);
    } else if (kind == QLatin1String("user type")) {
        QVERIFY(settings.get_int(key, 0) >= ut_tutor);
        QVERIFY(settings.get_int(key, 0) <= ut_super_user);
    } else if (kind == QLatin1String("date")) {
        const QString shown = QDateTime(QDate(2031, 3, 6), QTime(14, 7)).toString(value);
        QVERIFY2(shown.contains(QStringLiteral("2031")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("yy")), qPrintable(shown));
    } else if (kind == QLatin1String("colour")) {
        QCOMPARE(value.size(), 6);
        QVERIFY(QColor(QLatin1Char('#') + value).isValid());
    }
    if (key == QLatin1String("default_visual_style"))
        QCOMPARE(value, QStringLiteral("daylight"));
}

void test_shipped_data::results_templates_are_complete()
{
    const bw_string templates(shipped_database_settings().get_string(QStringLiteral("results_tempate")));
    int named = 0;
    for (int n = 1; n < 50; ++n) {
        const QString name = templates.get_string(QStringLiteral("t%1").arg(n));
        if (name.isEmpty())
            break;
        ++named;
        QString text = templates.get_string(QStringLiteral("t%1_data").arg(n));
        text.replace(QStringLiteral("bw44return67"), QStringLiteral("\n"));
        const bw_string stored(text);
        for (const char *part : results_template_parts)
            QVERIFY2(!stored.get_string(QLatin1String(part)).isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + QLatin1String(part)));
        const QString page = stored.get_string(QStringLiteral("bw_main_page"));
        for (const char *placeholder : {"__title__", "__overall_score__", "__overall_max__", "__percent_str__",
                                        "__result_description__", "__category_scores__", "__try_again__"})
            QVERIFY2(page.contains(QLatin1String(placeholder)), placeholder);
        // A screen's results lines carry the element's score and the choices made.
        QVERIFY(stored.get_string(QStringLiteral("menu")).contains(QStringLiteral("<bwmu7ops__num__>__options__")));
        QVERIFY(stored.get_string(QStringLiteral("select_button")).contains(QStringLiteral("__score___num____")));
        QVERIFY(stored.get_string(QStringLiteral("try_again_button")).contains(QStringLiteral("__kr_option__")));
        // Taken as a start for a content's own template, it is one the editor keeps.
        QVERIFY2(bw_string::closes_only_its_own(text, bw_edit_keys::custom_template_kept_in), qPrintable(name));
    }
    QVERIFY(named >= 1);
}

// A new exam, lesson or survey of the personal database, where the results
// template cannot be chosen: the candidate can finish on the last screen
// (which has no forward button) and the results page has a template.
void test_shipped_data::new_answered_content_can_be_finished_and_shows_results_data()
{
    QTest::addColumn<QString>("record");
    for (const char *kind : {"exam", "lesson", "survey"})
        QTest::newRow(kind) << QStringLiteral("default_%1_content_record").arg(QLatin1String(kind));
}

void test_shipped_data::new_answered_content_can_be_finished_and_shows_results()
{
    QFETCH(QString, record);
    const bw_string settings = shipped_database_settings();
    const bw_string options(settings.get_string(record + QStringLiteral(".options_and_buttons")));
    QCOMPARE(options.get_string(QStringLiteral("finish_button")), QStringLiteral("1"));
    const qint64 number = options.get_int(QStringLiteral("results_template"), 0);
    QVERIFY(number >= 1);
    QVERIFY(!settings.get_string(QStringLiteral("results_tempate.t%1_data").arg(number)).isEmpty());
}

void test_shipped_data::colours_of_the_levels()
{
    // The pass-category table offers sixteen colours, each with its name.
    const bw_string settings = shipped_database_settings();
    QSet<QString> values;
    for (int n = 0; n < 16; ++n) {
        const bw_string colour(settings.get_string(QStringLiteral("colour_%1").arg(n)));
        QVERIFY2(!colour.get_string(QStringLiteral("label")).isEmpty(), qPrintable(QString::number(n)));
        values.insert(colour.get_string(QStringLiteral("value")).toLower());
    }
    QCOMPARE(values.size(), 16);
}

// Every file under "resources/" that the editor and the build program name.
void test_shipped_data::resource_files_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names{
        // the splash and the windows' owls
        "splash.png", "owl_icon.png", "owl_icon_t.png",
        // the dock's pages and the help contents
        "page_me.png", "page_content.png", "page_users.png", "page_user_groups.png", "page_accounts.png",
        "page_analysis.png", "page_database.png", "page_logs.png", "page_help.png", "help_item.png",
        // the scene
        "empty_picture.png", "feedback.png", "text_link.png", "display_link.png", "control_link.png",
        // the exam editor's tree
        "icon_settings.png", "icon_previous_version.png",
        // the icon of an exported or previewed site
        "favicon.ico"};
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
    for (const char *icon : screen_icons)
        for (const char *form : {"", "_flagged"}) {
            const QString name = QLatin1String(icon) + QLatin1String(form) + QStringLiteral(".png");
            QTest::newRow(qPrintable(name)) << name;
        }
}

void test_shipped_data::resource_files()
{
    QFETCH(QString, name);
    const QImage image(built_file(QStringLiteral("resources/") + name));
    QVERIFY2(!image.isNull(), qPrintable(name));
    QVERIFY(image.width() >= 12);
    // Something is drawn on it.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixelColor(x, y).alpha() > 0;
    QVERIFY(drawn);
}

void test_shipped_data::flagged_screen_icons_carry_a_red_flag()
{
    for (const char *icon : screen_icons) {
        const QImage plain(built_file(QStringLiteral("resources/") + QLatin1String(icon) + QStringLiteral(".png")));
        const QImage flagged(
            built_file(QStringLiteral("resources/") + QLatin1String(icon) + QStringLiteral("_flagged.png")));
        QVERIFY2(reddish_pixels(flagged) >= 12, icon);
        QCOMPARE(reddish_pixels(plain), 0);
    }
}

void test_shipped_data::editor_icons_load_from_any_working_folder()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    bw_edit editor(nullptr, QString(), QString());
    QDir::setCurrent(before);
    const QList<const QIcon *> icons{
        &editor.icon_settings,          &editor.icon_previous_version,         &editor.icon_screen_edit_prep,
        &editor.icon_screen_edit_prep_flagged, &editor.icon_screen_edit_first, &editor.icon_screen_edit_first_flagged,
        &editor.icon_screen_edit,       &editor.icon_screen_edit_flagged,      &editor.icon_screen_edit_last,
        &editor.icon_screen_edit_last_flagged};
    for (int n = 0; n < icons.size(); ++n)
        QVERIFY2(!icons.at(n)->pixmap(16, 16).isNull(), qPrintable(QString::number(n)));
}

BW_TEST_MAIN(test_shipped_data)
#include "test_shipped_data.moc"
