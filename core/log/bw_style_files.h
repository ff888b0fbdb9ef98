#ifndef BW_STYLE_FILES_H
#define BW_STYLE_FILES_H

#include <QByteArray>
#include <QString>

// Which files of a style folder are a style's own, and as what they reach a
// browser. A style folder comes from the station and holds what it will; a
// style lends the pages only its pictures, style sheets and fonts, which a
// browser told not to guess never runs. A page, drawing, document or script
// of the folder, served from the exam's own site, could read and drive the
// candidate's pages: the preview never serves one, and no build publishes one.
class bw_style_files
{
public:
    // The content type a style's file of this name (a name in the folder,
    // no path) goes out as, read from its kind in any case ("Tick.PNG" is a
    // picture); null when the file is none of the style's: of another kind
    // or none, hidden, or a name that is no plain name of one file.
    static QByteArray type_of(const QString &name);
    static bool is_style_file(const QString &name) { return !type_of(name).isNull(); }
    // Whether the name is a plain name of one file the style's folder
    // keeps: not hidden, no path of either system, no control character.
    static bool plain_name(const QString &name);
};

#endif
