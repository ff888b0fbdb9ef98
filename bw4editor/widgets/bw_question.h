#ifndef BW_QUESTION_H
#define BW_QUESTION_H

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QList>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

#include "bw4editor/widgets/bw_title_room.h"
#include "core/text/bw_string.h"

// Every modal question and message box of the editor goes through put, so
// that tests answer them without a person. put asks through the hook ask,
// which defaults to a QMessageBox run with exec; a test replaces it for as
// long as it needs and puts it back.
//
// One question at a time. A question runs its own event loop, so anything
// can arrive under it: a lost connection, a notice, a timer, a build's end.
// This is the one place that keeps the rule for all of them:
// - whatever arrives while a question (or another modal loop of ours) is open
//   goes through when_free and waits for it to close, in the order it came;
// - a message put meanwhile waits the same way; a question with a choice is
//   not put over the open one: the answer is NoButton, "not asked", and the
//   caller leaves things as they are;
// - a window that stays on top of the others is hidden while the question is
//   open (it would cover the question and could not be clicked), and comes back after;
// - a question whose parent went while it was open answers NoButton.
// Code that must not ask at all (a rebuild of the pages) runs in a quiet_scope:
// its questions are not put, its messages wait.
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
        // Words of the question's own for some of its buttons, where the
        // standard ones would not say what the choice does.
        QList<QPair<QMessageBox::StandardButton, QString>> button_texts = {};
    };
    using hook = std::function<int(const s_question &)>;

    static int standard(const s_question &question)
    {
        // On the heap and watched: a parent that goes while the box is open
        // takes the box with it.
        QPointer<QMessageBox> box =
            new QMessageBox(question.icon, question.title, question.text, question.buttons, question.parent);
        // Texts carry names and warnings from the station and from authors:
        // never let them format or fake the box.
        box->setTextFormat(Qt::PlainText);
        if (question.default_button != QMessageBox::NoButton)
            box->setDefaultButton(question.default_button);
        for (const auto &[button, words] : question.button_texts)
            if (QAbstractButton *shown = box->button(button))
                shown->setText(words);
        // A box sized to a short text would have its title cut: a row of no
        // height below the rest keeps the title's width.
        if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
            grid->addItem(new QSpacerItem(bw_title_room::width(question.title), 0, QSizePolicy::Minimum,
                                          QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        const int answer = box->exec();
        if (!box)
            return QMessageBox::NoButton;
        delete box;
        return answer;
    }

    static inline hook ask = standard;

    // A modal loop of ours is running (a question, a file dialog, a menu) while it lives.
    class open_scope
    {
    public:
        open_scope() { ++state().open; }
        ~open_scope() { closed(state().open); }
        open_scope(const open_scope &) = delete;
        open_scope &operator=(const open_scope &) = delete;
    };

    // No question may be put while it lives; messages wait until it ends.
    class quiet_scope
    {
    public:
        quiet_scope() { ++state().quiet; }
        ~quiet_scope() { closed(state().quiet); }
        quiet_scope(const quiet_scope &) = delete;
        quiet_scope &operator=(const quiet_scope &) = delete;
    };

    // True while a question or another modal loop of ours is open, or no
    // question may be put.
    static bool busy() { return state().open > 0 || state().quiet > 0; }

    // Runs the work now when nothing is open and nothing waits; otherwise once
    // the last question has closed, after what waited before it. Work whose
    // context has gone by then is dropped.
    static void when_free(QObject *context, std::function<void()> work)
    {
        if (!busy() && state().waiting.isEmpty()) {
            work();
            return;
        }
        state().waiting.append({QPointer<QObject>(context), context != nullptr, std::move(work)});
        run_soon();
    }

    // The one way a question or message is put.
    static int put(const s_question &question)
    {
        if (busy()) {
            if (question.buttons == QMessageBox::Ok) {
                QPointer<QWidget> parent = question.parent;
                const bool had_parent = question.parent != nullptr;
                when_free(nullptr, [question, parent, had_parent] {
                    if (had_parent && !parent)
                        return;
                    put(question);
                });
                return QMessageBox::Ok;
            }
            bw_string().log_event(ls_warning,
                                  QStringLiteral("A question was not put while another was open: ") + question.title,
                                  le_editor);
            return QMessageBox::NoButton;
        }
        QPointer<QWidget> parent = question.parent;
        int answer;
        {
            const open_scope open;
            hide_covering_windows();
            answer = ask(question);
        }
        if (question.parent && !parent)
            return QMessageBox::NoButton;
        return answer;
    }

    // A question with the given buttons; the answer is the button chosen, or
    // NoButton when it was not asked.
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton default_button)
    {
        return static_cast<QMessageBox::StandardButton>(
            put({parent, QMessageBox::Question, title, text, buttons, default_button, {}}));
    }

    // The question before a page's queue of changes is saved: whether to send
    // it now. No empties the queue (after on_no); not asked, the queue stays
    // to be saved; a queue that something under the question saved already
    // sends nothing, never an empty change. held_words, when given, say that
    // some of the queue was sent before and may be at the station already:
    // a No does not take that back, and the user reads so before answering.
    template <typename Queue>
    static bool save_asked(QWidget *parent, const QString &title, const QString &text, Queue &queue,
                           const std::function<void()> &on_no = {}, const QString &held_words = {})
    {
        const QMessageBox::StandardButton answer =
            question(parent, title, held_words.isEmpty() ? text : text + QStringLiteral("\n\n") + held_words,
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer == QMessageBox::No) {
            queue.clear();
            if (on_no)
                on_no();
            return false;
        }
        return answer == QMessageBox::Yes && !queue.isEmpty();
    }

    // Any other modal window of ours (a colour dialog) under the same rule as
    // a question: not opened over an open one, open for when_free while it
    // runs, the windows on top hidden meanwhile. False when it was not
    // opened, or when its parent went while it was open: the caller then
    // leaves everything as it is.
    static bool modal(QWidget *parent, const std::function<void()> &run)
    {
        if (busy()) {
            bw_string().log_event(ls_warning, QStringLiteral("A window was not opened while a question was open"),
                                  le_editor);
            return false;
        }
        const QPointer<QWidget> watched = parent;
        {
            const open_scope open;
            hide_covering_windows();
            run();
        }
        return !parent || watched;
    }

    // A box's title: the program's name and what it is about, or the
    // program's name alone when it is about nothing named.
    static QString title(const QString &program, const QString &subject)
    {
        return subject.isEmpty() ? program : program + QStringLiteral(": ") + subject;
    }

    // A message with one OK button.
    static void message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                        const QString &text)
    {
        put({parent, icon, title, text, QMessageBox::Ok, QMessageBox::Ok, {}});
    }

