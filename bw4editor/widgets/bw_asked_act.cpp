/*
 * Runs an act once the question before it is done with, or tells why it did not go. once_answered
 * waits through bw_question::when_free, then asks contact_words and why_not; the first words found
 * stop the act, are logged and go to tell.
 */
#include "bw4editor/widgets/bw_asked_act.h"

#include <QPointer>

#include "bw4editor/widgets/bw_question.h"

namespace bw_asked_act {

QString refusal_words(const bw_string &texts, const QString &why)
{
    const QString lead = texts.get_string(refusals_element + QStringLiteral(".lead"));
    // A refusal without words of its own still says that the rights refused it.
    const QString words = why.isEmpty() || bw_string::holds_angle_bracket(why)
                              ? QString()
                              : texts.get_string(refusals_element + QLatin1Char('.') + why);
    return words.isEmpty() ? lead : lead + QLatin1Char(' ') + words;
}

QString contact_words(const bw_station_contact *rights, const bw_string &texts, e_reach reach)
{
    if (reach == ar_kept || !rights || rights->in_contact())
        return QString();
    return refusal_words(texts, no_contact);
}

void once_answered(const s_act &act)
{
    if (!act.page || !act.act)
        return;
    // Watched: the act may wait longer than the holder it was given.
    const QPointer<bw_station_contact> rights = act.rights;
    // The callback holds its own copy of act, so the caller's may go out of scope during the wait.
    bw_question::when_free(act.page, [act, rights] {
        QString words;
        // Contact comes first, so why_not is not asked once words are found. A rights holder
        // deleted during the wait reads as null, which counts as contact held.
        if (act.texts)
            words = contact_words(rights, *act.texts, act.reach);
        if (words.isEmpty() && act.why_not)
            words = act.why_not();
        if (words.isEmpty()) {
            act.act();
            return;
        }
        bw_string().log_event(ls_plain, QStringLiteral("An act the user was asked about did not go: ") + words,
                              le_editor);
        if (act.tell)
            act.tell(words);
    });
}

}  // namespace bw_asked_act
