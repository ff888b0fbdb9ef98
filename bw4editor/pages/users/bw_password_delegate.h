#ifndef BW_PASSWORD_DELEGATE_H
#define BW_PASSWORD_DELEGATE_H

#include <QStyledItemDelegate>

// A table column of passwords: shown as the platform's password dots, typed
// into a password line edit, so nobody reads one over a shoulder.
class bw_password_delegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit bw_password_delegate(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

#endif
