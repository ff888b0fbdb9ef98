#ifndef BW_IMPORT_FILE_H
#define BW_IMPORT_FILE_H

#include <QString>
#include <QStringList>

// The text files of new records that the records pages import: UTF-8 lines
// of cells separated by tabs or commas, a comma inside double quotes kept in
// its cell. Bounded, so that a large file cannot stall the page.
namespace bw_import_file {

constexpr qint64 max_bytes = 5 * 1024 * 1024;
constexpr int max_lines = 10000;
constexpr int max_quoted_sections = 200;
constexpr int shortest_line = 3;

// The lines worth reading, at most max_lines of the first max_bytes, up to
// any zero byte; opened tells whether the file could be read.
QStringList lines(const QString &path, bool *opened);

// The cells of one line, not trimmed, empty cells kept.
QStringList cells(QString line);

}  // namespace bw_import_file

#endif
