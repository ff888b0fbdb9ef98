/*
 * Reads a text file into a bounded list of lines and splits a line into cells. lines() limits the
 * bytes first and the kept lines after, while cells() works on one line alone, so a quoted cell
 * cannot run over a line end.
 */
#include "bw4editor/pages/bw_import_file.h"

#include <QByteArray>
#include <QFile>

namespace bw_import_file {

namespace {
const QString comma_marker = QStringLiteral("bw_comma_marker");
}

QStringList lines(const QString &path, bool *opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (!*opened)
        return QStringList();
    QByteArray bytes = file.read(max_bytes);
    file.close();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QStringList kept;
    const QStringList all = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Lines under three characters are skipped and do not count towards max_lines.
    for (const QString &line : all) {
        if (line.length() < shortest_line)
            continue;
        kept.append(line);
        if (kept.size() == max_lines)
            break;
    }
    return kept;
}

QStringList cells(QString line)
{
    // Quoted commas hide behind the marker while the others become tabs: a,"b,c",d gives the cells
    // a / b,c / d. A quote without a partner protects nothing and is just removed.
    qsizetype open = line.indexOf(QLatin1Char('"'));
    for (int section = 0; open >= 0 && section < max_quoted_sections; ++section) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            break;
        QString inside = line.mid(open + 1, close - open - 1);
        inside.replace(QLatin1Char(','), comma_marker);
        line.replace(open, close - open + 1, inside);
        open = line.indexOf(QLatin1Char('"'), open + inside.length());
    }
    line.remove(QLatin1Char('"'));
    line.replace(QLatin1Char(','), QLatin1Char('\t'));
    line.replace(comma_marker, QStringLiteral(","));
    return line.split(QLatin1Char('\t'));
}

}  // namespace bw_import_file
