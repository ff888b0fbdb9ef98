#ifndef BW_TEST_WAIT_H
#define BW_TEST_WAIT_H

#include <QRandomGenerator>
#include <QtTest>

#include <functional>

// How long a test waits for a condition before it fails. On a machine busy
// with other work a process start, a round trip to the stand-in station or a
// page in a browser can take many seconds; a wait ends as soon as its
// condition holds, so a long limit costs a passing test nothing. Qt's own
// five seconds are too short for that: the QTRY_ macros that name no time of
// their own wait this long here.
namespace bw_test {
constexpr int wait_ms = 30000;

// Waits, the event loop turning, until the condition holds or the limit
// passes; whether it holds.
inline bool wait_until(const std::function<bool()> &condition, int limit_ms = wait_ms)
{
    return condition() || QTest::qWaitFor(condition, limit_ms);
}
// Asks a station for its changes by `ask` (as a connection's activity timer
// does) every `every_ms` until the condition holds or the limit passes. A
// connection stores a station's change before it tells the pages, by a
// queued signal: once the condition holds, what waits in the queue is
// delivered, so a page read next has heard what the connection holds.
inline bool synced_until(const std::function<void()> &ask, const std::function<bool()> &condition, int every_ms,
                         int limit_ms = wait_ms)
{
    QDeadlineTimer deadline(limit_ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        ask();
        QTest::qWait(every_ms);
    }
    QCoreApplication::sendPostedEvents();
    return true;
}
// Where two things meet, a run asked to vary its timing (BW_JITTER_MS names
// the most, in ms) lets the event loop turn a random while first, so that
// runs repeated meet them in other orders. Unset, as in CI, it does nothing:
// no test waits on it for what it checks.
inline void jitter()
{
    static const int most = qEnvironmentVariableIntValue("BW_JITTER_MS");
    if (most > 0)
        QTest::qWait(int(QRandomGenerator::global()->bounded(most + 1)));
}
}  // namespace bw_test

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, bw_test::wait_ms)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, bw_test::wait_ms)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, bw_test::wait_ms)

#endif
