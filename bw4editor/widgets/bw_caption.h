#ifndef BW_CAPTION_H
#define BW_CAPTION_H

#include <QString>

// Texts from the station or an author shown on a button, tab, action or menu
// entry. Qt reads "&" there as a keyboard shortcut marker; a name such as
// "Tom & Ann" keeps its "&" as text and gives no control a shortcut.
namespace bw_caption {

// The caption to set on the control.
inline QString plain(const QString &text)
{
    QString caption(text);
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

// The text a caption made by plain() reads as.
inline QString shown(const QString &caption)
{
    QString text(caption);
    text.replace(QLatin1String("&&"), QLatin1String("&"));
    return text;
}

}  // namespace bw_caption

#endif
