#ifndef BW_CREATE_WAIT_H
#define BW_CREATE_WAIT_H

#include <QString>

#include "bw4editor/pages/bw_save_wait.h"
#include "core/text/bw_string.h"

// A page's creation of records between its sending and the station's answer,
// one rule for every page that creates: its create controls wait for the
// answer. The station refusing the command, or the connection closing before
// its answer came (the station may have made the records or not: it is not
// sent again), ends the wait too: the rows stay as the user typed them, the
// controls are the user's again, and the user reads which it was. A second
// creation of records the station did make is refused by the page's own
// check of names once their notices have come.
class bw_create_wait
{
public:
    // words: the start of the keys of what the user reads, "_refused" and
    // "_not_confirmed" after it.
    explicit bw_create_wait(const char *words = "create") : keys(QLatin1String(words)) {}

    bool waiting() const { return !command.isEmpty(); }
    void start(const QString &sent_command) { command = sent_command; }
    // The station's answer came, or the page was emptied.
    void end() { command.clear(); }

    // Whether the reply ends the wait without its answer; then words is what
    // the user reads, from the page's texts ("page_conflicts").
    bool ended_unanswered(const QString &type, const QString &data, const bw_string &texts, QString &words)
    {
        if (!waiting())
            return false;
        const bool refused = bw_save_wait::refuses(type, data, command);
        if (!refused && bw_save_wait::unsure(type, data, command) == 0)
            return false;
        command.clear();
        const bw_string own(texts.get_string(QStringLiteral("page_conflicts")));
        words = refused ? own.get_string(keys + QStringLiteral("_refused"))
                              .replace(QStringLiteral("__why__"),
                                       bw_string(data).get_string(QStringLiteral("explanation")))
                        : own.get_string(keys + QStringLiteral("_not_confirmed"));
        return true;
    }

private:
    QString keys;
    QString command;
};

#endif
