#ifndef MARKING_CASES_H
#define MARKING_CASES_H

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the shared table of marking cases: the columns of every row whose
// first column is the operation, the operation itself left out.
inline QList<QStringList> marking_cases(const QString &operation)
{
    QList<QStringList> rows;
    QFile file(QStringLiteral(BW_MARKING_CASES));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList columns = line.split(QLatin1Char('\t'));
        if (columns.takeFirst() == operation)
            rows.append(columns);
    }
    return rows;
}

inline QList<int> marking_marks(const QString &column)
{
    QList<int> marks;
    for (const QString &mark : column.split(QLatin1Char(','), Qt::SkipEmptyParts))
        marks.append(mark.toInt());
    return marks;
}

#endif
