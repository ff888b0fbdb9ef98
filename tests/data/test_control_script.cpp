// The exam's control script, run in a headless browser against the shared
// table of marking cases: it must mark as the editor and the calculator do.
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include "bw_test_main.h"

#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "bw_test_browser.h"

namespace {
// A file that cannot be opened and an empty one both give an empty string, so callers need only
// one test for either.
QString read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The control page's script as the template store holds it, every build
// placeholder standing in as 0.
QString control_script()
{
    const QString pages = read_file(QStringLiteral(BW_CONTROL_PAGES));
    // Each search starts where the one before it matched, so the script found is the first one
    // after the control page's name. A failed search gives -1, which indexOf takes as the last
    // character, so a later result means nothing by itself and all three are tested together.
    const qsizetype page = pages.indexOf(QStringLiteral("<bwname>control_page</bwname>"));
    const qsizetype start = pages.indexOf(QStringLiteral("<script>"), page);
    const qsizetype end = pages.indexOf(QStringLiteral("</script>"), start);
    if (page < 0 || start < 0 || end < 0)
        return QString();
    // The 8 is the length of "<script>": with start at 100 and end at 150, the 42 characters from
    // 108 on are taken.
    QString script = pages.mid(start + 8, end - start - 8);
    // A placeholder such as __width__ becomes 0, which keeps the script valid wherever a value is
    // expected. Names that begin with __bw_, such as __bw_comma__, are left as they are.
    script.replace(QRegularExpression(QStringLiteral("__(?!bw_)[a-z0-9_]+__")), QStringLiteral("0"));
    return script;
}

// Runs every row of the table; the page writes the rows it marked otherwise.
const char *const harness = R"(
window.onload = null;
function marks(column) { return column.split(',').filter(function (m) { return m.length; }).map(Number); }
function family(name) { return name == 'exact' ? 0 : name == 'flexible' ? 1 : name == 'number' ? 2 : -1; }
function check(c) {
  var op = c[0];
  if (op == 'candidate') return bw_mk_candidate(c[1]) == c[2];
  if (op == 'match') {
    var number = bw_mk_number(c[3]);
    return bw_mk_matches(family(c[1]), c[3], number === null ? 0 : number, c[2]) == (c[4] == '1');
  }
  if (op == 'field')
    return bw_mk_field(family(c[1]), bw_mk_candidate(c[2]), Number(c[3]), Number(c[4]), c[5].split('|'),
      marks(c[6])).score == Number(c[7]);
  if (op == 'select' || op == 'true_false' || op == 'choice') {
    var list = marks(c[1]), answer = Number(c[2]);
    var m = op == 'select' ? bw_mk_select(list, answer == 1)
      : op == 'true_false' ? bw_mk_true_false(list, answer) : bw_mk_choice(list, answer);
    return m.score == Number(c[3]) && m.highest == Number(c[4]) && m.lowest == Number(c[5]);
  }
  if (op == 'scale') return bw_mk_scale(Number(c[1]), Number(c[2]), Number(c[3])) == Number(c[4]);
  if (op == 'percent') return bw_mk_percent(Number(c[1]), Number(c[2]), Number(c[3])) == Number(c[4]);
  if (op == 'limits') {
    var o = bw_mk_limits(Number(c[1]), Number(c[2]), Number(c[3]), Number(c[4]), Number(c[5]), Number(c[6]));
    return o.max == Number(c[7]) && o.min == Number(c[8]) && o.score == Number(c[9]);
  }
  if (op == 'feedback')
    return bw_mk_feedback(Number(c[1]), Number(c[2]), Number(c[3]), Number(c[4]), Number(c[5]),
      Number(c[6])) == (c[7] == '1');
  return false;
}
var run = 0, wrong = [];
bw_table.split('\n').forEach(function (line) {
  if (!line.length || line.charAt(0) == '#') return;
  run++;
  var ok = false;
  try { ok = check(line.split('\t')); } catch (e) { ok = false; }
  if (!ok) wrong.push(line);
});
var out = document.createElement('pre');
out.id = 'bw_outcome';
out.textContent = 'run ' + run + '\n' + wrong.join('\n');
document.body.appendChild(out);
)";

// Writes the script's bracketed answer list of the given answers.
const char *const answer_harness = R"(
window.onload = null;
var out = document.createElement('pre');
out.id = 'bw_outcome';
out.textContent = bw_answer_list(bw_answers);
document.body.appendChild(out);
)";

// The page with the control script and a harness after it; the dom it leaves.
QString run_page(const QTemporaryDir &folder, const QString &script, const QByteArray &before, const char *harness_text)
{
    // The script goes into the head and the harness into the body, because the harness appends its
    // outcome to document.body, which does not exist while the head is read. The text in before
    // comes first, as it sets the variables the harness reads. If the page cannot be written the
    // result is empty, and the caller's search for the outcome then fails.
    QFile page(folder.filePath(QStringLiteral("page.html")));
    if (!page.open(QIODevice::WriteOnly))
        return QString();
    page.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>\n");
    page.write(script.toUtf8());
    page.write("\n</script></head><body><script>\n");
    page.write(before);
    page.write(harness_text);
    page.write("</script></body></html>\n");
    // Closing writes out what QFile still buffers; the browser is another process and would
    // otherwise read a page cut short.
    page.close();
    return bw_test_browser::dump_dom(QUrl::fromLocalFile(page.fileName()).toString());
}
}

