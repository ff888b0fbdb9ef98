// Draws the images of the visual styles that a new personal database carries:
// tick and cross, the control bar's buttons, the answer buttons, the true/false
// buttons and the start button, in each style's colours. Run at build time, so
// the pictures' source is this file; the sizes here are the sizes that each
// style's "style.txt" names.
//
//   bw_make_style_images <styles folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// One row of colours for one style. main hands it to each drawing function in turn, so the shapes
// are common to all styles and only the colours differ. The table below fills the fields by
// position, so a change in their order must be made in both places.
struct s_palette
{
    // Also the name of the subfolder that receives the style's images.
    const char *folder;
    QColor face;          // resting face of a button
    QColor face_hover;    // face under the pointer
    QColor edge;          // outline of faces
    QColor ink;           // label and icon on a resting face
    QColor accent;        // chosen state, start button
    QColor accent_dark;   // pressed start button
    QColor on_accent;     // label and icon on the accent
    // Fills the disc behind the tick; the tick itself is drawn in a light or dark colour chosen in
    // mark_images.
    QColor tick;
    // Fills the disc behind the cross in the same way.
    QColor cross;
};

// The first style has dark ink on light faces, the second light ink on dark faces. This is why
// on_accent is white in the first and nearly black in the second: its accent is a pale colour.
const s_palette palettes[] = {
    {"daylight", QColor(0xff, 0xff, 0xff), QColor(0xe3, 0xee, 0xfa), QColor(0x52, 0x60, 0x6d),
     QColor(0x1f, 0x29, 0x33), QColor(0x1d, 0x5f, 0xa8), QColor(0x15, 0x47, 0x80), QColor(0xff, 0xff, 0xff),
     QColor(0x2e, 0x7d, 0x32), QColor(0xc6, 0x28, 0x28)},
    {"slate", QColor(0x37, 0x47, 0x4f), QColor(0x45, 0x5a, 0x64), QColor(0xb0, 0xbe, 0xc5),
     QColor(0xec, 0xef, 0xf1), QColor(0x80, 0xcb, 0xc4), QColor(0x4d, 0xb6, 0xac), QColor(0x10, 0x2a, 0x2e),
     QColor(0x81, 0xc7, 0x84), QColor(0xef, 0x9a, 0x9a)},
};

// Sizes, as the styles' records give them.
const int control_height = 30;
const int tick_size = 24;
const int select_size = 28;
const int tf_width = 112;
const int tf_height = 36;
const int start_width = 156;
const int start_height = 46;

const struct
{
    // Serves both as the start of the file name and as the key by which icon() picks the symbol,
    // so a new name needs a branch there as well.
    const char *name;
    const char *label;
    // Must hold the icon of 12, the gap of 5 and the label in bold 12 pixel type. The width is not
    // worked out from the label, so a longer label needs a larger number here.
    int width;
} control_buttons[] = {{"back", "Back", 76},   {"forward", "Next", 76},    {"finish", "Finish", 84},
                       {"mark", "Mark", 76},   {"showanswer", "Answer", 92}, {"pause", "Pause", 80}};

// Shared by the whole run: save() clears it and main reads it at the end. Nothing sets it back to
// true.
bool ok = true;

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // Needed because a new QImage has undefined pixels; the corners outside the rounded faces must
    // be transparent.
    image.fill(Qt::transparent);
    return image;
}

// A failure is reported and remembered in ok, not returned, so the drawing functions carry on with
// their next image.
void save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return;
    std::fprintf(stderr, "bw_make_style_images: cannot write %s\n", qPrintable(path));
    ok = false;
}

QFont label_font(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels, so labels keep their size against the fixed button widths whatever the
    // platform's resolution.
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The points are fractions of the box: for a box of 20 at (2, 2) they are (5.6, 12.8), (10.4,
// 17.2) and (18.4, 7.2). It sets pen and brush itself and does not restore them.
void tick_path(QPainter &p, const QRectF &box, const QColor &colour, qreal width)
{
    QPainterPath path;
    path.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.54);
    path.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.76);
    path.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.26);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The path is open, and a brush left by the caller would fill the area between its ends.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void cross_path(QPainter &p, const QRectF &box, const QColor &colour, qreal width)
{
    // Taking 26% off each side leaves arms across the middle 48%: in a box of 20 at 2 they run
    // from 7.2 to 16.8.
    const QRectF in = box.adjusted(box.width() * 0.26, box.height() * 0.26, -box.width() * 0.26,
                                   -box.height() * 0.26);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(in.topLeft(), in.bottomRight());
    p.drawLine(in.topRight(), in.bottomLeft());
}

