// Draws the editor's resource images: the splash, the window icons, one icon
// per page, the help contents' entry icon, the exam editor's tree icons, the
// layout toolbar's undo and redo, and the published site's icon. Run at build
// time, so the pictures' source is this file.
//
//   bw_make_images <resources folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>

// Called once by main, with a folder path that already ends in a slash and has been created. A
// false result turns the exit status into 1, as a failed save does.
bool make_home_images(const QString &folder);  // bw_make_home_images.cpp

namespace {
// These three colours are shared by the drawings below: ink for outlines, accent for highlights,
// paper for light fills. They are plain values, so building them before the application object
// exists is allowed.
const QColor ink(0x1f, 0x3a, 0x5f);
const QColor accent(0xe0, 0x8a, 0x1e);
const QColor paper(0xf4, 0xf1, 0xea);

// The owl: two eyes in a rounded head, the mark of the editor.
void draw_owl(QPainter &p, const QRectF &box)
{
    // Every measure below is a fraction of the box, so one routine serves a 32 pixel icon and the
    // splash alike. The painter is left with no pen and the accent brush, so a caller that draws
    // text afterwards must set a pen first.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath head;
    // Both corner radii come from the width, which keeps the corners circular in a box that is not
    // square. For the splash box of 130 by 150 the radius is 39, and the head starts 18 below the
    // top to leave room for the ears.
    head.addRoundedRect(box.adjusted(box.width() * 0.08, box.height() * 0.12, -box.width() * 0.08, 0),
                        box.width() * 0.3, box.width() * 0.3);
    QPainterPath ears;
    ears.moveTo(box.left() + box.width() * 0.12, box.top() + box.height() * 0.35);
    ears.lineTo(box.left() + box.width() * 0.18, box.top());
    ears.lineTo(box.left() + box.width() * 0.40, box.top() + box.height() * 0.18);
    // The second moveTo starts a new triangle. Neither ear is closed by hand, because filling
    // closes an open subpath. The right ear uses the left one's fractions measured from the right
    // edge, so it is a mirror image.
    ears.moveTo(box.right() - box.width() * 0.12, box.top() + box.height() * 0.35);
    ears.lineTo(box.right() - box.width() * 0.18, box.top());
    ears.lineTo(box.right() - box.width() * 0.40, box.top() + box.height() * 0.18);
    // The ears overlap the head. Put into one path under the default odd-even fill, the overlap
    // would come out as a hole; united gives a single outline that fills solid.
    p.drawPath(head.united(ears));
    const qreal eye = box.width() * 0.26;
    const qreal eye_y = box.top() + box.height() * 0.32;
    // The left edge of each eye. The right one also subtracts the eye's own width to stay
    // symmetrical: in a box 28 wide starting at 2, the eyes are 7.28 wide and start at 8.16 and
    // 16.56.
    for (qreal x : {box.left() + box.width() * 0.22, box.right() - box.width() * 0.22 - eye}) {
        p.setBrush(paper);
        p.drawEllipse(QRectF(x, eye_y, eye, eye));
        p.setBrush(accent);
        // The pupil takes 0.44 of the eye with 0.28 left on either side, which adds up to 1 and so
        // centres it.
        p.drawEllipse(QRectF(x + eye * 0.28, eye_y + eye * 0.28, eye * 0.44, eye * 0.44));
    }
    QPainterPath beak;
    // The beak hangs from just under the eyes: its top edge is 5% of an eye below them and its tip
    // another 40% lower.
    beak.moveTo(box.center().x() - box.width() * 0.06, eye_y + eye * 1.05);
    beak.lineTo(box.center().x() + box.width() * 0.06, eye_y + eye * 1.05);
    beak.lineTo(box.center().x(), eye_y + eye * 1.45);
    p.setBrush(accent);
    p.drawPath(beak);
}

// The format is named outright, so the file is PNG whatever its extension. A failure is reported
// here and returned, and main gathers the results with &=, which does not short-circuit: the
// remaining images are still attempted.
bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "bw_make_images: cannot write %s\n", qPrintable(path));
    return false;
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size holds uninitialised pixels. Without this fill, the parts that no
    // drawing covers would show leftover memory instead of being transparent.
    image.fill(Qt::transparent);
    return image;
}

