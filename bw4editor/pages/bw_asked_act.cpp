/*
 * Holds an act back until the question over the page has closed, then judges it by what holds at
 * that moment. Lost contact is looked at first and why_not only when that gave no words; the first
 * words found stop the act, are logged and go to tell.
 */
#include "bw4editor/pages/bw_asked_act.h"

#include "bw4editor/pages/bw_page_rules.h"
#include "bw4editor/widgets/bw_question.h"

namespace bw_asked_act {

QString contact_words(const bw_own_rights *rights, const bw_string &texts, e_reach reach)
{
    if (reach == ar_kept || !rights || rights->in_contact())
        return QString();
    return bw_page_rules::refusal_words(texts, bw_page_rules::no_contact);
}

void once_answered(const s_act &act)
{
    if (!act.page || !act.act)
        return;
    // The lambda takes a copy of act, as the caller's may be gone when it runs.
    bw_question::when_free(act.page, [act] {
        QString words;
        if (act.texts)
            words = contact_words(act.rights, *act.texts, act.reach);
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
