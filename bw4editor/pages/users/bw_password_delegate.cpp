/*
 * Masks a column of passwords both where the view paints them and where they are typed; the value
 * in the model stays as it is.
 */
#include "bw4editor/pages/users/bw_password_delegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>

bw_password_delegate::bw_password_delegate(QObject *parent) : QStyledItemDelegate(parent) {}

QWidget *bw_password_delegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setEchoMode(QLineEdit::Password);
    return editor;
}

QString bw_password_delegate::displayText(const QVariant &value, const QLocale &) const
{
    const QChar dot(QApplication::style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter));
    // One mark for each QChar, so "abc" is painted as three and an empty value as nothing.
    return QString(value.toString().size(), dot);
}
