#ifndef BW_ASKED_ACT_H
#define BW_ASKED_ACT_H

#include <QObject>
#include <QString>

#include <functional>

#include "bw4editor/widgets/bw_station_contact.h"
#include "core/text/bw_string.h"

// The one road of every act the user is asked about first (a question, a
// text box, a file dialog, a menu) and that then sends or queues something
// for the station, on the pages and in the exam editor alike. A question
// runs its own event loop: a record may be deleted, the user's rights
// lowered or contact with the station lost while it is open, and what the
// station says then waits for the question to close (bw_question::when_free).
// So the act waits behind that too, and is asked again as things stand once
// it has been taken in: `why_not` reads the target and the gate now, and a
// refusal sends nothing and is told (`tell`) in the user's words.
namespace bw_asked_act {

// The element of a page's or the editor's texts that holds the words of the
// gate's refusals, one per reason and the lead they follow.
inline const QString refusals_element = QStringLiteral("rights_refusals");
// The refusal of an act that had to reach the station at once, once contact with it was lost.
inline const QString no_contact = QStringLiteral("no_contact");
// The refusal of an act whose record the station no longer holds.
inline const QString no_record = QStringLiteral("no_record");
// What the user is told of a refusal, from the texts.
QString refusal_words(const bw_string &texts, const QString &why);

// Whether the act must reach the station now or not at all (a force, an
// e-mail, a download, a publication), or is a change the connection keeps
// for the same user's next log-on while contact is lost (an edit queued, a
// setting, a screen made), or never reaches the station at all.
enum e_reach { ar_now = 0, ar_kept };

struct s_act
{
    // What the act belongs to (a page, the exam editor): gone by then, nothing is done.
    QObject *page = nullptr;
    // The dock's word on contact with the station; none: it holds.
    bw_station_contact *rights = nullptr;
    // The texts of the refusals' words; they live as the page does.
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
QString contact_words(const bw_station_contact *rights, const bw_string &texts, e_reach reach);

}  // namespace bw_asked_act

#endif
