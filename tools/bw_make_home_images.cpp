// The home page's pictures: the logo, the large page buttons, the help-link
// film icon, the server and the six user-type icons. Part of bw_make_images.
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {
// Colours shared by the pictures below. The light blue 8f b4 e0 is not among them: the button
// symbols each write it out, so a change of it must be made in every one.
const QColor ink(0x1f, 0x3a, 0x5f);
const QColor accent(0xe0, 0x8a, 0x1e);
const QColor paper(0xf4, 0xf1, 0xea);
const QColor soft(0xdc, 0xe6, 0xf2);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage of a given size holds uninitialized pixels; without this fill, whatever is not
    // painted over would show as noise.
    image.fill(Qt::transparent);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    // The format is named outright, so it does not depend on the suffix of the path.
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "bw_make_images: cannot write %s\n", qPrintable(path));
    return false;
}

// Draws the owl in fractions of the box, so it scales with it; strokes are off and only fills are
// used. Head and ears come first, then the eyes and the beak over them. The painter keeps the
// changed pen and brush afterwards.
void draw_owl(QPainter &p, const QRectF &box)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath head;
    head.addRoundedRect(box.adjusted(box.width() * 0.08, box.height() * 0.12, -box.width() * 0.08, 0),
                        box.width() * 0.3, box.width() * 0.3);
    QPainterPath ears;
    ears.moveTo(box.left() + box.width() * 0.12, box.top() + box.height() * 0.35);
    ears.lineTo(box.left() + box.width() * 0.18, box.top());
    ears.lineTo(box.left() + box.width() * 0.40, box.top() + box.height() * 0.18);
    // A second moveTo starts a separate triangle for the right ear, the mirror image of the left.
    // Neither is closed by hand, since filling and uniting close them.
    ears.moveTo(box.right() - box.width() * 0.12, box.top() + box.height() * 0.35);
    ears.lineTo(box.right() - box.width() * 0.18, box.top());
    ears.lineTo(box.right() - box.width() * 0.40, box.top() + box.height() * 0.18);
    // The union makes one solid outline. Merely put into one path, the overlaps of ears and head
    // would become holes under the default odd-even fill.
    p.drawPath(head.united(ears));
    const qreal eye = box.width() * 0.26;
    const qreal eye_y = box.top() + box.height() * 0.32;
    // The left edges of the two eyes; the right one also subtracts the eye's width to stay
    // symmetrical. For the logo's box, 140 wide from x 90, the eyes span 120.8 to 157.2 and 162.8
    // to 199.2, on either side of the centre at 160.
    for (qreal x : {box.left() + box.width() * 0.22, box.right() - box.width() * 0.22 - eye}) {
        p.setBrush(paper);
        p.drawEllipse(QRectF(x, eye_y, eye, eye));
        p.setBrush(accent);
        // The pupil is centred: 0.28 on each side and 0.44 across make up the whole eye.
        p.drawEllipse(QRectF(x + eye * 0.28, eye_y + eye * 0.28, eye * 0.44, eye * 0.44));
    }
    QPainterPath beak;
    beak.moveTo(box.center().x() - box.width() * 0.06, eye_y + eye * 1.05);
    beak.lineTo(box.center().x() + box.width() * 0.06, eye_y + eye * 1.05);
    beak.lineTo(box.center().x(), eye_y + eye * 1.45);
    p.setBrush(accent);
    p.drawPath(beak);
}

// A large page button: a soft rounded tile, and the page's symbol drawn on a
// 40 x 32 plan, scaled to the tile.
QImage page_button(const std::function<void(QPainter &)> &symbol)
{
    QImage image = canvas(120, 100);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, 100);
    tile.setColorAt(0, QColor(0xf3, 0xf7, 0xfc));
    tile.setColorAt(1, soft);
    p.setPen(QPen(QColor(0xb8, 0xc8, 0xdc), 1.5));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(10, 4, 100, 92), 16, 16);
    // Move first, then scale, so that the offset is in image pixels. The 40 x 32 plan then covers
    // x 20 to 100 and y 14 to 84.4, inside the tile.
    p.translate(20, 14);
    p.scale(2.0, 2.2);
    // The pen's width is scaled with the plan: 1.6 becomes 3.2 pixels across an upright line and
    // about 3.5 across a level one.
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Each button has a painter of its own, so a symbol may change pen and brush without restoring
    // them.
    symbol(p);
    return image;
}

// Draws a head and shoulders centred on x, with the top of the head at y. The outline uses the
// caller's pen, and the brush is left set to fill, so a caller must set its own brush again before
// drawing more.
void person(QPainter &p, qreal x, qreal y, qreal size, const QColor &fill)
{
    p.setBrush(fill);
    p.drawEllipse(QRectF(x - size * 0.28, y, size * 0.56, size * 0.56));
    QPainterPath body;
    body.moveTo(x - size * 0.5, y + size * 1.3);
    // The curve reaches only part of the way to its control points: the shoulders peak at y +
    // 0.775 size, clear of the head, which ends at y + 0.56 size.
    body.cubicTo(x - size * 0.5, y + size * 0.6, x + size * 0.5, y + size * 0.6, x + size * 0.5, y + size * 1.3);
    body.closeSubpath();
    p.drawPath(body);
}

