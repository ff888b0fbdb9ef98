// The content page's pass categories: the sixteen colours a station's
// database settings give them.
#include "bw_station.h"

// Builds one block per row, the row's place in the table giving the tag: row 0 becomes colour_0
// and row 15 colour_15. make_fixture appends the text to the settings, so moving a row changes
// which number its colour answers to.
QString bw_station::pass_colour_settings()
{
    static const char *const colours[16][2] = {
        {"e0e0e0", "Grey"},   {"66bb6a", "Green"},     {"ffb74d", "Amber"},  {"e57373", "Red"},
        {"ffb300", "Gold"},   {"ffab91", "Peach"},     {"e65100", "Rust"},   {"f48fb1", "Pink"},
        {"b71c1c", "Crimson"}, {"90caf9", "Sky"},      {"0d47a1", "Navy"},   {"ce93d8", "Lilac"},
        {"4a148c", "Plum"},   {"ffffff", "White"},     {"616161", "Slate"},  {"000000", "Black"}};
    QString text;
    for (int i = 0; i < 16; ++i) {
        // The values carry no leading "#", unlike the colour result_set writes.
        const QString tag = QStringLiteral("colour_") + QString::number(i);
        text += QLatin1Char('<') + tag + QStringLiteral("><value>") + QLatin1String(colours[i][0])
                + QStringLiteral("</value><label>") + QLatin1String(colours[i][1]) + QStringLiteral("</label></")
                + tag + QLatin1Char('>');
    }
    return text;
}
