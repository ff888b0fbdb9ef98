#include <QComboBox>
#include <QTextEdit>
#include "bw_test_main.h"

#include <memory>

#include "bw4editor/connection/bw_connect.h"
#include "bw4editor/scene/bw_graphics_shape_item.h"
#include "bw_test.h"
#include "core/text/bw_bwml.h"
#include "edit_fixture.h"

// The visual styles a new personal database starts with are offered by the
// exam editor and load there, with every list that the screen items read.
class test_bw_edit_styles : public QObject
{
    Q_OBJECT

private slots:
    void shipped_styles_load_from_a_new_personal_database();
};

namespace {
// Records read from 0 upwards to the first missing or empty one.
int count(const bw_string &record, const QString &prefix)
{
    int n = 0;
    while (n < 50 && !record.get_string(prefix + QString::number(n)).isEmpty())
        ++n;
    return n;
}
}  // namespace

void test_bw_edit_styles::shipped_styles_load_from_a_new_personal_database()
{
    bw_test::fresh_home home;
    home.create_editor_log();
    std::unique_ptr<bw_connect> connection(
        new bw_connect(nullptr, QStringLiteral("<connection_id>local_id</connection_id>"), 0,
                       home.data_folder(), QString()));
    const QString database = connection->database_cache.database_folder;
    QVERIFY(QFile::exists(database + QStringLiteral("styles/daylight/style.txt")));

    bw_edit editor(nullptr, edit_fixture::spec, QString());
    editor.live = false;
    editor.data_path = database;
    if (!editor.visual_style_row.combo_box)
        editor.visual_style_row.combo_box = new QComboBox(&editor);
    editor.update_settings(ut_super_user, QStringLiteral("<bwid>u1</bwid>"), QString(), connection->content_edit,
                           {bw_edit_keys::special_template, QString()});
    QComboBox *styles = editor.visual_style_row.combo_box;
    QStringList offered;
    for (int i = 1; i < styles->count(); ++i)
        offered << styles->itemData(i).toString();
    offered.sort();
    QCOMPARE(offered, (QStringList{QStringLiteral("daylight"), QStringLiteral("slate")}));

    for (const QString &name : offered) {
        editor.load_style(name);
        QCOMPARE(editor.style.name, name);
        QCOMPARE(editor.style.folder, database + QStringLiteral("styles/") + name + QLatin1Char('/'));
        const bw_string &record = editor.style.record;
        QVERIFY2(!record.get_string(QStringLiteral("editor_css")).isEmpty(), qPrintable(name));
        QCOMPARE(editor.paste_box->document()->defaultStyleSheet(), record.get_string(QStringLiteral("editor_css")));

        // What the text, shape, button, true/false and hotspot items read.
        QStringList character_names;
        const QList<s_bwml_style> paragraphs = bw_bwml::read_styles(record, &character_names);
        QVERIFY(!paragraphs.isEmpty());
        QVERIFY(!character_names.isEmpty());
        QCOMPARE(paragraphs.first().character_start_tags.size(), character_names.size());
        QVERIFY(!bw_graphics_shape_item::read_shape_styles(record).isEmpty());
        for (const char *prefix : {"ss", "button_styles.bs", "hs"})
            QVERIFY2(count(record, QLatin1String(prefix)) > 0, prefix);

        // Measuring the images as a publication does finds each one at the size the style gives.
        const QString shipped = record.text;
        editor.get_style_graphic_sizes();
        QCOMPARE(editor.style.record.text, shipped);
        QVERIFY2(!home.read_editor_log().contains(QStringLiteral("refused")), qPrintable(home.read_editor_log()));
    }
}

BW_TEST_MAIN(test_bw_edit_styles)
#include "test_bw_edit_styles.moc"
