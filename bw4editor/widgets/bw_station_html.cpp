#include "bw4editor/widgets/bw_station_html.h"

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

namespace {
bool is_inline(const QString &address)
{
    return address.trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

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

// A format's background from outside is dropped, with the picture that
// stands for it; true when there was one.
template <class format> bool drop_outside_background(format &shown)
{
    if (!shown.hasProperty(QTextFormat::BackgroundImageUrl)
        || is_inline(shown.stringProperty(QTextFormat::BackgroundImageUrl)))
        return false;
    shown.clearProperty(QTextFormat::BackgroundImageUrl);
    if (shown.background().style() == Qt::TexturePattern)
        shown.clearBackground();
    return true;
}

void clean_frames(QTextFrame *frame, bool &changed)
{
    QTextFrameFormat frame_format = frame->frameFormat();
    if (drop_outside_background(frame_format)) {
        frame->setFrameFormat(frame_format);
        changed = true;
    }
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextCharFormat cell_format = cell.format();
                if (drop_outside_background(cell_format)) {
                    cell.setFormat(cell_format);
                    changed = true;
                }
            }
    }
    for (QTextFrame *child : frame->childFrames())
        clean_frames(child, changed);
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
    QList<QPair<int, int>> images;  // position, length
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat block_format = block.blockFormat();
        if (drop_outside_background(block_format)) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(block_format);
            changed = true;
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat char_format = fragment.charFormat();
            if (char_format.isImageFormat() && !is_inline(char_format.toImageFormat().name())) {
                images.prepend({fragment.position(), fragment.length()});
            } else if (drop_outside_background(char_format)) {
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(char_format);
                changed = true;
            }
        }
    }
    clean_frames(document.rootFrame(), changed);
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
