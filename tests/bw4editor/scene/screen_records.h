#ifndef SCREEN_RECORDS_H
#define SCREEN_RECORDS_H

#include <QGraphicsScene>
#include <QPointer>
#include <QString>

#include "bw4editor/scene/bw_screen.h"
#include "bw_test.h"

// Small screen records for the screen tests, and a look-up of their objects.
namespace screen_records {
inline const QString bwid = QStringLiteral("screen-1");

inline QString element(const QString &id, int kind, const QString &fields = QString())
{
    return QStringLiteral("\n<%1><otype>%2</otype>%3</%1>\n").arg(id).arg(kind).arg(fields);
}

inline QString record(const QString &objects, const QString &more = QString())
{
    return QStringLiteral("<bwid>%1</bwid><screen_id>7</screen_id><object_list>%2</object_list>%3")
        .arg(bwid, objects, more);
}

inline bw_object *object_of(const bw_screen &screen, const QString &id)
{
    for (const QPointer<bw_object> &object : screen.objects)
        if (object && object->object_id == id)
            return object;
    return nullptr;
}

// The home folder and the two scenes that a screen test starts from.
struct s_scenes
{
    bw_test::fresh_home home;
    QGraphicsScene layout{0, -15, 800, 600};
    QGraphicsScene preview{0, -15, 800, 600};

    s_scenes() { home.create_editor_log(); }
};
}  // namespace screen_records

#endif
