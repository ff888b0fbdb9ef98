/*
 * Counts lines against a period that starts at the first call after the last one ran out, and
 * hands the count of those left out to the next line admitted.
 */
#include "core/log/bw_log_limit.h"

#include <QElapsedTimer>

namespace {
qint64 steady_ms()
{
    static QElapsedTimer since_start;
    if (!since_start.isValid())
        since_start.start();
    return since_start.elapsed();
}
}

bw_log_limit::bw_log_limit(int lines_per_period_, qint64 period_ms_)
    : clock(steady_ms), lines_per_period(qMax(1, lines_per_period_)), period_ms(qMax<qint64>(1, period_ms_))
{
}

bool bw_log_limit::admit(QString &note)
{
    note.clear();
    const qint64 now = clock();
    // With 2 lines per 1000 ms, calls at 0, 10, 20 and 1000 give true, true, false and true with a
    // count of 1.
    if (!started || now - period_start >= period_ms) {
        started = true;
        period_start = now;
        written = 0;
    }
    if (written >= lines_per_period) {
        ++left_out;
        return false;
    }
    ++written;
    if (left_out > 0) {
        note = QStringLiteral(" (") + QString::number(left_out)
               + QStringLiteral(" like lines were left out before this one)");
        left_out = 0;
    }
    return true;
}