// A face with a soft top light and a crisp edge inside the half pixel.
void face(QPainter &p, const QRectF &box, qreal radius, const QColor &fill, const QColor &edge)
{
    QLinearGradient light(box.topLeft(), box.bottomLeft());
    // The percentages are slight, 6 up and 4 down. A white face cannot get lighter, so there only
    // the darker lower end shows.
    light.setColorAt(0, fill.lighter(106));
    light.setColorAt(1, fill.darker(104));
    p.setPen(QPen(edge, 1));
    p.setBrush(light);
    // A 1 pixel pen straddles its line. Moving the line in by half a pixel, from 1 to 1.5, makes
    // the stroke cover exactly the pixel from 1 to 2 and not two half-tinted ones.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void mark_images(const s_palette &s, const QString &folder)
{
    for (const char *name : {"tick", "cross"}) {
        const bool tick = QLatin1String(name) == QLatin1String("tick");
        QImage image = canvas(tick_size, tick_size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tick ? s.tick : s.cross);
        p.drawEllipse(QRectF(1, 1, tick_size - 2, tick_size - 2));
        // The lightness of on_accent tells whether the style puts light or dark signs on colour.
        // White gives 255 and so a white sign; the second style's colour gives about 31 and so the
        // dark one.
        const QColor inner = s.on_accent.lightness() > 128 ? QColor(Qt::white) : QColor(0x10, 0x1a, 0x1e);
        if (tick)
            tick_path(p, QRectF(2, 2, tick_size - 4, tick_size - 4), inner, 2.6);
        else
            cross_path(p, QRectF(2, 2, tick_size - 4, tick_size - 4), inner, 2.6);
        p.end();
        // The editor looks for "tick", the published pages for the measured "tick0".
        save(image, folder + QLatin1String(name) + QStringLiteral(".png"));
        save(image, folder + QLatin1String(name) + QStringLiteral("0.png"));
    }
}

// Starts with no pen and a solid brush, and the branches that need strokes change this for
// themselves. A name that matches no branch draws nothing.
void icon(QPainter &p, const QString &name, const QRectF &box, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF c = box.center();
    // Half the width serves as the unit in both directions, so the box is expected to be square.
    // Here it is 12 by 12, which makes r 6.
    const qreal r = box.width() / 2;
    if (name == QLatin1String("back") || name == QLatin1String("forward")) {
        // The sign mirrors one arrow: with r at 6, the tip is 4.2 from the centre on the side it
        // points to, and the base 3 on the other.
        const qreal d = name == QLatin1String("back") ? -1 : 1;
        QPainterPath arrow;
        arrow.moveTo(c.x() + d * r * 0.7, c.y());
        arrow.lineTo(c.x() - d * r * 0.5, c.y() - r * 0.75);
        arrow.lineTo(c.x() - d * r * 0.5, c.y() + r * 0.75);
        arrow.closeSubpath();
        p.drawPath(arrow);
    } else if (name == QLatin1String("finish")) {
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - r * 0.6, c.y() - r * 0.8), QPointF(c.x() - r * 0.6, c.y() + r * 0.85));
        // The pole needed a pen, but the flag is only filled; with the pen left on it would grow
        // by the stroke's width.
        p.setPen(Qt::NoPen);
        QPainterPath flag;
        flag.moveTo(c.x() - r * 0.5, c.y() - r * 0.8);
        flag.lineTo(c.x() + r * 0.75, c.y() - r * 0.45);
        flag.lineTo(c.x() - r * 0.5, c.y() - r * 0.05);
        flag.closeSubpath();
        p.drawPath(flag);
    } else if (name == QLatin1String("mark")) {
        tick_path(p, box, colour, 2.2);
    } else if (name == QLatin1String("showanswer")) {
        p.setPen(QPen(colour, 1.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath eye;
        eye.moveTo(c.x() - r, c.y());
        // A quadratic curve reaches half the height of its control point, so 1.2 r gives a lid 0.6
        // r high, 3.6 for an icon of 12.
        eye.quadTo(c.x(), c.y() - r * 1.2, c.x() + r, c.y());
        eye.quadTo(c.x(), c.y() + r * 1.2, c.x() - r, c.y());
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(c, r * 0.32, r * 0.32);
    } else if (name == QLatin1String("pause")) {
        // The bars cover -0.6 r to -0.18 r and 0.18 r to 0.6 r, which is symmetrical about the
        // centre.
        p.drawRoundedRect(QRectF(c.x() - r * 0.6, c.y() - r * 0.7, r * 0.42, r * 1.4), 1, 1);
        p.drawRoundedRect(QRectF(c.x() + r * 0.18, c.y() - r * 0.7, r * 0.42, r * 1.4), 1, 1);
    }
}

void control_images(const s_palette &s, const QString &folder)
{
    for (const auto &button : control_buttons) {
        QImage image = canvas(button.width, control_height);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        face(p, QRectF(1, 1, button.width - 2, control_height - 2), 6, s.face, s.edge);
        const QString name = QLatin1String(button.name);
        const QFont font = label_font(12, true);
        // Measured with the same font that draws the label below; a different one would put the
        // pair off centre.
        const int text_width = QFontMetrics(font).horizontalAdvance(QLatin1String(button.label));
        const qreal icon_size = 12;
        const qreal gap = 5;
        // Centres icon, gap and label as one group. A label 30 wide on a button of 76 gives (76 -
        // 47) / 2 = 14.5, so the icon starts at 14.5 and the text at 31.5; on the forward button
        // the text starts at 14.5 and the icon at 49.5.
        const qreal left = (button.width - (icon_size + gap + text_width)) / 2;
        // The forward arrow follows its label; the others lead it.
        const bool icon_last = name == QLatin1String("forward");
        const qreal icon_x = icon_last ? left + text_width + gap : left;
        const qreal text_x = icon_last ? left : left + icon_size + gap;
        icon(p, name, QRectF(icon_x, (control_height - icon_size) / 2, icon_size, icon_size), s.ink);
        p.setFont(font);
        p.setPen(s.ink);
        // The two extra pixels keep the end of the label from being clipped, as the advance is a
        // rounded whole number.
        p.drawText(QRectF(text_x, 0, text_width + 2, control_height), Qt::AlignLeft | Qt::AlignVCenter,
                   QLatin1String(button.label));
        p.end();
        // These buttons have only the one image each, with the number 0.
        save(image, folder + name + QStringLiteral("0.png"));
    }
}

// Answer buttons: state 1 resting, 2 under the pointer, 3 chosen.
void select_images(const s_palette &s, const QString &folder, bool round)
{
    for (int state = 1; state <= 3; ++state) {
        QImage image = canvas(select_size, select_size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The box runs from 2 to 26, and the 2 wide pen adds 1 outside it, so a clear pixel is
        // left around the button.
        const QRectF box(2, 2, select_size - 4, select_size - 4);
        const QColor fill = state == 3 ? s.accent : state == 2 ? s.face_hover : s.face;
        // Under the pointer the outline already takes the accent, while the accent fill is kept
        // for the chosen state.
        const QColor edge = state == 1 ? s.edge : s.accent;
        p.setPen(QPen(edge, 2));
        p.setBrush(fill);
        if (round)
            p.drawEllipse(box);
        else
            p.drawRoundedRect(box, 5, 5);
        // Only the chosen state carries a sign: a dot in the round form and a tick in the square
        // one, so the two differ by more than their outline.
        if (state == 3) {
            if (round) {
                p.setPen(Qt::NoPen);
                p.setBrush(s.on_accent);
                p.drawEllipse(box.center(), 5, 5);
            } else {
                tick_path(p, box.adjusted(2, 2, -2, -2), s.on_accent, 2.6);
            }
        }
        p.end();
        save(image, folder + (round ? QStringLiteral("round_") : QStringLiteral("square_"))
                        + QString::number(state) + QStringLiteral(".png"));
    }
}

// True/false buttons: the true half on the left, the false half on the right.
// 1 resting, 2 true under the pointer, 3 false under the pointer, 4 true chosen,
// 5 false chosen, 6 true chosen and false under the pointer, 7 the reverse.
void true_false_images(const s_palette &s, const QString &folder, bool round)
{
    enum { rest, hover, chosen };
    // A row gives the true half's state and then the false half's. Row k is saved as number k + 1,
    // so the order of the rows is the numbering of the files and must not change.
    const int states[][2] = {{rest, rest},   {hover, rest},  {rest, hover}, {chosen, rest},
                             {rest, chosen}, {chosen, hover}, {hover, chosen}};
    // The round form takes 36 / 2 - 1 = 17, half the height of the 34 high shape, so its ends are
    // semicircles.
    const qreal radius = round ? tf_height / 2.0 - 1 : 6;
    for (int k = 0; k < 7; ++k) {
        QImage image = canvas(tf_width, tf_height);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF whole(1, 1, tf_width - 2, tf_height - 2);
        QPainterPath outline;
        outline.addRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        for (int half = 0; half < 2; ++half) {
            const int state = states[k][half];
            const QRectF part(half == 0 ? 0 : tf_width / 2.0, 0, tf_width / 2.0, tf_height);
            QPainterPath clip;
            clip.addRect(part);
            const QColor fill = state == chosen ? s.accent : state == hover ? s.face_hover : s.face;
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            // Cutting the outline with a plain half leaves each part rounded at its outer end and
            // straight in the middle, so the two fills meet without a gap at x 56.
            p.drawPath(outline.intersected(clip));
            const QColor mark = state == chosen ? s.on_accent : s.ink;
            // A square of 22 in the middle of its half: it starts at x 17 for the tick and x 73
            // for the cross, both at y 7.
            const QRectF symbol(part.center().x() - 11, part.center().y() - 11, 22, 22);
            if (half == 0)
                tick_path(p, symbol, mark, 2.6);
            else
                cross_path(p, symbol, mark, 2.6);
        }
        // The outline and the dividing line come after both fills, which would otherwise cover the
        // inner half of the stroke.
        p.setPen(QPen(s.edge, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        p.drawLine(QPointF(tf_width / 2.0, 1.5), QPointF(tf_width / 2.0, tf_height - 1.5));
        p.end();
        save(image, folder + (round ? QStringLiteral("tf_") : QStringLiteral("tf_square_"))
                        + QString::number(k + 1) + QStringLiteral(".png"));
    }
}

// Start button: 0 resting, 1 under the pointer, 2 pressed.
void start_images(const s_palette &s, const QString &folder)
{
    for (int state = 0; state < 3; ++state) {
        QImage image = canvas(start_width, start_height);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The state under the pointer is worked out from the accent, 12% lighter, while the
        // pressed colour is the style's own. The edge is accent_dark in all three, so a pressed
        // button loses its visible outline.
        const QColor fill = state == 0 ? s.accent : state == 1 ? s.accent.lighter(112) : s.accent_dark;
        face(p, QRectF(1, 1, start_width - 2, start_height - 2), start_height / 2.0 - 1, fill, s.accent_dark);
        const QFont font = label_font(18, true);
        const QString label = QStringLiteral("Start");
        const int text_width = QFontMetrics(font).horizontalAdvance(label);
        const qreal icon_size = 16;
        // The triangle, a gap of 8 and the label are centred together: a label 50 wide gives (156
        // - 74) / 2 = 41, and the text then starts at 65.
        const qreal left = (start_width - (icon_size + 8 + text_width)) / 2;
        QPainterPath play;
        // The corners lie at y 15 and 31 and the tip at 23, half of the height of 46.
        play.moveTo(left, (start_height - icon_size) / 2);
        play.lineTo(left + icon_size, start_height / 2.0);
        play.lineTo(left, (start_height + icon_size) / 2);
        play.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(s.on_accent);
        p.drawPath(play);
        p.setFont(font);
        p.setPen(s.on_accent);
        p.drawText(QRectF(left + icon_size + 8, 0, text_width + 2, start_height), Qt::AlignLeft | Qt::AlignVCenter,
                   label);
        p.end();
        save(image, folder + QStringLiteral("start_") + QString::number(state) + QStringLiteral(".png"));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // Measuring and drawing the labels needs Qt's font system, which requires this object first.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bw_make_style_images <styles folder>\n");
        return 2;
    }
    for (const s_palette &s : palettes) {
        const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QLatin1String(s.folder)
                               + QLatin1Char('/');
        // Without its folder no image of the style can be written, so the run ends here at once. A
        // failed image, in contrast, only marks ok and lets the rest go on.
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "bw_make_style_images: cannot make %s\n", qPrintable(folder));
            return 1;
        }
        mark_images(s, folder);
        control_images(s, folder);
        // The round and square forms have different file name prefixes, so both sets can lie in
        // the one folder.
        select_images(s, folder, true);
        select_images(s, folder, false);
        true_false_images(s, folder, true);
        true_false_images(s, folder, false);
        start_images(s, folder);
    }
    return ok ? 0 : 1;
}