private:
    struct s_waiting
    {
        QPointer<QObject> context;
        bool had_context = false;
        std::function<void()> work;
    };
    struct s_state
    {
        int open = 0;
        int quiet = 0;
        bool run_due = false;
        QList<s_waiting> waiting;
        QList<QPointer<QWidget>> hidden;
    };
    static s_state &state()
    {
        static s_state kept;
        return kept;
    }

    static void closed(int &count)
    {
        --count;
        if (state().open == 0) {
            const QList<QPointer<QWidget>> hidden = std::exchange(state().hidden, {});
            for (const QPointer<QWidget> &window : hidden)
                if (window)
                    window->show();
        }
        if (!busy() && !state().waiting.isEmpty())
            run_soon();
    }

    // Takes the call to run what waited.
    class runner : public QObject
    {
    public:
        using QObject::QObject;
        bool event(QEvent *event) override
        {
            if (event->type() != QEvent::User)
                return QObject::event(event);
            state().run_due = false;
            while (!busy() && !state().waiting.isEmpty()) {
                const s_waiting next = state().waiting.takeFirst();
                if (!next.had_context || next.context)
                    next.work();
            }
            return true;
        }
    };

    // From the event loop, not from the frame that closed the question: the
    // code after its exec acts on the answer first. After the queued calls
    // posted meanwhile, too (the answer's own consequences), which take
    // their turn behind what waited.
    static void run_soon()
    {
        if (state().run_due || busy() || !QCoreApplication::instance())
            return;
        static QPointer<runner> the_runner;
        if (!the_runner)
            the_runner = new runner(QCoreApplication::instance());
        state().run_due = true;
        QCoreApplication::postEvent(the_runner, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

    static void hide_covering_windows()
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(window);
            if (dialog && dialog->isVisible() && !dialog->isModal()
                && dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                state().hidden.append(dialog);
                dialog->hide();
            }
        }
    }
};

#endif
