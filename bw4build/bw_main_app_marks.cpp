// The tick-and-cross place and the mark display of an answer object.
#include "bw4build/bw_main_app.h"

namespace {
QString number(long long value)
{
    return QString::number(value);
}
}

QString bw_main_app::ticks_and_crosses(const QString &id, int left, int top, int width, int height) const
{
    QString html = named(QStringLiteral("ticksandcrosses"));
    html.replace(QStringLiteral("__id__"), id);
    html.replace(QStringLiteral("__suffix__"), style_value(QStringLiteral("tick_cross.suffix"), sv_suffix));
    html.replace(QStringLiteral("__tick_width__"), number(style_settings.get_int(QStringLiteral("tick_cross.tick.width"), 40)));
    html.replace(QStringLiteral("__tick_height__"), number(style_settings.get_int(QStringLiteral("tick_cross.tick.height"), 40)));
    html.replace(QStringLiteral("__cross_width__"), number(style_settings.get_int(QStringLiteral("tick_cross.cross.width"), 40)));
    html.replace(QStringLiteral("__cross_height__"), number(style_settings.get_int(QStringLiteral("tick_cross.cross.height"), 40)));
    // The mark hangs over the object's lower right corner, 20 above the bottom edge and 10 inside
    // the right edge. An object at left 100, top 50, of 200 by 30, has its mark at top 60, left
    // 290.
    html.replace(QStringLiteral("__tick_top__"), number(top + height - 20));
    html.replace(QStringLiteral("__tick_left__"), number(left + width - 10));
    return html;
}

QString bw_main_app::add_percent_or_score(e_show_ps mode, int left, int top, int width, int height,
                                          QString id) const
{
    // This relies on the order of e_show_ps: values below sp_percent show nothing, and each panel
    // mode has to come after it.
    if (mode < sp_percent)
        return QString();
    if (mode == sp_percent) {
        QString html = named(QStringLiteral("percent_text"));
        html.replace(QStringLiteral("__top__"), number(top - 12));
        html.replace(QStringLiteral("__left__"), number(left + width));
        html.replace(QStringLiteral("__shade_colour__"), style_value(QStringLiteral("score.shade_colour"), sv_colour));
        html.replace(QStringLiteral("__id__"), id);
        return html;
    }
    const int pw = int(style_settings.get_int(QStringLiteral("score.width"), 80));
    const int ph = int(style_settings.get_int(QStringLiteral("score.height"), 18));
    // The panel stands to the right of the object unless one of the modes below moves it. The gap
    // of 44 leaves 4 free, because score_panel draws its shade 40 beyond the panel on either side.
    int l = left + width + 44;
    int t = top - 12;
    if (mode == sp_score_left) {
        // With the object at left 200 and a panel 80 wide, the panel runs from 76 to 156 and its
        // shade ends at 196, just short of the object.
        l = left - pw - 44;
    } else if (mode == sp_score_below) {
        l = left;
        // The shade starts 5 above the panel, so 9 of the 14 stay free below the object.
        t = top + height + 14;
    } else if (mode == sp_score_above) {
        l = left;
        // The shade ends 15 below the panel, so 5 of the 20 stay free above the object.
        t = top - ph - 20;
    }
    return score_panel(l, t, pw, ph, id);
}

// The score panel of size pw by ph with its top-left corner at (l, t).
QString bw_main_app::score_panel(int l, int t, int pw, int ph, const QString &id) const
{
    // All places derive from the panel's corner and size, so they move together. A panel of 80 by
    // 18 at (300, 100) has a shade of 160 by 38 at (260, 95), a bar of 78 by 16 at (301, 101),
    // inside a border of 1, and its score line at top 119. The shade reaches 15 below the panel
    // and 5 above, which leaves room for that line.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("__top__"), number(t)},
        {QStringLiteral("__left__"), number(l)},
        {QStringLiteral("__shade_left__"), number(l - 40)},
        {QStringLiteral("__shade_top__"), number(t - 5)},
        {QStringLiteral("__shade_width__"), number(pw + 80)},
        {QStringLiteral("__shade_height__"), number(ph + 20)},
        {QStringLiteral("__width__"), number(pw)},
        {QStringLiteral("__height__"), number(ph)},
        {QStringLiteral("__bar_width__"), number(pw - 2)},
        {QStringLiteral("__bar_height__"), number(ph - 2)},
        {QStringLiteral("__min_left__"), number(l - 35)},
        {QStringLiteral("__max_left__"), number(l + pw + 5)},
        {QStringLiteral("__bar_top__"), number(t + 1)},
        {QStringLiteral("__bar_left__"), number(l + 1)},
        {QStringLiteral("__score_top__"), number(t + ph + 1)},
        {QStringLiteral("__bg_colour__"), style_value(QStringLiteral("score.fill_colour"), sv_colour)},
        {QStringLiteral("__bar_colour__"), style_value(QStringLiteral("score.bar_colour"), sv_colour)},
        {QStringLiteral("__font_colour__"), style_value(QStringLiteral("score.font_colour"), sv_colour)},
        {QStringLiteral("__line_colour__"), style_value(QStringLiteral("score.line_colour"), sv_colour)},
        {QStringLiteral("__shade_colour__"), style_value(QStringLiteral("score.shade_colour"), sv_colour)},
        {QStringLiteral("__id__"), id},
    };
    return bw_string::filled(named(QStringLiteral("percent_score")), values);
}

// Takes the position of the object the marks belong to, not of the marks. The tick place and the
// mark display are switched by separate options, so an object can have either, both or neither.
void bw_main_app::add_answer_marks(s_build_screen &screen, const QString &id, int left, int top, int width,
                                   int height) const
{
    if (options.show_ticks)
        screen.inner_html += ticks_and_crosses(id, left, top, width, height);
    if (options.mark_display != sp_none)
        screen.inner_html += add_percent_or_score(e_show_ps(options.mark_display), left, top, width, height, id);
}
