#ifndef BW_PICTURE_DECODE_H
#define BW_PICTURE_DECODE_H

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>

class QImageReader;

// Pictures from outside (a station's records and styles, an exam file, the
// paste file, a file the author chooses) are decoded here and nowhere else.
// The size a picture declares is read before any pixel is made: a picture
// whose pixels would pass one picture's limit, or what is left of the budget
// of the pictures shown with it, is refused undecoded. Pictures of the
// program's own resources are loaded where they are used.

// One decoded picture's part of a budget. Whoever shows the picture holds it
// beside the picture; it goes back when the holder lets the picture go (takes
// another, or is deleted), whether or not the budget is still there.
class bw_picture_share
{
public:
    bw_picture_share() = default;
    bw_picture_share(const bw_picture_share &) = delete;
    bw_picture_share &operator=(const bw_picture_share &) = delete;
    bw_picture_share(bw_picture_share &&other) noexcept;
    // Gives back what this held before taking the other's part.
    bw_picture_share &operator=(bw_picture_share &&other) noexcept;
    ~bw_picture_share();

    void release();
    qint64 bytes() const { return held; }

private:
    friend class bw_picture_budget;
    std::shared_ptr<qint64> used;  // the budget's count, kept alive by its shares
    qint64 held = 0;
};

// The room of the pixels of the pictures shown together: a screen owns one,
// its items take their pictures' parts of it through bw_picture_decode.
class bw_picture_budget
{
public:
    explicit bw_picture_budget(qint64 most_bytes);
    bw_picture_budget(const bw_picture_budget &) = delete;
    bw_picture_budget &operator=(const bw_picture_budget &) = delete;

    qint64 used_bytes() const { return *used; }
    qint64 left_bytes() const { return most - *used; }

private:
    friend class bw_picture_decode;
    std::shared_ptr<qint64> used = std::make_shared<qint64>(0);
    qint64 most;

    bw_picture_share take(qint64 bytes);
};

// Why a picture was not taken, for the author's message; the log keeps the
// refusal's own words.
enum e_picture_refusal
{
    pr_none,
    pr_too_many_pixels,  // more than one picture may have
    pr_no_room,          // more than the budget has left
    pr_unreadable,       // no picture, or one that declares no size when asked
};

class bw_picture_decode
{
public:
    // As a shown picture holds them: four bytes a pixel.
    static constexpr qint64 bytes_per_pixel = 4;
    // Qt's own limit of one image (128 MB by default): no picture that
    // decoded before is refused on its own; a 4000 x 3000 photo takes 48 MB.
    static constexpr qint64 most_picture_bytes = qint64(128) << 20;
    static constexpr qint64 most_picture_pixels = most_picture_bytes / bytes_per_pixel;
    // A screen shows each picture twice (layout and preview): room for ten
    // 4000 x 3000 photos, or four pictures at one picture's limit.
    static constexpr qint64 most_screen_bytes = qint64(1) << 30;

    struct s_picture
    {
        QImage image;          // null when refused or broken
        QByteArray format;     // what the bytes are ("png"), read from them
        QString refusal;       // why there is no image, for the log
        e_picture_refusal refused = pr_none;  // and for the author
        QSize size;            // its pixels, as declared or decoded, refused or not
        bw_picture_share share;  // the image's part of the budget it was decoded in
    };

    // The picture of bytes from outside, decoded within one picture's limit
    // and, given a budget, within what is left of it.
    static s_picture from_bytes(const QByteArray &bytes, bw_picture_budget *budget);
    // The same for a file from outside (a style's image), its format told
    // by its name first, as QImage::load tells it.
    static s_picture from_file(const QString &path, bw_picture_budget *budget);
    // For a picture that a Qt view decodes itself (an image in rich text):
    // held to the same limits by the size it declares, its part taken, and
    // nothing decoded. A picture that declares no size is refused.
    static s_picture measure(const QByteArray &bytes, bw_picture_budget *budget);

    // Room for a copy of a picture made here at a size from outside (a
    // picture stretched to the size its record asks): the copy's part of the
    // budget, or, where it has no room, why, and no part.
    static QString room_for(qint64 width, qint64 height, bw_picture_budget *budget, bw_picture_share &share);

private:
    static s_picture read(QImageReader &reader, bw_picture_budget *budget, bool decode);
};

#endif