// A user of a type: a figure on a disc of the type's colour, with a mark for
// the higher types (one to three bars).
QImage user_icon(int type)
{
    const QColor colours[] = {QColor(0xa0, 0xa0, 0xa0), QColor(0x4f, 0x8f, 0xd8), QColor(0x3f, 0xa8, 0x6a),
                              QColor(0xd8, 0x9a, 0x2a), QColor(0xb0, 0x5a, 0xc8), QColor(0xc8, 0x3c, 0x3c)};
    QImage image = canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The type indexes the six colours unchecked, so it must be from 0 to 5.
    p.setBrush(colours[type]);
    p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
    p.setPen(Qt::NoPen);
    person(p, 10, 3.5, 11, Qt::white);
    if (type >= 3) {
        p.setBrush(ink);
        // Type 3 gets one bar at x 14, type 4 two at 13 and 15, type 5 three at 12, 14 and 16: the
        // row moves left by 1 for each added bar and so keeps its centre.
        for (int i = 0; i < type - 2; ++i)
            p.drawRect(QRectF(14 + i * 2.0 - (type - 3) * 1.0, 1, 1.3, 4));
    }
    return image;
}
}  // namespace

// Paints and saves 17 PNG files, and returns true only if all were written. File names are
// appended straight to folder, which must therefore end with a separator. Since &= always
// evaluates its right side, a failed save does not stop the later ones.
bool make_home_images(const QString &folder)
{
    bool ok = true;

    // The logo of the logged-off page: the owl above the program's name.
    QImage logo = canvas(320, 300);
    {
        // The painter lives in this inner block so that it has finished with the image before save
        // reads it; the film and the server do the same.
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient glow(QPointF(160, 120), 130);
        glow.setColorAt(0, QColor(0xe6, 0xee, 0xf8));
        // The same colour with no opacity, so the glow fades out without shifting in hue.
        glow.setColorAt(1, QColor(0xe6, 0xee, 0xf8, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(160, 120), 130, 120);
        draw_owl(p, QRectF(90, 30, 140, 160));
        p.setPen(ink);
        // Drawing text needs a running QGuiApplication. If this font is not installed, Qt
        // substitutes another and the lettering changes.
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 26, QFont::Bold));
        p.drawText(QRect(0, 205, 320, 45), Qt::AlignCenter, QStringLiteral("Brenwick"));
        p.setPen(accent.darker(120));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 15));
        p.drawText(QRect(0, 248, 320, 35), Qt::AlignCenter, QStringLiteral("Editor 4.0"));
    }
    ok &= save(logo, folder + QStringLiteral("owl.png"));

    // Each name is also the file name of its picture, without the suffix; a new entry here is
    // enough to make another button.
    const struct
    {
        const char *name;
        std::function<void(QPainter &)> symbol;
    } buttons[] = {
        {"content", [](QPainter &p) {
             // A screen with a question and three answers.
             p.setBrush(paper);
             p.drawRoundedRect(QRectF(2, 1, 36, 24), 2, 2);
             p.drawLine(QPointF(14, 25), QPointF(12, 30));
             p.drawLine(QPointF(26, 25), QPointF(28, 30));
             p.drawLine(QPointF(6, 6), QPointF(30, 6));
             p.setBrush(accent);
             for (int i = 0; i < 3; ++i) {
                 p.drawEllipse(QRectF(6, 10 + i * 4.6, 3, 3));
                 // The line runs through the middle of its dot, 1.5 below the dot's top, and each
                 // answer is 3 shorter than the one above.
                 p.drawLine(QPointF(12, 11.5 + i * 4.6), QPointF(26 - i * 3, 11.5 + i * 4.6));
             }
         }},
        {"users", [](QPainter &p) {
             p.setPen(QPen(ink, 1.2));
             person(p, 13, 5, 13, QColor(0x8f, 0xb4, 0xe0));
             person(p, 27, 7, 11, paper);
         }},
        {"groups", [](QPainter &p) {
             p.setPen(QPen(ink, 1.0));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(2, 2, 36, 27), 6, 6);
             person(p, 11, 7, 8, QColor(0x8f, 0xb4, 0xe0));
             person(p, 20, 5, 9, paper);
             person(p, 29, 7, 8, QColor(0x8f, 0xb4, 0xe0));
         }},
        {"organizations", [](QPainter &p) {
             // A building of several floors.
             p.setBrush(paper);
             p.drawRect(QRectF(8, 4, 24, 26));
             p.drawLine(QPointF(3, 30), QPointF(37, 30));
             p.setBrush(QColor(0x8f, 0xb4, 0xe0));
             for (int row = 0; row < 4; ++row)
                 for (int column = 0; column < 3; ++column)
                     p.drawRect(QRectF(11 + column * 7, 7 + row * 5, 4, 3));
             // The door starts at 25, where the lowest windows end (22 + 3), and reaches the
             // ground line at 30.
             p.setBrush(accent);
             p.drawRect(QRectF(17.5, 25, 5, 5));
         }},
        {"reports", [](QPainter &p) {
             p.drawLine(QPointF(3, 29), QPointF(37, 29));
             p.drawLine(QPointF(3, 29), QPointF(3, 2));
             p.setBrush(QColor(0x8f, 0xb4, 0xe0));
             // The top and height of each bar add up to 29, the level of the axis: 17 + 12, 7 +
             // 22, 12 + 17.
             p.drawRect(QRectF(7, 17, 6, 12));
             p.setBrush(accent);
             p.drawRect(QRectF(17, 7, 6, 22));
             p.setBrush(QColor(0x8f, 0xb4, 0xe0));
             p.drawRect(QRectF(27, 12, 6, 17));
         }},
        {"database", [](QPainter &p) {
             p.setBrush(paper);
             QPainterPath drum;
             drum.moveTo(8, 5);
             drum.lineTo(8, 26);
             // From the left side through the bottom to the right, as angles run
             // counter-clockwise. The path stays open at the top, where the lid is drawn over it.
             drum.arcTo(QRectF(8, 23, 24, 7), 180, 180);
             drum.lineTo(32, 5);
             p.drawPath(drum);
             p.setBrush(QColor(0x8f, 0xb4, 0xe0));
             p.drawEllipse(QRectF(8, 2, 24, 7));
             p.setBrush(Qt::NoBrush);
             // Unlike arcTo, drawArc counts in sixteenths of a degree, hence the factor 16.
             p.drawArc(QRectF(8, 10, 24, 7), 180 * 16, 180 * 16);
             p.drawArc(QRectF(8, 17, 24, 7), 180 * 16, 180 * 16);
         }},
        {"logs", [](QPainter &p) {
             p.setBrush(paper);
             p.drawRect(QRectF(7, 2, 26, 28));
             for (int i = 0; i < 5; ++i) {
                 p.setBrush(i == 2 ? accent : QColor(0x8f, 0xb4, 0xe0));
                 p.drawEllipse(QRectF(10, 6 + i * 4.8, 2.4, 2.4));
                 p.drawLine(QPointF(15, 7.2 + i * 4.8), QPointF(29 - (i % 2) * 4, 7.2 + i * 4.8));
             }
         }},
        {"help", [](QPainter &p) {
             p.setBrush(paper);
             p.drawEllipse(QRectF(6, 1, 28, 28));
             p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             QPainterPath mark;
             mark.moveTo(15, 11);
             mark.cubicTo(15, 4, 26, 4, 26, 11);
             mark.cubicTo(26, 15, 20, 15, 20, 19);
             // The mark is an open path; with a brush set, its bowl would be filled in.
             p.setBrush(Qt::NoBrush);
             p.drawPath(mark);
             // With the round cap and a pen 3 wide, a single point shows as the round dot of the
             // question mark.
             p.drawPoint(QPointF(20, 24));
         }},
    };
    for (const auto &button : buttons)
        ok &= save(page_button(button.symbol), folder + QLatin1String(button.name) + QStringLiteral(".png"));

    // A help link is a short film: a play sign on a rounded frame.
    QImage film = canvas(30, 30);
    {
        QPainter p(&film);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(soft);
        p.drawRoundedRect(QRectF(1.5, 4.5, 27, 21), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        // The corners average to (15, 15), the middle of the frame, so the triangle looks centred
        // although its box is not.
        p.drawPolygon(QPolygonF({QPointF(12, 10), QPointF(21, 15), QPointF(12, 20)}));
    }
    ok &= save(film, folder + QStringLiteral("empty_video.png"));

    // A server: a rack of two units with their lights.
    QImage server = canvas(20, 20);
    {
        QPainter p(&server);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.2));
        for (int unit = 0; unit < 2; ++unit) {
            p.setBrush(soft);
            p.drawRoundedRect(QRectF(2, 2.5 + unit * 8, 16, 6.5), 1.5, 1.5);
            p.setBrush(unit == 0 ? QColor(0x3f, 0xa8, 0x6a) : accent);
            p.drawEllipse(QRectF(4.5, 4.7 + unit * 8, 2.2, 2.2));
            p.drawLine(QPointF(9, 5.8 + unit * 8), QPointF(15.5, 5.8 + unit * 8));
        }
    }
    ok &= save(server, folder + QStringLiteral("server.png"));

    // The range must match the colours in user_icon; the files are user0.png to user5.png.
    for (int type = 0; type <= 5; ++type)
        ok &= save(user_icon(type), folder + QStringLiteral("user%1.png").arg(type));
    return ok;
}
