#ifndef BW_DIALOG_HOOKS_H
#define BW_DIALOG_HOOKS_H

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The modal dialogs and menus of the editor that are not questions (those
// are bw_question's): each runs through a replaceable hook that defaults to
// the Qt call, so tests answer them without a person and put the default back.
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

    static int standard_int(const s_int_request &r, bool *ok)
    {
        return QInputDialog::getInt(r.parent, r.title, r.label, r.value, r.minimum, r.maximum,
                                    r.step, ok);
    }
    static QAction *standard_menu(QMenu *menu, const QPoint &at) { return menu->exec(at); }
    static QStringList standard_files(QWidget *parent, const QString &caption,
                                      const QString &folder, const QString &filter, bool many)
    {
        if (many)
            return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
        const QString one = QFileDialog::getOpenFileName(parent, caption, folder, filter);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }

    static inline int_hook get_int = standard_int;
    static inline menu_hook exec_menu = standard_menu;
    static inline files_hook open_files = standard_files;
};

#endif
