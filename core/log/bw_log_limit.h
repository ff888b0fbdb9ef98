#ifndef BW_LOG_LIMIT_H
#define BW_LOG_LIMIT_H

#include <QString>
#include <QtGlobal>

#include <functional>

// Bounds how many lines of one kind reach the log, whoever causes them: a
// local peer or a web page can repeat what makes a line as fast as it likes.
// The first lines of each period are written; the rest are only counted, and
// the count goes with the next line written.
class bw_log_limit
{
public:
    bw_log_limit(int lines_per_period, qint64 period_ms);

    // True when a line may be written now. note is then empty, or tells how
    // many like lines were left out since the last one written; the caller
    // adds it to the line.
    bool admit(QString &note);

    // Milliseconds of a steady clock; tests set their own.
    std::function<qint64()> clock;

private:
    int lines_per_period;
    qint64 period_ms;
    qint64 period_start = 0;
    int written = 0;
    qint64 left_out = 0;
    bool started = false;
};

#endif