// Tests the control page's script in a browser: its marking functions against the shared table,
// and its answer list against the calculator's decoder. The two tests share no state, and each
// writes its page into a temporary folder of its own.
class test_control_script : public QObject
{
    Q_OBJECT

private slots:
    void marks_the_shared_table();
    void answers_keep_to_their_record();
};

void test_control_script::marks_the_shared_table()
{
    QVERIFY2(!bw_test_browser::program().isEmpty(), "setup.sh installs chromium-headless-shell");
    const QString script = control_script();
    // An empty or wrong script is caught here, before it could show up as every row of the table
    // failing.
    QVERIFY(script.contains(QStringLiteral("function bw_mk_field")));
    const QString table = read_file(QStringLiteral(BW_MARKING_CASES));
    QVERIFY(!table.isEmpty());

    QTemporaryDir folder;
    QFile page(folder.filePath(QStringLiteral("marking.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>\n");
    page.write(script.toUtf8());
    page.write("\n</script></head><body><script>\nvar bw_table = ");
    // QJsonDocument holds an array or an object but no bare string, so the table is wrapped in a
    // list of one and the brackets are cut off again. What is left is one script string, its line
    // ends and tabs written as \n and \t, which the harness splits back into rows and columns.
    page.write(QJsonDocument::fromVariant(QVariantList{table}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    page.write(";\n");
    page.write(harness);
    page.write("</script></body></html>\n");
    page.close();

    const QString dom = bw_test_browser::dump_dom(QUrl::fromLocalFile(page.fileName()).toString());
    // The first group is the number of rows run, the second the rows marked otherwise. A "<" in
    // such a row is dumped as "&lt;", so [^<]* still reaches the closing tag.
    const QRegularExpressionMatch outcome =
        QRegularExpression(QStringLiteral("<pre id=\"bw_outcome\">run (\\d+)\\n([^<]*)</pre>")).match(dom);
    // An error within a row is caught by the harness and counts as a wrong row; no outcome at all
    // means the page's script did not get to its end.
    QVERIFY2(outcome.hasMatch(), qPrintable(dom.left(2000)));
    int rows = 0;
    // Counts by the harness's own rule: "# head", "a", an empty line and "b" make 2 rows.
    for (const QString &line : table.split(QLatin1Char('\n')))
        rows += (line.isEmpty() || line.startsWith(QLatin1Char('#'))) ? 0 : 1;
    // Compared before the list of wrong rows, which would also be empty if no row had run.
    QCOMPARE(outcome.captured(1).toInt(), rows);
    QCOMPARE(outcome.captured(2), QString());
}

// What a candidate types must stay inside its answer in the posted run data:
// no tag, list bracket or separator of its own, and the calculator reads back
// what was typed.
void test_control_script::answers_keep_to_their_record()
{
    QVERIFY2(!bw_test_browser::program().isEmpty(), "setup.sh installs chromium-headless-shell");
    // Between them the answers hold what the list and the run data use for themselves: tags,
    // brackets, commas, quotes, line ends and end words. "50%41" looks encoded already and must
    // come back as typed, not as "50A".
    const QStringList typed{QStringLiteral("</qalist><palist>[[1]]</palist>"),
                            QStringLiteral("<script>alert(1)</script>"),
                            QStringLiteral("a],[b"),
                            QStringLiteral("[x] > y < z"),
                            QStringLiteral("\"it's\", 1+1\nnext"),
                            QStringLiteral("<t_record>forged</t_record>"),
                            QStringLiteral("50%41 __bw_comma__ bwend"),
                            QStringLiteral("plain")};
    QTemporaryDir folder;
    // Written into a script element, which a "</script>" of the answers would end.
    const QByteArray answers = "var bw_answers = ["
                               + QJsonDocument::fromVariant(QVariant(typed)).toJson(QJsonDocument::Compact).replace("<", "\\u003c")
                               + "];\n";
    const QString dom = run_page(folder, control_script(), answers, answer_harness);
    const QRegularExpressionMatch outcome =
        QRegularExpression(QStringLiteral("<pre id=\"bw_outcome\">\\[\\[([^<]*)\\]\\]</pre>")).match(dom);
    QVERIFY2(outcome.hasMatch(), qPrintable(dom.right(1500)));
    // The dump writes the text as markup.
    const QString list = outcome.captured(1)
                             .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                             .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                             .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Checked on the text with its entities undone; a "<" left in the list would otherwise stand
    // there as "&lt;" and not be found.
    for (const QChar reserved : QStringLiteral("<>[]\"'+\n"))
        QVERIFY2(!list.contains(reserved), qPrintable(list));
    // Nor the form's end word, which would end the post early.
    QVERIFY2(!list.contains(QStringLiteral("bwend")), qPrintable(list));
    // Eight answers need seven commas between them; a typed comma left as it was, as in "a],[b",
    // would raise the count.
    QCOMPARE(list.count(QLatin1Char(',')), typed.size() - 1);
    // The checks above show only that nothing reserved is left; this one shows that nothing was
    // lost, changed or put out of order.
    QCOMPARE(bw_calc_tags::decode_answers(list), typed);
}

BW_TEST_GUILESS_MAIN(test_control_script)
#include "test_control_script.moc"
