#ifndef BW_PLAIN_TIP_H
#define BW_PLAIN_TIP_H

#include <QString>
#include <QTextDocument>

namespace bw_plain_tip {

// A tool tip of a text from a record or a station, shown as it is: Qt reads
// a tip that looks like markup as markup, so such a tip is escaped whole.
inline QString of(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
           + QStringLiteral("</qt>");
}

}  // namespace bw_plain_tip

#endif
