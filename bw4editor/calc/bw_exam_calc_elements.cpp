// Scoring the answer elements of one screen and writing the answers into its
// results text.
#include "bw4editor/calc/bw_exam_calc.h"
#include "bw4editor/calc/bw_exam_calc_tags.h"
#include "core/calc/bw_marking.h"
#include "core/text/bw_bwml.h"

namespace {
// Scores the answer elements of one screen by kind and, in the same pass, fills that screen's
// results text. The lists of kinds, marks, decoded answers and names are first checked to be
// equally long, because one index serves them all. A switch then has bw_marking work out the mark
// and swaps the element's numbered placeholders for what the candidate chose. Each mark goes into
// the text as a decimal, into the list of records and into the running score. After a false return
// the text and the marks may be partly filled.
QString bold(const QString &text)
{
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}
}

// n has to be a valid index for the types, marks, answers and names lists, as at() does not allow
// for a missing entry. Scores are added to what marks already holds, so the caller passes one that
// starts empty.
bool bw_exam_calc::score_elements(int n, const s_inputs &in, bw_string &screen_text,
                                  s_screen_marks &marks)
{
    const QList<int> &kinds = in.element_types.at(n);
    const QList<QList<int>> &element_marks = in.element_marks.at(n);
    const QString count = QString::number(kinds.size());
    if (element_marks.size() != kinds.size()) {
        fail(QStringLiteral("Screen element types list a different length to the screen element "
                            "marks list for screen ")
             + QString::number(n) + QStringLiteral(". Types list: ") + count
             + QStringLiteral(" Marks list: ") + QString::number(element_marks.size()));
        return false;
    }
    const QStringList answers = bw_calc_tags::decode_answers(in.answers.at(n));
    if (answers.size() != kinds.size()) {
        fail(QStringLiteral("user_answers list a different length to the element_types for screen ")
             + QString::number(n) + QStringLiteral(". Types list: ") + count
             + QStringLiteral(" user_answers: ") + QString::number(answers.size()));
        return false;
    }
    const QStringList names = in.object_names.at(n).split(QLatin1Char(','));
    if (names.size() != kinds.size()) {
        fail(QStringLiteral("screen_object_names_list list a different length to the element_types "
                            "for screen ")
             + QString::number(n) + QStringLiteral(". Types list: ") + count
             + QStringLiteral(" screen_object_names_list: ") + QString::number(names.size()));
        return false;
    }

    // Inside the switch, continue moves on to the next element: a marks list that is too short is
    // reported but costs only that element, which gets no record and adds no score. marks.elements
    // can therefore be shorter than kinds, and i is not an index into it.
    for (int i = 0; i < kinds.size(); ++i) {
        const int kind = kinds.at(i);
        const QList<int> &list = element_marks.at(i);
        const QString answer = answers.at(i);
        const QString index = QString::number(i);
        const QString size = QString::number(list.size());
        s_element_mark mark;
        switch (static_cast<e_screen_object>(kind)) {
        case e_screen_object::button:
        case e_screen_object::hotspot: {
            if (list.size() < 2) {
                fail(QStringLiteral("element_marks too small for select or hotspot: ") + size);
                continue;
            }
            const bool selected = answer == QLatin1String("1");
            mark = bw_marking::score_select(list, selected);
            // The closing underscores belong to the search text: without them index 1 would also
            // match the start of index 10.
            screen_text.replace(QStringLiteral("__selected_") + index + QStringLiteral("__"),
                                selected ? QStringLiteral("__selected__")
                                         : QStringLiteral("__not_selected__"));
            break;
        }
        case e_screen_object::true_false: {
            if (list.size() < 3) {
                fail(QStringLiteral("element_marks too small for true/false: ") + size);
                continue;
            }
            // Only 1 and 2 are choices; an empty or unexpected answer becomes 0, which is shown as
            // not selected.
            const int choice = answer == QLatin1String("1") ? 1 : answer == QLatin1String("2") ? 2 : 0;
            mark = bw_marking::score_true_false(list, choice);
            screen_text.replace(QStringLiteral("__tf_selected_") + index + QStringLiteral("__"),
                                choice == 1   ? QStringLiteral("__true_selected__")
                                : choice == 2 ? QStringLiteral("__false_selected__")
                                              : QStringLiteral("__not_selected__"));
            break;
        }
        case e_screen_object::field_text:
        case e_screen_object::field_flexible_text:
        case e_screen_object::field_no_spaces:
        case e_screen_object::field_flexible_no_spaces:
        case e_screen_object::field_real_number:
        case e_screen_object::field_integer: {
            if (list.size() < 2) {
                fail(QStringLiteral("element_marks too small for field: ") + size);
                continue;
            }
            // The accepted answers are the exam's own data, whatever the
            // results template's line shows of them.
            const QStringList accepted = in.correct_answers.value(n).value(i);
            // Marks and accepted answers pair up by position. With four entries, marks 0 and 1 are
            // handed over on their own and entries 2 and 3 of both lists are compared with the
            // candidate's text. value() yields an empty list when the exam has no answers here, so
            // that case also ends in this branch, and it stops the whole screen.
            if (accepted.size() != list.size()) {
                fail(QStringLiteral("element_marks and field_answers are different sizes. element_marks: ")
                     + size + QStringLiteral(" field_answers: ") + QString::number(accepted.size()));
                return false;
            }
            const QString candidate = bw_marking::candidate_text(answer);
            const s_field_match match =
                bw_marking::score_field(bw_marking::family_of_element(kind), candidate, list.at(0),
                                        list.at(1), accepted.mid(2), list.mid(2));
            // Called for the highest and lowest mark of the list; its score is replaced at once by
            // that of the matched answer.
            mark = bw_marking::score_choice(list, -1);
            mark.score = match.score;
            // What the candidate typed goes into a page: it is shown, never run.
            bw_calc_tags::put_chosen(screen_text.text, i, [&](const QStringList &) {
                // Whether there is an answer is decided on the normalised candidate text, but the
                // text shown is made from the answer as it was given.
                return candidate.isEmpty() ? QStringLiteral("__no_answer__") : bold(bw_calc_tags::typed_answer(answer));
            });
            break;
        }
        case e_screen_object::drag: {
            if (list.isEmpty()) {
                fail(QStringLiteral("element_marks too small for drag: ") + size);
                continue;
            }
            bool ok = false;
            int target = answer.toInt(&ok, 10);
            if (!ok)
                target = -1;
            // Mark 0 is for an element that was not placed, so targets are shifted by one: answer
            // 2 takes mark 3 but shows the name at position 2. Text that is no number, or a
            // negative number, counts as not placed.
            mark = bw_marking::score_choice(list, target >= 0 ? target + 1 : 0);
            bw_calc_tags::put_chosen(screen_text.text, i, [&](const QStringList &targets) {
                return target < 0 || target >= targets.size() ? QStringLiteral("__not_placed__")
                                                              : bold(bw_bwml::isolated(targets.at(target)));
            });
            break;
        }
        case e_screen_object::menu: {
            if (list.isEmpty()) {
                fail(QStringLiteral("element_marks too small for menu: ") + size);
                continue;
            }
            // Unlike drag, the menu's choice indexes marks and options alike, with 0 for nothing
            // selected. Text that is no number also gives 0, and a choice outside the marks is
            // reported and then scored as 0.
            int choice = answer.toInt();
            if (choice < 0 || choice >= list.size()) {
                fail(QStringLiteral("element_marks too small for menu choice: ") + size
                     + QStringLiteral(" choice: ") + QString::number(choice));
                choice = 0;
            }
            mark = bw_marking::score_choice(list, choice);
            bw_calc_tags::put_chosen(screen_text.text, i, [&](const QStringList &options) {
                return choice == 0 || choice >= options.size() ? QStringLiteral("__not_selected__")
                                                                : bold(bw_bwml::isolated(options.at(choice)));
            });
            break;
        }
        default: {
            // A kind without scoring still gets a record under its name, with a score of 0 and an
            // inverted range whose maximum lies below its minimum. Its placeholders stay as they
            // are and the screen's score does not change.
            s_max_min record;
            record.max_score = -20000;
            record.min_score = 20000;
            record.name = names.at(i);
            marks.elements.append(record);
            continue;
        }
        }
        // Marks are whole hundredths up to this point and become decimal text only for display;
        // the sums below stay in integers.
        screen_text.replace(QStringLiteral("__score_") + index + QStringLiteral("__"),
                            screen_text.insert_decimal_place(mark.score));
        screen_text.replace(QStringLiteral("__max_") + index + QStringLiteral("__"),
                            screen_text.insert_decimal_place(mark.highest));
        // Every scored element counts, a lowest mark of -200.00 included.
        s_max_min record;
        record.max_score = mark.highest;
        record.min_score = mark.lowest;
        record.score = mark.score;
        record.name = names.at(i);
        marks.elements.append(record);
        marks.score += mark.score;
    }
    return true;
}