// A page icon of 32 x 27 with its own symbol.
QImage page_icon(const std::function<void(QPainter &)> &symbol)
{
    QImage image = canvas(32, 27);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The symbol starts from an ink pen 2 wide and no brush, so its closed shapes are outlines
    // until it sets a brush. It may change the painter freely, since each icon gets a new one.
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    symbol(p);
    return image;
}

// The exam editor's tree icons are 32 x 32: a screen with its own sign, and a
// flagged form of each with a red pennant in the upper right corner.
const QColor flag_red(0xd0, 0x1c, 0x1c);

// The frame is drawn first, then the sign, then the pennant, so a flag covers whatever the sign
// put in that corner. The plain and flagged forms share all the rest, which keeps the pair
// aligned.
QImage screen_icon(const std::function<void(QPainter &)> &sign, bool flagged)
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2));
    p.setBrush(paper);
    // The screen spans x 2 to 28 and y 5 to 24, so its middle is at (15, 14.5). The stand below
    // hangs from x 15, and the signs in main are placed around the same middle.
    p.drawRoundedRect(QRectF(2, 5, 26, 19), 2.5, 2.5);
    p.drawLine(QPointF(15, 24), QPointF(15, 28));
    p.drawLine(QPointF(9, 28.5), QPointF(21, 28.5));
    sign(p);
    if (flagged) {
        // A white edge keeps the pennant apart from the screen below it.
        QPainterPath pennant;
        pennant.moveTo(22, 2);
        pennant.lineTo(31, 6.5);
        pennant.lineTo(22, 11);
        pennant.closeSubpath();
        // The white stroke is 3 wide and the red one on top is 1.2, which leaves about 0.9 of
        // white showing outside the pennant. The order matters: drawn later, the white would cover
        // the red.
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(pennant);
        p.drawLine(QPointF(21, 1), QPointF(21, 19));
        p.setPen(QPen(flag_red, 1.2));
        p.setBrush(flag_red);
        p.drawPath(pennant);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        // The pole goes on last so that it lies over the pennant's left edge. It is shorter and
        // thinner than the white line beneath, so a white rim remains around it.
        p.drawLine(QPointF(21, 1.5), QPointF(21, 18.5));
    }
    return image;
}

QImage gear_icon()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre, the teeth can be turned about it and the discs drawn at (0,
    // 0).
    p.translate(16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int tooth = 0; tooth < 8; ++tooth) {
        // A tooth reaches from 15 to 7 above the centre. The disc drawn later has a radius of 10.5
        // and hides the inner part, so about 4.5 sticks out.
        p.drawRoundedRect(QRectF(-3, -15, 6, 8), 1, 1);
        // Rotations add up: eight turns of 45 degrees make a full circle, so the teeth are evenly
        // spaced. Another number of teeth needs another angle.
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 10.5, 10.5);
    // The hole is painted in the paper colour and is not transparent, so it looks the same on any
    // background.
    p.setBrush(paper);
    p.drawEllipse(QPointF(0, 0), 4.5, 4.5);
    return image;
}

// An earlier version: a clock face with an arrow turning back.
QImage previous_version_icon()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(paper);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 120 and running 300 ends at 420, which is 60, so the dial is open for 60 degrees at the
    // top.
    p.drawArc(QRectF(4, 4, 24, 24), 120 * 16, 300 * 16);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(16, 16), QPointF(16, 9));
    p.drawLine(QPointF(16, 16), QPointF(21, 19));
    QPainterPath head;
    head.moveTo(2, 8);
    head.lineTo(10, 7);
    head.lineTo(6, 14);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    // The arrowhead is laid over the arc's upper left part after the ring, pointing downwards,
    // which is the anticlockwise direction there.
    p.drawPath(head);
    return image;
}

QImage owl_image(int side)
{
    QImage image = canvas(side, side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin is a sixteenth of the side, at the top and sides only; the owl stands on the
    // bottom edge. A side of 32 gives a margin of 2 and a box of 28 by 30 from (2, 2), which ends
    // at 32.
    const qreal m = side / 16.0;
    draw_owl(p, QRectF(m, m, side - 2 * m, side - m));
    return image;
}
}

