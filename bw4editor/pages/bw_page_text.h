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

}  // namespace bw_page_text

#endif
