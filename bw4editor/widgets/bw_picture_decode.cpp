/*
 * Decodes or measures pictures and charges their pixels to an optional shared budget. The public
 * entry points set up an image reader and hand it to read, which checks the declared size, decodes
 * if asked, checks the real size and only then takes a share. Shares and their budget point at one
 * common byte counter, so a share that is released or destroyed lowers what the budget counts as
 * used. A refusal comes back as words and a kind, with no share taken.
 */
#include "bw4editor/widgets/bw_picture_decode.h"

#include <QBuffer>
#include <QImageReader>
#include "core/log/bw_private_folder.h"
#include <QSize>

#include <algorithm>
#include <utility>

// The source ends with a null counter and zero bytes, so its destructor gives nothing back and the
// part is counted once.
bw_picture_share::bw_picture_share(bw_picture_share &&other) noexcept
    : used(std::move(other.used)), held(std::exchange(other.held, 0))
{
}

bw_picture_share &bw_picture_share::operator=(bw_picture_share &&other) noexcept
{
    // Moving a share onto itself must not release it, or its bytes would leave the count while the
    // picture is still held.
    if (this != &other) {
        release();
        used = std::move(other.used);
        held = std::exchange(other.held, 0);
    }
    return *this;
}

bw_picture_share::~bw_picture_share()
{
    release();
}

void bw_picture_share::release()
{
    // An empty or moved-from share has no counter. Resetting it below makes a second release do
    // nothing.
    if (used)
        *used -= held;
    used.reset();
    held = 0;
}

bw_picture_budget::bw_picture_budget(qint64 most_bytes) : most(most_bytes)
{
}

// Checks no limit itself: callers go through refusal first.
bw_picture_share bw_picture_budget::take(qint64 bytes)
{
    bw_picture_share share;
    share.used = used;
    share.held = bytes;
    *used += bytes;
    return share;
}

namespace {
QString size_text(qint64 width, qint64 height)
{
    return QString::number(width) + QStringLiteral(" x ") + QString::number(height) + QStringLiteral(" pixels");
}

// Why a picture of these pixels may not be made; empty when it may.
QString refusal(qint64 width, qint64 height, const bw_picture_budget *budget, e_picture_refusal *kind = nullptr)
{
    // A 4000 x 3000 picture needs 4000 * 3000 * 4 = 48,000,000 bytes, under the limit of
    // 134,217,728. Exactly reaching a limit is still allowed, and a null budget leaves only the
    // limit of one picture.
    const qint64 bytes = width * height * bw_picture_decode::bytes_per_pixel;
    e_picture_refusal found = pr_none;
    if (bytes > bw_picture_decode::most_picture_bytes)
        found = pr_too_many_pixels;
    else if (budget && bytes > budget->left_bytes())
        found = pr_no_room;
    if (kind)
        *kind = found;
    if (found == pr_none)
        return QString();
    return QStringLiteral("picture refused: its ") + size_text(width, height)
           + (found == pr_too_many_pixels ? QStringLiteral(" pass the limit of one picture")
                                          : QStringLiteral(" pass what is left for the pictures shown with it"));
}

// Refuses the picture of this size where its pixels may not be made.
bool refused(bw_picture_decode::s_picture &picture, const QSize &size, const bw_picture_budget *budget)
{
    picture.size = size;
    picture.refusal = refusal(size.width(), size.height(), budget, &picture.refused);
    return picture.refused != pr_none;
}
}  // namespace

bw_picture_decode::s_picture bw_picture_decode::read(QImageReader &reader, bw_picture_budget *budget, bool decode)
{
    s_picture picture;
    picture.format = reader.format().toLower();
    QSize size = reader.size();
    if (size.isValid()) {
        if (refused(picture, size, budget))
            return picture;
    } else if (!decode) {
        picture.refusal = QStringLiteral("picture refused: it declares no size");
        picture.refused = pr_unreadable;
        return picture;
    }
    if (decode) {
        // A format that tells no size first is held to one picture's limit by
        // Qt's own limit, and to the budget once it is made.
        QImage image = reader.read();
        if (image.isNull()) {
            picture.refusal = QStringLiteral("picture could not be decoded: ") + reader.errorString();
            picture.refused = pr_unreadable;
            return picture;
        }
        // The decoded size replaces the declared one, which may be missing or differ, so the check
        // is repeated and the share matches the pixels really made.
        size = image.size();
        if (refused(picture, size, budget))
            return picture;
        picture.image = std::move(image);
    }
    if (budget)
        picture.share = budget->take(qint64(size.width()) * size.height() * bytes_per_pixel);
    return picture;
}

QString bw_picture_decode::room_for(qint64 width, qint64 height, bw_picture_budget *budget, bw_picture_share &share)
{
    // The old part goes back first, so a copy that replaces another can use its room. After a
    // refusal the share stays empty.
    share.release();
    const QString why = refusal(width, height, budget);
    if (why.isEmpty() && budget)
        share = budget->take(width * height * bytes_per_pixel);
    return why;
}

namespace {
// A reader of the bytes: the buffer keeps a shared copy of them.
struct s_bytes_reader
{
    // Declared before the reader so that it is destroyed after it: the reader keeps a pointer to
    // this buffer.
    QBuffer buffer;
    QImageReader reader;

    explicit s_bytes_reader(const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    }
};
}  // namespace

bw_picture_decode::s_picture bw_picture_decode::from_bytes(const QByteArray &bytes, bw_picture_budget *budget)
{
    s_bytes_reader bytes_reader(bytes);
    return read(bytes_reader.reader, budget, true);
}

bw_picture_decode::s_picture bw_picture_decode::measure(const QByteArray &bytes, bw_picture_budget *budget)
{
    s_bytes_reader bytes_reader(bytes);
    return read(bytes_reader.reader, budget, false);
}

bw_picture_decode::s_picture bw_picture_decode::from_file(const QString &path, bw_picture_budget *budget)
{
    if (!bw_private_folder::in_data_folder(path)) {
        QImageReader reader(path);
        return read(reader, budget, true);
    }
    // A style's picture in the data folder is read through no link, as the
    // user's own; a refused one reads as no picture.
    QFile file;
    bw_private_folder::open_path(file, path, QIODevice::ReadOnly);
    QImageReader reader(&file);
    return read(reader, budget, true);
}
