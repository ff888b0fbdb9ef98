#ifndef BW_TEST_OBJECTS_H
#define BW_TEST_OBJECTS_H

// Screen objects for the build program's tests: ids in the object id form
// and their elements of a screen's "object_list".

#include <QString>

#include "bw4build/bw_main_app.h"

namespace bw_test_objects {

// The object id whose UUID ends in the two hex digits n.
inline QString object_id(int n)
{
    return QStringLiteral("bw_object-11111111-2222-3333-4444-5555555555%1").arg(n, 2, 16, QLatin1Char('0'));
}

inline QString published(int n)
{
    return QStringLiteral("bw111111112222333344445555555555%1").arg(n, 2, 16, QLatin1Char('0'));
}

inline QString element(const QString &id, const QString &record)
{
    return QLatin1Char('<') + id + QLatin1Char('>') + record + QStringLiteral("</") + id + QLatin1Char('>');
}

inline QString object(int n, int type, const QString &fields)
{
    return element(object_id(n), QStringLiteral("<otype>%1</otype>").arg(type) + fields);
}

inline QString box(int left, int top, int width, int height)
{
    return QStringLiteral("<position><left>%1</left><top>%2</top><width>%3</width><height>%4</height></position>")
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height);
}

// A screen record of the given type holding the objects.
inline QString screen(const QString &id, int type, const QString &objects, const QString &more = QString())
{
    return QStringLiteral("<bwid>%1</bwid><screen_id>S-%1</screen_id>"
                          "<screen_type>%2</screen_type>%3<object_list>%4</object_list>")
        .arg(id)
        .arg(type)
        .arg(more, objects);
}

// The screen's working state after its preparation and object walks.
inline s_build_screen walk(bw_main_app &app, const QString &record)
{
    s_build_screen screen;
    screen.record = bw_string(record);
    screen.preparation = screen.record.get_int(QStringLiteral("screen_type"), 0) == 1;
    app.prepare_objects(screen);
    app.object_walks(screen);
    return screen;
}

}  // namespace bw_test_objects

#endif
