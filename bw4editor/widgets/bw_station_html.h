#ifndef BW_STATION_HTML_H
#define BW_STATION_HTML_H

#include <QString>

class QLabel;
class QTextEdit;

// Reports and labels that the station writes in HTML are shown as rich text.
// Their links stay inert (the views' own settings), and only images carried
// in the text itself ("data:" addresses) are kept: an "<img>" or a background
// naming a file or a place elsewhere is taken out before the text is shown,
// so station text never makes a view read this computer's files. An image it
// carries is taken out too when its size passes what bw_picture_decode lets in.
namespace bw_station_html {

QString without_outside_images(const QString &html);

void set_text(QLabel *label, const QString &html);
void set_html(QTextEdit *view, const QString &html);

}  // namespace bw_station_html

#endif
