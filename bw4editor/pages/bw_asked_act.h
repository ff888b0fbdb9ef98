#ifndef BW_ASKED_ACT_H
#define BW_ASKED_ACT_H

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "bw4editor/pages/bw_own_rights.h"
#include "core/text/bw_string.h"

// The one road of every act a page asks the user about first (a question, a
// text box, a file dialog) and then sends or queues. A question runs its own
// event loop: a record may be deleted, the user's rights lowered or contact
// with the station lost while it is open, and what the station says then
// waits for the question to close (bw_question::when_free). So the act waits
// behind that too, and is asked again as things stand once it has been
// taken in: `why_not` reads the target and the gate now, and a refusal sends
// nothing and is told (`tell`) in the page's words.
namespace bw_asked_act {

// Whether the act must reach the station now or not at all (a force, an
// e-mail, a server's message), or is a change the connection keeps for the
// same user's next log-on while contact is lost (an edit queued, a setting).
enum e_reach { ar_now = 0, ar_kept };

struct s_act
{
    // The page the act belongs to: gone by then, nothing is done.
    QObject *page = nullptr;
    // The rights every page of the dock reads: whether contact holds.
    QPointer<bw_own_rights> rights;
    // The page's texts, for the words of a refusal; they live as the page does.
    const bw_string *texts = nullptr;
    e_reach reach = ar_now;
    // Why the act may not go now, in the words the user reads; empty when it may.
    std::function<QString()> why_not;
    std::function<void(const QString &words)> tell;
    std::function<void()> act;
};

// Runs the act once what arrived under the question has been taken in (at
// once when nothing did), when it may still go.
void once_answered(const s_act &act);

// The words that tell the user an act that had to go now did not: contact
// with the station was lost. Empty when contact holds, or the act is kept.
QString contact_words(const bw_own_rights *rights, const bw_string &texts, e_reach reach);

}  // namespace bw_asked_act

#endif
