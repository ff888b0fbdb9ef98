#ifndef BW_TITLE_ROOM_H
#define BW_TITLE_ROOM_H

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

// The window manager draws a box's title, most often bold, beside its
// buttons and icon, and cuts what does not fit: a box leaves it the room.
namespace bw_title_room {

// The title bar's buttons and icon, in lines of the title's font.
inline constexpr int bar_room = 8;

// The width that shows the title whole, though never wider than the screen.
inline int width(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int whole = metrics.horizontalAdvance(title) + bar_room * metrics.height();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qMin(whole, screen->availableGeometry().width() * 9 / 10) : whole;
}

}  // namespace bw_title_room

#endif
