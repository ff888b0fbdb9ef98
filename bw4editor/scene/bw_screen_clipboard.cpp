#include <QApplication>
#include <QClipboard>
#include <QGraphicsProxyWidget>

#include <algorithm>

#include "bw4editor/scene/bw_graphics_text_item.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_text_edit.h"
#include "core/text/bw_bwml.h"

namespace {
const QString divider = QStringLiteral("<bw_ob_divider>");
const QString object_mark = QStringLiteral("</otype>");
const QString new_id_tag = QStringLiteral("new_object_id");
constexpr int most_placeholders = 200;
constexpr int excerpt_length = 30;
constexpr int excerpt_cut = 27;

bw_encrypt &clipboard_cipher()
{
    static bw_encrypt cipher;
    if (cipher.not_initialized)
        cipher.initialize();
    return cipher;
}

QString placeholder(int copy_number)
{
    return QStringLiteral("__bw_ob_id_") + QString::number(copy_number) + QStringLiteral("__");
}

// Shapes first so that pasted text lands on top of them, then text, then the rest.
QString group_key(e_bwob type)
{
    if (type == bwob_shape)
        return QStringLiteral("paste_sort0000");
    if (type == bwob_text)
        return QStringLiteral("paste_sort1111");
    return QStringLiteral("paste_sort2222");
}
}  // namespace

QString bw_screen::objects_in(const QString &clipboard_text)
{
    QString text = clipboard_cipher().decrypt_to_string(clipboard_text.toUtf8());
    return text.contains(object_mark) ? text : QString();
}

bool bw_screen::holds_objects(const QString &clipboard_text)
{
    return clipboard_text.contains(object_mark) || !objects_in(clipboard_text).isEmpty();
}

QTextEdit *bw_screen::in_place_editor() const
{
    for (bw_object *object : live_objects()) {
        if (object->object_type != bwob_text || !object->edit_text_item)
            continue;
        bw_graphics_text_item *item = object->edit_text_item;
        if (item->editor && item->editor_holder && item->editor_holder->isVisible())
            return item->editor;
    }
    return nullptr;
}

QString bw_screen::text_excerpt(const bw_object *object)
{
    const QStringList blocks = bw_bwml::blocks(object->record.get_string(QStringLiteral("bwml")));
    if (bw_bwml::fields(blocks.first()).isEmpty())
        return {};
    QString excerpt = bw_bwml::plain_blocks(blocks.first()).chopped(1);
    if (excerpt.size() > excerpt_length)
        excerpt = excerpt.left(excerpt_cut) + QStringLiteral("...");
    return excerpt;
}

void bw_screen::copy_or_cut_object(bool cut)
{
    if (cut && read_only)
        return;
    if (QTextEdit *editor = in_place_editor()) {
        if (cut)
            editor->cut();
        else
            editor->copy();
        return;
    }
    QStringList entries;
    QStringList kept_ids;
    for (bw_object *object : live_objects()) {
        if (!object->selected)
            continue;
        bw_string copy(object->record.text);
        copy.set(new_id_tag, placeholder(int(kept_ids.size())));
        entries.append(group_key(object->object_type) + copy.text);
        kept_ids.append(object->object_id);
    }
    if (entries.isEmpty())
        return;
    std::sort(entries.begin(), entries.end());
    QString text = entries.join(divider);
    for (const QString &key : {QStringLiteral("paste_sort0000"), QStringLiteral("paste_sort1111"),
                               QStringLiteral("paste_sort2222")})
        text.remove(key);
    for (int n = 0; n < kept_ids.size(); ++n)
        text.replace(kept_ids.at(n), placeholder(n));
    // Another editor reads the clipboard: the pictures go as themselves.
    if (pictures)
        text = pictures->put_back(text);
    // The cipher with the default keys only hides the text from casual reading;
    // every copy of the editor holds these keys, so it protects nothing.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(clipboard_cipher().encrypt_string(text)),
                                          QClipboard::Clipboard);
    if (cut)
        delete_object();
}

