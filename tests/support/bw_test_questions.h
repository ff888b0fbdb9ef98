#ifndef BW_TEST_QUESTIONS_H
#define BW_TEST_QUESTIONS_H

#include <QList>

#include "bw4editor/widgets/bw_question.h"

namespace bw_test {

// Answers the editor's modal questions for as long as it lives: each question
// takes the next answer (the last one repeats) and is kept for the test to read.
class question_answerer
{
public:
    QList<bw_question::s_question> asked;

    explicit question_answerer(QList<QMessageBox::StandardButton> answers_)
        : answers(answers_), previous(bw_question::ask)
    {
        bw_question::ask = [this](const bw_question::s_question &question) {
            asked.append(question);
            if (answers.isEmpty())
                return int(QMessageBox::NoButton);
            return int(answers.size() > 1 ? answers.takeFirst() : answers.first());
        };
    }
    explicit question_answerer(QMessageBox::StandardButton answer)
        : question_answerer(QList<QMessageBox::StandardButton>{answer})
    {
    }
    ~question_answerer() { bw_question::ask = previous; }

private:
    QList<QMessageBox::StandardButton> answers;
    bw_question::hook previous;
};

}  // namespace bw_test

#endif
