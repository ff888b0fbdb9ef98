#ifndef BW_PLACEHOLDER_H
#define BW_PLACEHOLDER_H

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include "bw4editor/scene/bw_scene_types.h"
#include "core/text/bw_string.h"

class QPainter;

// What an item draws where its style names nothing usable: a missing image or
// style record must leave a plain, readable object (a frame and a sign of its
// kind) that the author can see and click, never an invisible or black one.
namespace bw_placeholder {

// Readable defaults of the colours that styles give.
extern const QColor frame_colour;
extern const QColor fill_colour;
extern const QColor chosen_colour;
extern const QColor hover_colour;

// The colour "#" + the record's value under key, or the fallback when the
// record holds no valid colour there.
QColor colour(const bw_string &record, const QString &key, const QColor &fallback);

// Draws the frame and the kind's sign into r; state as the kind's images count
// them (button and start button 1 to 3, true/false 1 to 7; others 1).
void paint(QPainter *painter, const QRectF &r, e_bwob kind, int state);

// The image of one state of a button, true/false or start button.
QPixmap image(e_bwob kind, int state);

}  // namespace bw_placeholder

#endif