// A content kind's mark, 20 by 20, at the left of a 40 by 20 icon, or moved
// right for the course-grouped list, where content stands under its course.
QImage kind_icon(const std::function<void(QPainter &)> &mark, bool indented)
{
    QImage image = canvas(40, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the origin lets a mark use the same coordinates in both forms. A mark that keeps
    // within 0 to 20 lands between 18 and 38, still inside the 40 wide canvas.
    if (indented)
        p.translate(18, 0);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(paper);
    mark(p);
    return image;
}

int main(int argc, char **argv)
{
    // Qt's font system needs the application object, so it must exist before the splash draws its
    // text.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bw_make_images <resources folder>\n");
        // Wrong usage gives 2, which a build script can tell from the 1 returned when an image
        // could not be written.
        return 2;
    }
    // The slash is added here because the paths below are made by appending a file name directly.
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    // mkpath also makes missing parent folders and succeeds if the folder is already there, so the
    // tool can be run again over its own output.
    QDir().mkpath(folder);
    bool ok = true;

    QImage splash = canvas(480, 280);
    {
        // The braces end the painter's life before the image is saved. The other drawings below
        // either use the same block or call end().
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient runs over the whole height of the canvas, so its 280 must change together
        // with the canvas height.
        QLinearGradient background(0, 0, 0, 280);
        background.setColorAt(0, paper);
        background.setColorAt(1, QColor(0xdd, 0xe4, 0xee));
        p.fillRect(splash.rect(), background);
        // The band fills y 250 to 280. The line of text at the end of this block uses the same 30
        // pixels, and its rectangle stops at 470 to keep 10 clear on the right.
        p.fillRect(QRect(0, 250, 480, 30), ink);
        draw_owl(p, QRectF(40, 60, 130, 150));
        // draw_owl has switched the pen off, and text is drawn with the pen, so without this line
        // the title would not appear.
        p.setPen(ink);
        // 28 is a point size, so its height in pixels follows the platform's logical resolution,
        // while the rectangles around the text are fixed in pixels.
        QFont title(QStringLiteral("DejaVu Sans"), 28, QFont::Bold);
        p.setFont(title);
        p.drawText(QRect(190, 80, 280, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brenwick"));
        QFont subtitle(QStringLiteral("DejaVu Sans"), 18);
        p.setFont(subtitle);
        p.drawText(QRect(190, 130, 280, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Editor 4.0"));
        p.setPen(paper);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        p.drawText(QRect(0, 250, 470, 30), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Assessments, surveys, lessons and courses"));
    }
    ok &= save(splash, folder + QStringLiteral("splash.png"));

    QImage icon = canvas(64, 64);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        draw_owl(p, QRectF(4, 4, 56, 58));
    }
    ok &= save(icon, folder + QStringLiteral("owl_icon.png"));

    const struct
    {
        // Becomes the file name, with ".png" added.
        const char *name;
        // Draws in the 32 by 27 coordinates of page_icon, starting from the pen and brush set
        // there.
        std::function<void(QPainter &)> symbol;
    } pages[] = {
        {"page_me", [](QPainter &p) { p.drawEllipse(QRectF(11, 2, 10, 10)); p.drawArc(QRectF(5, 14, 22, 22), 0, 180 * 16); }},
        {"page_content", [](QPainter &p) { p.drawRect(QRectF(7, 2, 18, 23)); for (int y : {8, 13, 18}) p.drawLine(11, y, 21, y); }},
        {"page_users", [](QPainter &p) {
             // An arc from 0 over 180 degrees is the upper half of its rectangle's ellipse, here
             // the shoulders under the head. The second figure is the same one moved 16 to the
             // right.
             p.drawEllipse(QRectF(4, 4, 8, 8)); p.drawArc(QRectF(1, 14, 14, 14), 0, 180 * 16);
             p.drawEllipse(QRectF(20, 4, 8, 8)); p.drawArc(QRectF(17, 14, 14, 14), 0, 180 * 16); }},
        {"page_user_groups", [](QPainter &p) {
             p.drawEllipse(QRectF(2, 2, 28, 23));
             for (int x : {8, 14, 20}) p.drawEllipse(QRectF(x, 10, 5, 5)); }},
        {"page_accounts", [](QPainter &p) { p.drawRect(QRectF(3, 7, 26, 16)); p.drawLine(3, 12, 29, 12); p.drawLine(7, 18, 14, 18); }},
        {"page_analysis", [](QPainter &p) {
             p.drawLine(3, 24, 29, 24);
             p.setBrush(accent);
             // Each bar's top and height add up to 24, the height of the base line: 14 + 10, 6 +
             // 18 and 10 + 14.
             p.drawRect(QRectF(6, 14, 5, 10)); p.drawRect(QRectF(14, 6, 5, 18)); p.drawRect(QRectF(22, 10, 5, 14)); }},
        {"page_database", [](QPainter &p) {
             p.drawEllipse(QRectF(7, 2, 18, 6)); p.drawLine(7, 5, 7, 22); p.drawLine(25, 5, 25, 22);
             // Starting at 180 degrees draws the lower half of the ellipse. The bottom arc's
             // rectangle has its middle at y 22, exactly where the two side lines end, so the
             // cylinder closes.
             p.drawArc(QRectF(7, 19, 18, 6), 180 * 16, 180 * 16); p.drawArc(QRectF(7, 12, 18, 6), 180 * 16, 180 * 16); }},
        {"page_logs", [](QPainter &p) { for (int y : {5, 10, 15, 20}) { p.drawLine(4, y, 6, y); p.drawLine(10, y, 28, y); } }},
        {"page_help", [](QPainter &p) {
             p.drawEllipse(QRectF(4, 1, 24, 24));
             p.drawArc(QRectF(11, 6, 10, 9), 0, 180 * 16); p.drawLine(21, 10, 16, 15); p.drawLine(16, 15, 16, 17);
             p.drawPoint(16, 21); }},
    };
    for (const auto &page : pages)
        ok &= save(page_icon(page.symbol), folder + QLatin1String(page.name) + QStringLiteral(".png"));

    // A help page: a sheet with a folded corner and two lines of text.
    QImage help_item = canvas(16, 20);
    {
        QPainter p(&help_item);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(paper);
        QPainterPath sheet;
        sheet.moveTo(2, 1);
        sheet.lineTo(10, 1);
        sheet.lineTo(14, 5);
        sheet.lineTo(14, 19);
        sheet.lineTo(2, 19);
        sheet.closeSubpath();
        p.drawPath(sheet);
        // These two lines join the ends of the cut corner, from (10, 1) to (14, 5), and so turn
        // the cut into a fold.
        p.drawLine(QPointF(10, 1), QPointF(10, 5));
        p.drawLine(QPointF(10, 5), QPointF(14, 5));
        p.setPen(QPen(accent, 1.5));
        p.drawLine(QPointF(5, 10), QPointF(11, 10));
        p.drawLine(QPointF(5, 14), QPointF(11, 14));
    }
    ok &= save(help_item, folder + QStringLiteral("help_item.png"));

    // The background of the find fields, drawn once at their left: a pale magnifier.
    QImage search = canvas(18, 18);
    {
        QPainter p(&search);
        p.setRenderHint(QPainter::Antialiasing);
        QColor pale = ink;
        // An alpha of 110 out of 255 is about 43%, so the field's own background shows through and
        // the mark stays faint on it.
        pale.setAlpha(110);
        p.setPen(QPen(pale, 1.6));
        p.drawEllipse(QRectF(4, 2, 9, 9));
        p.drawLine(QPointF(12, 10), QPointF(16, 14));
    }
    ok &= save(search, folder + QStringLiteral("search.png"));

    // The records pages' buttons for one level of detail more or less.
    for (const bool more : {true, false}) {
        QImage level = canvas(16, 16);
        QPainter p(&level);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        // Both images share the horizontal stroke. The vertical one makes a plus of it, and
        // without it the minus remains.
        if (more)
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
        // The painter lives as long as the loop body, so it is ended by hand before the image is
        // saved.
        p.end();
        ok &= save(level, folder + (more ? QStringLiteral("level_more.png") : QStringLiteral("level_less.png")));
    }

    // The scene's own pictures: an empty picture, the feedback icon and the three link icons.
    QImage empty_picture = canvas(100, 80);
    {
        QPainter p(&empty_picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(empty_picture.rect(), paper);
        p.setPen(QPen(ink, 2));
        // A pen 2 wide reaches 1 to each side of the line, so this rectangle's border fills the
        // outermost pixels from 0 to 100 and 0 to 80 without being cut off.
        p.drawRect(QRectF(1, 1, 98, 78));
        p.setPen(QPen(accent, 2));
        p.drawLine(QPointF(12, 66), QPointF(40, 34));
        p.drawLine(QPointF(40, 34), QPointF(58, 52));
        p.drawLine(QPointF(58, 52), QPointF(70, 42));
        p.drawLine(QPointF(70, 42), QPointF(88, 66));
        p.drawEllipse(QRectF(66, 14, 12, 12));
    }
    ok &= save(empty_picture, folder + QStringLiteral("empty_picture.png"));

    QImage feedback = canvas(32, 32);
    {
        QPainter p(&feedback);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 2));
        p.setBrush(paper);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(2, 2, 28, 20), 5, 5);
        // The tail starts on the bubble's lower edge, at y 2 + 20 = 22. simplified() merges the
        // two shapes into one outline, so no line is drawn across the mouth of the tail.
        bubble.moveTo(8, 22);
        bubble.lineTo(8, 30);
        bubble.lineTo(16, 22);
        p.drawPath(bubble.simplified());
        p.setPen(QPen(accent, 2));
        for (int y : {9, 15})
            p.drawLine(8, y, 24, y);
    }
    ok &= save(feedback, folder + QStringLiteral("feedback.png"));

    const struct
    {
        const char *name;
        QColor colour;
    } links[] = {{"text_link", QColor(Qt::darkGreen)},
                 {"display_link", QColor(Qt::blue)},
                 {"control_link", QColor(Qt::darkRed)}};
    for (const auto &link : links) {
        QImage icon_image = canvas(12, 12);
        QPainter p(&icon_image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(link.colour, 1.5));
        p.setBrush(paper);
        p.drawEllipse(QRectF(1, 1, 10, 10));
        p.setBrush(link.colour);
        // The dot and the ring share the centre (6, 6): 4 + 2 for the dot, 1 + 5 for the ring.
        p.drawEllipse(QRectF(4, 4, 4, 4));
        p.end();
        ok &= save(icon_image, folder + QLatin1String(link.name) + QStringLiteral(".png"));
    }
    // The exam editor's tree: settings, an older version, and the four kinds of
    // screen (preparation, shown first, ordinary, shown last), plain and flagged.
    ok &= save(gear_icon(), folder + QStringLiteral("icon_settings.png"));
    ok &= save(previous_version_icon(), folder + QStringLiteral("icon_previous_version.png"));
    const struct
    {
        const char *name;
        // Draws inside the frame of screen_icon, and is run twice, for the plain and the flagged
        // form. It need not restore the painter, as the pennant sets its own pens and brushes.
        std::function<void(QPainter &)> sign;
    } screens[] = {
        {"icon_screen_edit_prep", [](QPainter &p) {
             // Preparation: an information mark.
             p.setPen(Qt::NoPen);
             p.setBrush(accent);
             p.drawEllipse(QRectF(13.5, 8, 3, 3));
             p.drawRoundedRect(QRectF(13.5, 12.5, 3, 8), 1, 1); }},
        {"icon_screen_edit_first", [](QPainter &p) {
             // Shown first: a start mark.
             QPainterPath play;
             // The triangle runs from y 8.5 to 20.5, so its tip at 14.5 is level with the middle
             // of the screen.
             play.moveTo(11, 8.5);
             play.lineTo(20.5, 14.5);
             play.lineTo(11, 20.5);
             play.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(accent);
             p.drawPath(play); }},
        {"icon_screen_edit", [](QPainter &p) {
             // An ordinary screen: lines of text.
             p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 10), QPointF(23, 10));
             p.drawLine(QPointF(7, 14.5), QPointF(23, 14.5));
             p.drawLine(QPointF(7, 19), QPointF(17, 19)); }},
        {"icon_screen_edit_last", [](QPainter &p) {
             // Shown last: an end mark.
             QPainterPath play;
             play.moveTo(9.5, 8.5);
             play.lineTo(18, 14.5);
             play.lineTo(9.5, 20.5);
             play.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(accent);
             p.drawPath(play);
             // The bar has the triangle's height, 8.5 to 20.5, and starts half a pixel after its
             // tip, so the two read as one mark.
             p.drawRect(QRectF(18.5, 8.5, 2.5, 12)); }},
    };
    for (const auto &screen : screens) {
        ok &= save(screen_icon(screen.sign, false), folder + QLatin1String(screen.name) + QStringLiteral(".png"));
        ok &= save(screen_icon(screen.sign, true),
                   folder + QLatin1String(screen.name) + QStringLiteral("_flagged.png"));
    }

    // The owl at window-icon size for the editor's own windows, and as the
    // published site's icon.
    ok &= save(owl_image(32), folder + QStringLiteral("owl_icon_t.png"));
    // The bar-chart view's logo.
    ok &= save(owl_image(96), folder + QStringLiteral("owl_t.png"));
    // save() writes only PNG, so the icon goes through its own writer with the format named. ICO
    // support comes from a Qt image plugin; if that is absent the write fails and is reported
    // below.
    QImageWriter site_icon(folder + QStringLiteral("favicon.ico"), "ico");
    if (!site_icon.write(owl_image(32))) {
        std::fprintf(stderr, "bw_make_images: cannot write favicon.ico: %s\n",
                     qPrintable(site_icon.errorString()));
        ok = false;
    }

    // The layout toolbar's undo and redo: a hooked arrow turning back, and its mirror.
    QImage undo = canvas(16, 16);
    {
        QPainter p(&undo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath hook;
        hook.moveTo(5, 6);
        hook.lineTo(10, 6);
        // Both control points lie at x 15, but the curve itself gets only three quarters of the
        // way there, to 13.75, so the 2 wide stroke stays inside the canvas.
        hook.cubicTo(15, 6, 15, 14, 10, 14);
        hook.lineTo(6, 14);
        p.drawPath(hook);
        // The brush is set only after the hook is drawn. Set earlier, it would fill the open hook
        // as a solid shape.
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(6, 2.5), QPointF(6, 9.5)}));
    }
    ok &= save(undo, folder + QStringLiteral("icon_undo.png"));
    // Only the horizontal direction is flipped, so the tip at x 1.5 moves to 14.5. A change to
    // undo carries over to redo by itself.
    ok &= save(undo.mirrored(true, false), folder + QStringLiteral("icon_redo.png"));

    ok &= make_home_images(folder);
    // The content kinds of the content page's list.
    const struct
    {
        const char *name;
        // Draws within 20 by 20, with the thin ink pen and paper brush of kind_icon already set;
        // kind_icon does any indenting.
        std::function<void(QPainter &)> mark;
    } kinds[] = {
        {"course", [](QPainter &p) {
             // Books side by side.
             p.drawRect(QRectF(3, 4, 4, 13)); p.drawRect(QRectF(8, 3, 4, 14)); p.setBrush(accent);
             p.drawRect(QRectF(13, 5, 4, 12)); }},
        {"exam", [](QPainter &p) {
             // A sheet with a tick.
             p.drawRect(QRectF(4, 2, 12, 16)); p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 10), QPointF(9.5, 13)); p.drawLine(QPointF(9.5, 13), QPointF(14, 6)); }},
        {"survey", [](QPainter &p) {
             // A sheet with bars.
             p.drawRect(QRectF(4, 2, 12, 16)); p.setPen(Qt::NoPen); p.setBrush(accent);
             // The bars share the foot y 16, as 11 + 5, 7 + 9 and 9 + 7, and stay above the
             // sheet's lower edge at 18.
             p.drawRect(QRectF(7, 11, 2, 5)); p.drawRect(QRectF(10, 7, 2, 9)); p.drawRect(QRectF(13, 9, 2, 7)); }},
        {"lesson", [](QPainter &p) {
             // An open book.
             QPainterPath book;
             // The right page mirrors the left about the spine at x 10: the control points at 6
             // and 14, the outer corners at 2 and 18. Move both sides together.
             book.moveTo(10, 5); book.quadTo(6, 3, 2, 4); book.lineTo(2, 16); book.quadTo(6, 15, 10, 17);
             book.quadTo(14, 15, 18, 16); book.lineTo(18, 4); book.quadTo(14, 3, 10, 5); book.closeSubpath();
             p.drawPath(book); p.drawLine(QPointF(10, 5), QPointF(10, 17)); }},
        {"message", [](QPainter &p) {
             // An envelope.
             p.drawRect(QRectF(2, 5, 16, 11)); p.drawLine(QPointF(2, 5), QPointF(10, 11));
             p.drawLine(QPointF(10, 11), QPointF(18, 5)); }},
    };
    // Each kind gives two files: "exam", for instance, becomes icon_exam.png and the indented
    // icon_exam_long.png.
    for (const auto &kind : kinds) {
        const QString base = folder + QStringLiteral("icon_") + QLatin1String(kind.name);
        ok &= save(kind_icon(kind.mark, false), base + QStringLiteral(".png"));
        ok &= save(kind_icon(kind.mark, true), base + QStringLiteral("_long.png"));
    }
    // A single failed image is enough for 1, so a build step can stop on it even though the other
    // files were written.
    return ok ? 0 : 1;
}
