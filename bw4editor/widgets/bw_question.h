#ifndef BW_QUESTION_H
#define BW_QUESTION_H

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <functional>

// Every modal question and message box of the editor goes through ask, so
// that tests answer them without a person. ask defaults to a QMessageBox run
// with exec; a test replaces it for as long as it needs and puts it back.
class bw_question
{
public:
    struct s_question
    {
        QWidget *parent = nullptr;
        QMessageBox::Icon icon = QMessageBox::Question;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    };
    using hook = std::function<int(const s_question &)>;

    static int standard(const s_question &question)
    {
        QMessageBox box(question.icon, question.title, question.text, question.buttons,
                        question.parent);
        // Texts carry names and warnings from the station and from authors:
        // never let them format or fake the box.
        box.setTextFormat(Qt::PlainText);
        if (question.default_button != QMessageBox::NoButton)
            box.setDefaultButton(question.default_button);
        return box.exec();
    }

    static inline hook ask = standard;

    // A question with the given buttons; the answer is the button chosen.
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton default_button)
    {
        return static_cast<QMessageBox::StandardButton>(
            ask({parent, QMessageBox::Question, title, text, buttons, default_button}));
    }

    // A message with one OK button.
    static void message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                        const QString &text)
    {
        ask({parent, icon, title, text, QMessageBox::Ok, QMessageBox::Ok});
    }
};

#endif