void bw_screen::paste_object()
{
    if (read_only)
        return;
    const QString clipboard_text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (clipboard_text.isEmpty())
        return;
    // The editor's own rule keeps objects out of the text, as for its keys.
    if (QTextEdit *editor = in_place_editor()) {
        editor->paste();
        return;
    }
    QString text = objects_in(clipboard_text);
    if (text.isEmpty())
        return;
    if (pictures)
        text = pictures->take_in(text);
    // The ids of this paste, made here: each pasted object takes one of
    // them, once. An id the clipboard brings of its own (empty, repeated, or
    // holding markup that would become a tag of the screen's object list)
    // takes none.
    QStringList fresh;
    for (int n = 0; n < most_placeholders; ++n) {
        const QString mark = placeholder(n);
        if (!text.contains(mark))
            break;
        fresh << live_record.generate_unique_id(QStringLiteral("bw_object"));
        text.replace(mark, fresh.last());
    }
    if (!layout_scene)
        return;
    // The paste is one step of the undo list however many objects it
    // brings: one undo takes them all away, one redo brings them all back.
    // They are all made before any is followed, so that a copy linked to
    // one that comes after it in the paste keeps its link.
    const s_one_step step(this);
    select_items({});
    const QString list_before = object_list_text();
    const QString order_before = results_text_order.join(QLatin1Char(';'));
    QStringList pasted;
    for (const QString &piece : text.split(divider, Qt::SkipEmptyParts)) {
        if (!piece.contains(object_mark))
            continue;
        bw_string part(piece);
        const QString left_key = QStringLiteral("position.left");
        const QString top_key = QStringLiteral("position.top");
        const long long left = part.get_int(left_key, 0);
        const long long top = part.get_int(top_key, 0);
        for (bw_object *object : live_objects())
            if (object->record.get_int(left_key, 0) == left
                && object->record.get_int(top_key, 0) == top) {
                part.set(left_key, left + 10);
                part.set(top_key, top + 10);
                break;
            }
        const QString id = part.get_from_list(new_id_tag);
        if (!fresh.removeOne(id)) {
            live_record.log_event(ls_warning, QStringLiteral("A pasted object without an id of this paste was left out"),
                                  le_editor);
            continue;
        }
        // What the clipboard brings is taken as typing would take it.
        const QString taken = bw_object::taken_record(part.text);
        if (taken.isEmpty()) {
            live_record.log_event(ls_warning, QStringLiteral("A pasted object holding an object of its own was left out"),
                                  le_editor);
            continue;
        }
        bw_object *created = place_object(taken, id);
        // Made since the last save: discarding the screen's changes removes it.
        created->saved_record = bw_string();
        pasted.append(created->object_id);
    }
    if (pasted.isEmpty())
        return;
    queue_made_objects(true, list_before, order_before);
    select_items(pasted);
}

void bw_screen::duplicate_object()
{
    if (read_only)
        return;
    copy_or_cut_object(false);
    paste_object();
}

void bw_screen::paste_text(QString object_id, QString text)
{
    if (read_only)
        return;
    for (bw_object *object : live_objects())
        if (object->object_id == object_id) {
            object->paste_text(text);
            return;
        }
}

QList<std::pair<QString, QString>> bw_screen::get_pasteboard_menu_items()
{
    QList<std::pair<QString, QString>> entries;
    auto label = [this](const char *kind) {
        return settings_record.get_string(QStringLiteral("ob_graphic_") + QLatin1String(kind)
                                          + QStringLiteral(".paste_into"));
    };
    const QList<bw_object *> list = live_objects();
    for (e_bwob kind : {bwob_text, bwob_drag, bwob_field, bwob_menu, bwob_shape})
        for (bw_object *object : list) {
            if (object->object_type != kind)
                continue;
            QString text;
            const QString number = QString::number(object->object_number);
            switch (kind) {
            case bwob_text:
                text = label("text") + QStringLiteral(": ") + text_excerpt(object);
                break;
            case bwob_drag:
                text = label("drag") + QStringLiteral(": ") + text_excerpt(object);
                break;
            case bwob_field:
                text = label("field") + QLatin1Char(' ') + number;
                break;
            case bwob_menu:
                text = label("menu") + QLatin1Char(' ') + number;
                break;
            default:
                text = object->record.get_string(QStringLiteral("name")).trimmed();
                if (text.isEmpty())
                    text = label("shape") + QLatin1Char(' ') + number;
                break;
            }
            entries.append({object->object_id, text});
        }
    return entries;
}
