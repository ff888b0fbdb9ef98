#include "bw4editor/widgets/bw_station_html.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>

#include <vector>

#include "bw4editor/widgets/bw_picture_decode.h"
#include "core/text/bw_string.h"

namespace {
bool is_inline(const QString &address)
{
    return address.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// The bytes an inline address carries: "data:<type>[;base64],<data>".
QByteArray inline_bytes(const QString &address)
{
    const QString trimmed = address.trimmed();
    const qsizetype comma = trimmed.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QByteArray();
    const QByteArray data = QByteArray::fromPercentEncoding(trimmed.sliced(comma + 1).toLatin1());
    if (trimmed.first(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(data);
    return data;
}

// The pictures a text carries in itself are decoded by the view that shows
// it, each address once: one is let in only when the size it declares fits
// one picture's limit and, with those let in before it, a screen's budget.
struct s_inline_room
{
    bw_picture_budget budget{bw_picture_decode::most_screen_bytes};
    QHash<QString, bool> let_in;
    std::vector<bw_picture_share> shares;

    bool admits(const QString &address)
    {
        if (!is_inline(address))
            return false;
        const auto known = let_in.constFind(address);
        if (known != let_in.constEnd())
            return known.value();
        bw_picture_decode::s_picture picture = bw_picture_decode::measure(inline_bytes(address), &budget);
        const bool fits = picture.refusal.isEmpty();
        if (fits)
            shares.push_back(std::move(picture.share));
        else
            bw_string().log_event(ls_warning,
                                  QStringLiteral("picture of a station's text left out: ") + picture.refusal,
                                  le_editor);
        let_in.insert(address, fits);
        return fits;
    }
};

// Reads the station's text without reading anything it names: every address
// but an inline one gives an empty picture.
class unloading_document : public QTextDocument
{
public:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (is_inline(name.toString()))
            return QTextDocument::loadResource(type, name);
        return QVariant(QImage());
    }
};

// A format's background from outside, or too large, is dropped, with the
// picture that stands for it; true when there was one.
template <class format> bool drop_outside_background(format &shown, s_inline_room &room)
{
    if (!shown.hasProperty(QTextFormat::BackgroundImageUrl)
        || room.admits(shown.stringProperty(QTextFormat::BackgroundImageUrl)))
        return false;
    shown.clearProperty(QTextFormat::BackgroundImageUrl);
    if (shown.background().style() == Qt::TexturePattern)
        shown.clearBackground();
    return true;
}

void clean_frames(QTextFrame *frame, bool &changed, s_inline_room &room)
{
    QTextFrameFormat frame_format = frame->frameFormat();
    if (drop_outside_background(frame_format, room)) {
        frame->setFrameFormat(frame_format);
        changed = true;
    }
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cell_format = cell.format();
                if (drop_outside_background(cell_format, room)) {
                    cell.setFormat(cell_format);
                    changed = true;
                }
            }
    }
    for (QTextFrame *child : frame->childFrames())
        clean_frames(child, changed, room);
}
}  // namespace

namespace bw_station_html {

// The text is read by a document that is never laid out, so nothing is
// loaded while it is taken apart. A text with nothing to take out is shown
// as the station wrote it.
QString without_outside_images(const QString &html)
{
    unloading_document document;
    document.setHtml(html);
    bool changed = false;
    s_inline_room room;
    QList<QPair<int, int>> images;  // position, length
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat block_format = block.blockFormat();
        if (drop_outside_background(block_format, room)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(block_format);
            changed = true;
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat char_format = fragment.charFormat();
            if (char_format.isImageFormat() && !room.admits(char_format.toImageFormat().name())) {
                images.prepend({fragment.position(), fragment.length()});
            } else if (drop_outside_background(char_format, room)) {
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(char_format);
                changed = true;
            }
        }
    }
    clean_frames(document.rootFrame(), changed, room);
    if (!changed && images.isEmpty())
        return html;
    // From the last to the first, so the positions still hold.
    for (const auto &[position, length] : std::as_const(images)) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    return document.toHtml();
}

void set_text(QLabel *label, const QString &html)
{
    if (label)
        label->setText(without_outside_images(html));
}

void set_html(QTextEdit *view, const QString &html)
{
    if (view)
        view->setHtml(without_outside_images(html));
}

}  // namespace bw_station_html
