#ifndef BW_DIALOG_HOOKS_H
#define BW_DIALOG_HOOKS_H

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "bw4editor/widgets/bw_question.h"
#include "bw4editor/widgets/bw_refusal.h"
#include "core/text/bw_string.h"

// The modal dialogs and menus of the editor that are not questions (those
// are bw_question's): each runs through a replaceable hook that defaults to
// the Qt call, so tests answer them without a person and put the default back.
// Each runs a loop of its own, so it counts as open for the one-question rule.
class bw_dialog_hooks
{
public:
    struct s_int_request
    {
        QWidget *parent = nullptr;
        QString title;
        QString label;
        int value = 0;
        int minimum = 0;
        int maximum = 0;
        int step = 1;
    };
    // The answer, and whether the user confirmed it.
    using int_hook = std::function<int(const s_int_request &, bool *ok)>;
    using menu_hook = std::function<QAction *(QMenu *, const QPoint &)>;
    using files_hook = std::function<QStringList(QWidget *parent, const QString &caption,
                                                 const QString &folder, const QString &filter,
                                                 bool many)>;
    struct s_text_request
    {
        QWidget *parent = nullptr;
        QString title;
        QString label;
        QString text;
        // Given, a text holding an angle bracket is refused in the dialog:
        // the note shows under the field as it is typed, and OK waits for
        // the text to be corrected.
        QString refusal;
    };
    // The text entered, and whether the user confirmed it.
    using text_hook = std::function<QString(const s_text_request &, bool *ok)>;
    // The file name chosen to save to; empty when the user cancelled.
    using save_file_hook = std::function<QString(QWidget *parent, const QString &caption,
                                                 const QString &folder, const QString &filter)>;

    // The folder every file dialog opens in: the one last used there while it
    // is still a folder, else the desktop or the next best (never the folder
    // the program was started from).
    static QString start_folder(const QString &last = QString())
    {
        if (!last.isEmpty() && QFileInfo(last).isDir())
            return last;
        return bw_string().find_folder(ft_desktop);
    }

    // Room on a title bar beside its title: the window's icon and buttons.
    static constexpr int title_bar_allowance = 120;
    // A window manager cuts a title longer than its window ("Set fo... bjects"):
    // a dialog is at least as wide as its title, in a title bar's bold face.
    // The dialog's own layout sets its size from its contents: the room is
    // asked of its label.
    static void fit_title(QDialog *dialog)
    {
        QFont bold = dialog->font();
        bold.setBold(true);
        int needed = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + title_bar_allowance;
        if (const QLayout *layout = dialog->layout())
            needed -= layout->contentsMargins().left() + layout->contentsMargins().right();
        if (auto *label = dialog->findChild<QLabel *>())
            label->setMinimumWidth(qMax(label->minimumWidth(), needed));
    }

    static int standard_int(const s_int_request &r, bool *ok)
    {
        const bw_question::open_scope open;
        // The parent may go while the dialog is open.
        QPointer<QInputDialog> dialog = new QInputDialog(r.parent);
        dialog->setWindowTitle(r.title);
        dialog->setLabelText(r.label);
        dialog->setInputMode(QInputDialog::IntInput);
        dialog->setIntRange(r.minimum, r.maximum);
        dialog->setIntStep(r.step);
        dialog->setIntValue(r.value);
        fit_title(dialog);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        const int value = dialog ? dialog->intValue() : r.value;
        delete dialog.data();
        if (ok)
            *ok = accepted;
        return value;
    }
    static QAction *standard_menu(QMenu *menu, const QPoint &at)
    {
        const bw_question::open_scope open;
        return menu->exec(at);
    }
    static QStringList standard_files(QWidget *parent, const QString &caption,
                                      const QString &folder, const QString &filter, bool many)
    {
        const bw_question::open_scope open;
        if (many)
            return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
        const QString one = QFileDialog::getOpenFileName(parent, caption, folder, filter);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }

    static QString standard_text(const s_text_request &r, bool *ok)
    {
        const bw_question::open_scope open;
        // The parent may go while the dialog is open.
        QPointer<QInputDialog> dialog = new QInputDialog(r.parent);
        dialog->setWindowTitle(r.title);
        dialog->setLabelText(r.label);
        dialog->setInputMode(QInputDialog::TextInput);
        fit_title(dialog);
        const QString refusal = r.refusal;
        const auto check = [dialog, refusal](const QString &text) {
            auto *field = dialog->findChild<QLineEdit *>();
            const bool refused = bw_refusal::check(field, text, refusal);
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                if (QPushButton *accept = buttons->button(QDialogButtonBox::Ok))
                    accept->setEnabled(!refused);
        };
        if (!refusal.isEmpty())
            QObject::connect(dialog.data(), &QInputDialog::textValueChanged, dialog.data(), check);
        dialog->setTextValue(r.text);
        // Not shown before exec: a dialog already visible would not be made modal.
        if (!refusal.isEmpty())
            check(r.text);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        const QString text = dialog ? dialog->textValue() : QString();
        delete dialog.data();
        if (ok)
            *ok = accepted && (refusal.isEmpty() || !bw_refusal::holds_angle_bracket(text));
        return text;
    }
    static QString standard_save_file(QWidget *parent, const QString &caption,
                                      const QString &folder, const QString &filter)
    {
        const bw_question::open_scope open;
        return QFileDialog::getSaveFileName(parent, caption, folder, filter);
    }

    // The folder chosen; empty when the user cancelled.
    using folder_hook = std::function<QString(QWidget *parent, const QString &caption,
                                              const QString &folder)>;
    static QString standard_folder(QWidget *parent, const QString &caption, const QString &folder)
    {
        const bw_question::open_scope open;
        return QFileDialog::getExistingDirectory(parent, caption, folder);
    }

    static inline int_hook get_int = standard_int;
    static inline text_hook get_text = standard_text;
    static inline save_file_hook save_file = standard_save_file;
    static inline menu_hook exec_menu = standard_menu;
    static inline files_hook open_files = standard_files;
    static inline folder_hook choose_folder = standard_folder;
};

#endif
