#ifndef BW_TEST_TIPS_H
#define BW_TEST_TIPS_H

#include <QString>
#include <QTextDocument>

namespace bw_test {

// What a tool tip shows, read as Qt reads it: markup when it looks like markup.
inline QString tip_as_read(const QString &tip)
{
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    return shown.toPlainText();
}

}  // namespace bw_test

#endif
