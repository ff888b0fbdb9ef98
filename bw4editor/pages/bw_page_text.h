#ifndef BW_PAGE_TEXT_H
#define BW_PAGE_TEXT_H

#include <QLabel>
#include <QString>

namespace bw_page_text {

// A label for a text from the station or the specification (a figure, a
// caption): plain text, never markup.
inline QLabel *plain_label(QWidget *parent = nullptr, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A person as the pages name one: "First Last (username)". A person
// without a first or last name shows what there is, never a blank in its
// place; without either, the user name alone.
inline QString person(const QString &first, const QString &last, const QString &username)
{
    const QString name = (first.trimmed() + QLatin1Char(' ') + last.trimmed()).trimmed();
    if (name.isEmpty())
        return username;
    return username.isEmpty() ? name : name + QStringLiteral(" (") + username + QLatin1Char(')');
}

}  // namespace bw_page_text

#endif
