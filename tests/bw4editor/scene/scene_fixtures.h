/*
 * Builds the tagged text records that scene tests feed to a bw_object or a screen, and shows one
 * object in a layout and a preview scene at once. object_record puts position inside an object's
 * text, screen_record wraps such texts under numbered ids, and shown_object displays its object as
 * soon as it is constructed.
 */
#ifndef SCENE_FIXTURES_H
#define SCENE_FIXTURES_H

#include <QGraphicsScene>
#include <QString>
#include <QStringList>

#include "bw4editor/scene/bw_object.h"

// Small records of the scene, made in the tests.
namespace scene_fixtures {

// A negative width or height leaves its tag out altogether, while 0 is written as a size.
inline QString position(int left, int top, int width = -1, int height = -1)
{
    QString text = QStringLiteral("<position><left>%1</left><top>%2</top>").arg(left).arg(top);
    if (width >= 0)
        text += QStringLiteral("<width>%1</width>").arg(width);
    if (height >= 0)
        text += QStringLiteral("<height>%1</height>").arg(height);
    return text + QStringLiteral("</position>");
}

inline QString object_record(int kind, int left = 0, int top = 0, int width = -1, int height = -1,
                             const QString &more = QString())
{
    return QStringLiteral("<otype>%1</otype>").arg(kind) + position(left, top, width, height)
           + more;
}

// The first group has eight digits only for n from 0 to 9.
inline QString object_id(int n)
{
    return QStringLiteral("bw_object-0000000%1-0000-4000-8000-000000000000").arg(n);
}

// A screen record holding the given object records under ids 1, 2, ...
inline QString screen_record(const QStringList &objects)
{
    QString list;
    for (int n = 0; n < objects.size(); ++n) {
        const QString id = object_id(n + 1);
        list += QStringLiteral("\n<") + id + QLatin1Char('>') + objects.at(n) + QStringLiteral("</")
                + id + QStringLiteral(">\n");
    }
    return QStringLiteral("<bwid>screen_1</bwid><object_list>") + list
           + QStringLiteral("</object_list>");
}

// One object of its own, shown in its two scenes.
struct shown_object
{
    // Both scenes stand before the object, which gets their addresses, so they are built first and
    // destroyed last.
    QGraphicsScene layout;
    QGraphicsScene preview;
    bw_object object;

    explicit shown_object(const QString &record, const QString &settings = QString(),
                          bool read_only = false, const s_style &style = s_style())
        : object(nullptr, object_id(1), record, settings, &layout, &preview, read_only)
    {
        object.style = style;
        object.display(ea_none, st_normal);
    }
};

}  // namespace scene_fixtures

#endif
