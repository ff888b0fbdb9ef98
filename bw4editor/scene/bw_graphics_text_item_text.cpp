// The text item's text: the markup shown and written back, in-place editing
// and the paragraph, character and background styles.
#include "bw4editor/scene/bw_graphics_text_item.h"

#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QPen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "bw4editor/scene/bw_button_holder.h"
#include "bw4editor/scene/bw_item_frame.h"
#include "bw4editor/scene/bw_number_display.h"
#include "bw4editor/scene/bw_object.h"
#include "bw4editor/scene/bw_screen.h"
#include "bw4editor/widgets/bw_text_edit.h"
#include "core/text/bw_bwml.h"

namespace {
// Style numbers travel inside the formats of the document under these two keys. That is how text
// typed or moved in the editor can be written back as markup without a separate table.
constexpr int paragraph_property = QTextFormat::UserProperty + 1;
constexpr int character_property = QTextFormat::UserProperty + 2;
// Bounds both the paragraph numbers for which plain styles are filled in and the background
// records read, so the highest usable number is 49.
constexpr int style_limit = 50;
constexpr int editor_min_height = 90;
constexpr int editing_panel_min_width = 340;
constexpr int editing_panel_min_height = 130;

// A style number kept in a format; 0 when it holds none.
int style_number(const QTextFormat &format, int property, bool *ok = nullptr)
{
    // A missing property gives an invalid QVariant, for which toInt reports failure. The ok flag
    // lets a caller tell a stored 0 from no number at all.
    bool read = false;
    const int number = format.property(property).toInt(&read);
    if (ok)
        *ok = read;
    return read ? number : 0;
}

// An unknown type keeps the style passed in: type 9 after a decimal list stays decimal, and as the
// first type of a run it stays a disc.
QTextListFormat::Style list_style(int list_type, QTextListFormat::Style kept)
{
    switch (list_type) {
    case 1: return QTextListFormat::ListDisc;
    case 2: return QTextListFormat::ListCircle;
    case 3: return QTextListFormat::ListSquare;
    case 4: return QTextListFormat::ListDecimal;
    case 5: return QTextListFormat::ListLowerAlpha;
    case 6: return QTextListFormat::ListUpperAlpha;
    default: return kept;
    }
}

// Neighbouring paragraphs of one list type share one list; another type or
// none ends it. The cursor holds the paragraph just formatted.
struct s_list_run
{
    QTextListFormat format;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    int start = -1;
    int type = 0;

    // Call once for each paragraph in document order, with the cursor's position at that
    // paragraph's end. For types 4, 4, 0, 4 the first two share one list, the 0 ends it, and the
    // last starts a new list that counts from 1 again.
    void add(QTextCursor &cursor, QTextBlockFormat block_format, int list_type)
    {
        if (list_type < 1) {
            start = -1;
            type = 0;
            return;
        }
        style = list_style(list_type, style);
        if (list_type != type) {
            // Qt adds the list's indent to the block's own, so the block's indent moves into the
            // list format: a block indent of 1 becomes list indent 2 and block indent 0.
            format.setIndent(block_format.indent() + 1);
            block_format.setIndent(0);
            cursor.setBlockFormat(block_format);
            format.setStyle(style);
            start = cursor.position();
            type = list_type;
        }
        const int end = cursor.position();
        // The list is made anew over the whole run so far. Selecting from the end of the first
        // paragraph to the end of this one touches each paragraph between, and createList puts
        // them into one list.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.createList(format);
    }
};

QTextCharFormat character_format(const s_style_setting &style, int c, int p)
{
    // start_editing has already brought c into range, so for that caller the fallback below is
    // reached just when the style has no character formats.
    if (c >= 0 && c < style.character_formats.size())
        return style.character_formats.at(c);
    // A style set without character styles: the text keeps its numbers at least.
    QTextCharFormat format;
    format.setProperty(paragraph_property, p);
    format.setProperty(character_property, 0);
    return format;
}
}  // namespace

QString bw_graphics_text_item::get_html_from_bwml(QString bwml)
{
    QList<s_bwml_style> styles;
    for (const s_style_setting &setting : std::as_const(paragraph_styles))
        styles.append({setting.start_tag, setting.end_tag, setting.character_start_tags,
                       setting.character_end_tags, setting.list_type, setting.name});
    // A paragraph whose style the style set lacks (an empty style record has
    // none) is still the author's text: it shows as a plain paragraph.
    int highest = -1;
    // Finds the highest paragraph number in use, so the list can be padded up to it. With 2 styles
    // loaded and a paragraph numbered 4, highest is 4 and plain styles are added as 2, 3 and 4.
    for (const QString &block : bw_bwml::blocks(bwml)) {
        const QStringList fields = bw_bwml::fields(block);
        if (fields.isEmpty())
            continue;
        bool ok = false;
        const int number = fields.at(0).toInt(&ok, 10);
        // Numbers from 50 up are left out of the count, so one stray large number cannot make the
        // padded list huge. A negative number leaves highest as it was.
        if (ok && number < style_limit)
            highest = qMax(highest, number);
    }
    while (styles.size() <= highest)
        styles.append({QStringLiteral("<p>"), QStringLiteral("</p>"), {}, {}, 0, QString()});
    // This HTML goes into the item's own document on the scene (setHtml); the
    // markup escapes every "<" of the run texts, so what an author or a
    // candidate typed cannot open a tag there.
    return bw_bwml::html(bwml, styles);
}

// Stores and shows the markup but does not tell the owner. Callers that carry a user's change must
// call edit_change themselves, as keep_typed and end_editing do.
void bw_graphics_text_item::set_bwml(QString bwml)
{
    bwml_text = bwml;
    setHtml(get_html_from_bwml(bwml));
    position_edit_controls();
}

QString bw_graphics_text_item::get_bwml_from_editor()
{
    if (!editor)
        return QString();
    QStringList blocks;
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        // Qt splits a block into fragments wherever the character format changes, so each fragment
        // has one character number. Text without a stored number is written with style 0.
        QList<s_bwml_fragment> fragments;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                fragments.append({style_number(fragment.charFormat(), character_property),
                                  fragment.text()});
        }
        blocks << bw_bwml::block(style_number(block.blockFormat(), paragraph_property), fragments);
    }
    return bw_bwml::join_blocks(blocks);
}

void bw_graphics_text_item::start_editing()
{
    if (!owner)
        return;
    setToolTip(QString());
    if (editor)
        return;
    // Created without a parent; the proxy widget takes it over in setWidget further down.
    editor = new bw_text_edit();
    // Pasted text comes in as plain text and takes the format at the cursor, so it carries this
    // style set's numbers and no foreign formatting.
    editor->setAcceptRichText(false);
    editor->refuses = &bw_screen::holds_objects;
    editor->document()->setDefaultStyleSheet(document()->defaultStyleSheet());
    QObject::connect(editor.data(), &bw_text_edit::tab_pressed, owner.data(),
                     &bw_object::editing_tab);

    // Loading takes two passes. This one joins the paragraphs into plain text and notes where each
    // run ends; the next applies the formats by those positions, because setPlainText brings none
    // with it.
    QString plain;
    QList<s_style_setting> loaded;
    const QStringList parts = bw_bwml::blocks(bwml_text);
    for (int b = 0; b < parts.size(); ++b) {
        const QStringList fields = bw_bwml::fields(parts.at(b));
        if (fields.isEmpty())
            continue;
        bool ok = false;
        int p = fields.at(0).toInt(&ok, 10);
        if (!ok)
            settings.log_event(ls_warning,
                               QStringLiteral("Failed to convert p_style_number ") + fields.at(0),
                               le_editor);
        // A paragraph that names no style of this set still keeps its text:
        // it opens in style 0 rather than vanish from what is saved.
        if (!ok || p < 0 || p >= paragraph_styles.size())
            p = 0;
        s_style_setting style;
        if (p < paragraph_styles.size())
            style = paragraph_styles.at(p);
        else
            style.block_format.setProperty(paragraph_property, 0);
        s_style_setting record;
        record.block_format = style.block_format;
        record.list_type = style.list_type;
        // Runs and character numbers are read in pairs by the same index, so there must be a
        // number for each run.
        const QStringList runs = bw_bwml::runs(fields);
        const QStringList numbers = bw_bwml::character_styles(fields);
        for (int r = 0; r < runs.size(); ++r) {
            int c = numbers.at(r).toInt(&ok, 10);
            if (!ok) {
                settings.log_event(ls_warning,
                                   QStringLiteral("failed to convert c_style_number ")
                                       + numbers.at(r),
                                   le_editor);
                c = 0;
            }
            if (c < 0 || c >= style.character_formats.size())
                c = 0;
            record.character_formats.append(character_format(style, c, p));
            plain += runs.at(r);
            // An offset in the whole text, not in the paragraph. Paragraphs "ab" and "cd" join to
            // "ab", a line break and "cd", giving the ends 2 and 5.
            record.fragment_ends.append(int(plain.size()));
        }
        if (b + 1 < parts.size())
            plain += QLatin1Char('\n');
        loaded.append(record);
    }

    editor->setPlainText(plain);
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::Start);
    s_list_run list;
    // Carried over from paragraph to paragraph, as the ends are offsets in the whole text. With
    // ends 2 and 5 the second run is selected from 2 to 5, which takes in the paragraph break as
    // well.
    int run_start = 0;
    for (const s_style_setting &record : std::as_const(loaded)) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        const QTextBlockFormat block_format = record.block_format.toBlockFormat();
        // The block format comes before the list: setting it afterwards would replace the format
        // that ties the paragraph to its list.
        cursor.setBlockFormat(block_format);
        list.add(cursor, block_format, record.list_type);
        for (int r = 0; r < record.fragment_ends.size(); ++r) {
            cursor.setPosition(run_start);
            cursor.setPosition(record.fragment_ends.at(r), QTextCursor::KeepAnchor);
            cursor.setCharFormat(record.character_formats.at(r));
            run_start = record.fragment_ends.at(r);
        }
        cursor.movePosition(QTextCursor::NextBlock);
    }
    // The loop moved a copy of the cursor. This sets the editor's own selection, so typing
    // straight away replaces the whole text, and a menu choice applies to the whole of it.
    editor->selectAll();

    // As a child of this item the proxy moves, turns and scales with it, so its position is given
    // in the item's own coordinates.
    if (!editor_holder)
        editor_holder = new QGraphicsProxyWidget(this);
    editor_holder->setWidget(editor);
    bw_button_holder::keep_popups_in_view(editor_holder);
    editor_holder->setZValue(50);
    QRectF r = boundingRect();
    // A one-line text of height 20 still gets an editor 90 high.
    r.setHeight(qMax(r.height(), qreal(editor_min_height)));
    editor_holder->setPos(r.topLeft());
    editor_holder->resize(r.size());

    editor->setFocus(Qt::OtherFocusReason);
    owner->link_up_editor(editor);

    // The style menus take the place of the other controls while editing; end_editing swaps them
    // back.
    bw_item_frame::show_holders({paragraph_menu_holder, character_menu_holder}, true);
    bw_item_frame::show_holders({drag_panel_holder, hide_box_holder, edit_button_holder,
                                 layer_menu_holder, lock_box_holder, note_box_holder,
                                 image_button_holder, results_text_menu_holder,
                                 background_menu_holder},
                                false);
    bw_item_frame::show_displays({left_display, top_display, width_display}, false);
    if (panel_background) {
        // The panel starts 5 left of and above the editor and leaves room below it for the menus.
        // An editor of 200 by 90 gives 205 by 125, which the two minimums raise to 340 by 130.
        QRectF panel(r.x() - 5, r.y() - 5, r.width() + 5, r.height() + 35);
        panel.setWidth(qMax(panel.width(), qreal(editing_panel_min_width)));
        panel.setHeight(qMax(panel.height(), qreal(editing_panel_min_height)));
        panel_background->setRect(panel);
    }
    // Brings the menus in line with the text just loaded; until then they show whatever was chosen
    // before.
    selection_changed();
}

void bw_graphics_text_item::keep_typed()
{
    if (!owner || !editor)
        return;
    // set_bwml makes this text the new point of comparison, so a later end_editing reports a
    // change only if more was typed after it. The document of the open editor is not touched.
    const QString text = get_bwml_from_editor();
    if (text == bwml_text)
        return;
    set_bwml(text);
    owner->edit_change(text);
}

void bw_graphics_text_item::end_editing(bool deselect)
{
    if (!owner)
        return;
    if (editor) {
        // The text must be read before the editor pointer is cleared, since get_bwml_from_editor
        // returns an empty string without an editor, and that would be taken for a change.
        const QString text = get_bwml_from_editor();
        if (text != bwml_text) {
            set_bwml(text);
            owner->edit_change(text);
        }
        // deleteLater waits for the event loop, so ending the edit from within one of the editor's
        // own events does not destroy it while its code is still running. Clearing the pointer at
        // once makes the other methods treat editing as over.
        editor->deleteLater();
        editor = nullptr;
        bw_item_frame::show_holders({paragraph_menu_holder, character_menu_holder}, false);
        if (results_text_menu_holder && show_advanced)
            results_text_menu_holder->show();
        bw_item_frame::show_holders({edit_button_holder, drag_panel_holder, background_menu_holder},
                                    true);
    }
    if (editor_holder) {
        editor_holder->deleteLater();
        editor_holder = nullptr;
        // The displayed text may have a new height by now, so the owner looks at the size again
        // once the editor has gone.
        owner->check_size();
    }
    // Code of the owner has run since the first test, so the pointer is tested again before its
    // selected state is read.
    if (!owner)
        return;
    if (!deselect) {
        if (owner->selected)
            set_selected(true, false);
    } else {
        set_selected(false, false);
    }
    position_edit_controls();
}

void bw_graphics_text_item::selection_changed()
{
    if (!editor || updating_menus || !paragraph_menu || !character_menu)
        return;
    // Both numbers are read from the character format at the cursor, which is why character
    // formats carry the paragraph number too. A number that is missing leaves its menu as it is.
    const QTextCharFormat format = editor->textCursor().charFormat();
    bool ok = false;
    const int character = style_number(format, character_property, &ok);
    if (ok) {
        // setCurrentIndex signals a change of index. The flag keeps the menu handlers from taking
        // that for a user's choice and restyling the text.
        updating_menus = true;
        character_menu->setCurrentIndex(character);
        updating_menus = false;
    }
    const int paragraph = style_number(format, paragraph_property, &ok);
    if (ok) {
        updating_menus = true;
        paragraph_menu->setCurrentIndex(paragraph);
        updating_menus = false;
    }
}

void bw_graphics_text_item::update_style(s_style new_style)
{
    if (!owner)
        return;
    style = new_style;
    const QString css = style.record.get_string(QStringLiteral("editor_css"));
    // Qt applies a default style sheet just to HTML set after it, so text already shown keeps its
    // old look until setHtml runs below.
    document()->setDefaultStyleSheet(css);

    // The menus refill before the new formats exist: no style may be applied
    // from them meanwhile.
    updating_menus = true;
    if (paragraph_menu)
        paragraph_menu->clear();
    if (character_menu)
        character_menu->clear();
    paragraph_styles.clear();
    QStringList character_names;
    for (const s_bwml_style &bwml_style : bw_bwml::read_styles(style.record, &character_names)) {
        s_style_setting setting;
        setting.name = bwml_style.name;
        setting.start_tag = bwml_style.start_tag;
        setting.end_tag = bwml_style.end_tag;
        setting.list_type = bwml_style.list_type;
        setting.character_start_tags = bwml_style.character_start_tags;
        setting.character_end_tags = bwml_style.character_end_tags;
        paragraph_styles.append(setting);
        if (paragraph_menu)
            paragraph_menu->addItem(setting.name);
    }
    if (character_menu)
        character_menu->addItems(character_names);

    // Formats are made once per style set by rendering samples.
    auto *sample = new QTextEdit();
    sample->document()->setDefaultStyleSheet(css);
    for (int i = 0; i < paragraph_styles.size(); ++i) {
        s_style_setting &setting = paragraph_styles[i];
        // Qt works out the formats from the tags and the style sheet while it loads the sample, so
        // the result can be read from the document. The "xx" gives it a character whose format can
        // be asked for.
        sample->setHtml(setting.start_tag + QStringLiteral("xx") + setting.end_tag);
        setting.block_format = sample->document()->firstBlock().blockFormat();
        setting.block_format.setProperty(paragraph_property, i);
        for (int c = 0; c < setting.character_start_tags.size(); ++c) {
            sample->setHtml(setting.start_tag + setting.character_start_tags.at(c)
                            + QStringLiteral("xx") + setting.character_end_tags.at(c)
                            + setting.end_tag);
            QTextCursor cursor(sample->document());
            // charFormat describes the character before the cursor's position, so with the
            // position at the end it is the format of the sample's last character.
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            QTextCharFormat format = cursor.charFormat();
            // Stamps the format with its own place in the lists. Text formatted with paragraph
            // style 2 and character style 1 is thereby written back under just those numbers.
            format.setProperty(paragraph_property, i);
            format.setProperty(character_property, c);
            setting.character_formats.append(format);
        }
    }
    sample->deleteLater();
    updating_menus = false;

    // Outside the layout view an item with a drag image holds a single space instead of its text.
    // bwml_text stays as it is in either case.
    if (!layout_view && drag_image)
        setPlainText(QStringLiteral(" "));
    else
        setHtml(get_html_from_bwml(bwml_text));

    // Clearing and refilling the background menu changes its index, so the flag is needed again
    // here.
    updating_menus = true;
    const QString label = settings.get_string(QStringLiteral("ob_graphic_text.background"))
                          + QStringLiteral(": ");
    if (background_menu) {
        background_menu->clear();
        background_menu->addItem(
            label + settings.get_string(QStringLiteral("ob_graphic_text.background_style_none")));
    }
    // The empty record in front stands for no background and matches the menu's first row, so both
    // lists use the same index.
    background_styles = {bw_string()};
    // Reads ss0, ss1 and so on up to the first empty record. With ss0, ss1 and ss3 filled, ss3 is
    // not reached and the list has three entries, the empty one included.
    for (int n = 0; n < style_limit; ++n) {
        const bw_string record(style.record.get_string(QStringLiteral("ss") + QString::number(n)));
        if (record.is_empty())
            break;
        background_styles.append(record);
        if (background_menu)
            background_menu->addItem(label + record.get_string(QStringLiteral("name")));
    }
    // Must be cleared before the next call, because change_to_background_style returns at once
    // while it is set.
    updating_menus = false;
    change_to_background_style(background_index);
    owner->check_size();
}

void bw_graphics_text_item::style_change(int index)
{
    if (!editor)
        return;
    QTextDocument *doc = editor->document();
    QTextCursor cursor = editor->textCursor();
    // Only formats change below, never characters, so these offsets and the block numbers stay
    // right throughout and can restore the selection at the end.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Paragraphs are styled whole, even when partly selected. In "ab" and "cd" a selection from 1
    // to 3 ends at the start of the second paragraph, which therefore counts as selected too.
    const int first = doc->findBlock(start).blockNumber();
    const int last = doc->findBlock(end).blockNumber();
    cursor.setPosition(start);
    editor->setTextCursor(cursor);
    s_list_run list;
    int p = index;
    for (int n = first; n <= last; ++n) {
        const QTextBlock block = doc->findBlockByNumber(n);
        if (!block.isValid())
            break;
        const int block_start = block.position();
        cursor.setPosition(block_start);
        editor->setTextCursor(cursor);
        if (p < 0 || p >= paragraph_styles.size()) {
            // The cursor stands at the paragraph's start, where Qt returns the format of the first
            // character if the paragraph is not empty.
            const QVariant value = cursor.charFormat().property(paragraph_property);
            bool ok = false;
            p = value.toInt(&ok);
            if (!ok) {
                settings.log_event(
                    ls_warning,
                    QStringLiteral("Failed to convert paragraph style number in style_change: ")
                        + value.toString(),
                    le_editor);
                p = 0;
            }
            if (p < 0 || p >= paragraph_styles.size())
                p = 0;
        }
        if (p >= paragraph_styles.size())
            return;  // no paragraph styles at all
        const s_style_setting &style = paragraph_styles.at(p);
        // The new formats are gathered before any is applied, since setCharFormat splits and joins
        // fragments and would upset the walk over them.
        QList<QTextCharFormat> formats;
        QList<int> ends;
        int length = 0;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            // The character number is kept and looked up in the new paragraph style. If that style
            // has fewer character formats, the text falls back to its number 0.
            int c = style_number(fragment.charFormat(), character_property);
            if (c < 0 || c >= style.character_formats.size())
                c = 0;
            // Counted before the test below, so that ends stay true offsets. A paragraph starting
            // at 3 with fragments of 2 and 4 characters gives the ends 5 and 9.
            length += fragment.length();
            // Without character styles a fragment keeps the format it has.
            if (style.character_formats.isEmpty())
                continue;
            formats.append(style.character_formats.at(c));
            ends.append(block_start + length);
        }
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        const QTextBlockFormat block_format = style.block_format.toBlockFormat();
        cursor.setBlockFormat(block_format);
        list.add(cursor, block_format, style.list_type);
        editor->setTextCursor(cursor);
        int from = block_start;
        for (int f = 0; f < formats.size(); ++f) {
            cursor.setPosition(from);
            cursor.setPosition(ends.at(f), QTextCursor::KeepAnchor);
            cursor.setCharFormat(formats.at(f));
            editor->setTextCursor(cursor);
            from = ends.at(f);
        }
        // Block by block: a word step from a paragraph's end jumps over an empty one.
        cursor.setPosition(block.position() + block.length() - 1);
        cursor.movePosition(QTextCursor::NextBlock);
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    // Choosing from a menu takes the keyboard focus; this gives it back so the user can type on.
    editor->setFocus(Qt::OtherFocusReason);
}

void bw_graphics_text_item::paragraph_menu_changed(int index)
{
    if (!editor || updating_menus || index < 0 || index >= paragraph_styles.size())
        return;
    // Moving the editor's cursor in style_change can signal a new selection. The flag stops
    // selection_changed from resetting the menus halfway.
    updating_menus = true;
    // style_change leaves the selection running forwards from start to end. Putting this copy back
    // also restores one that was made backwards.
    const QTextCursor taken = editor->textCursor();
    QTextCursor cursor = taken;
    // Groups the many format changes into one step, so a single undo takes back the whole choice.
    cursor.beginEditBlock();
    editor->setTextCursor(cursor);
    style_change(index);
    cursor.endEditBlock();
    editor->setTextCursor(taken);
    updating_menus = false;
}

void bw_graphics_text_item::character_menu_changed(int index)
{
    // The first paragraph style stands in for the set when the index is checked; style_change
    // checks the number again against the style it applies.
    if (!editor || updating_menus || paragraph_styles.isEmpty() || index < 0
        || index >= paragraph_styles.first().character_formats.size())
        return;
    updating_menus = true;
    QTextCursor cursor = editor->textCursor();
    cursor.beginEditBlock();
    QTextCharFormat format = cursor.charFormat();
    // At first the text gets just the new number and keeps its look. style_change then finds the
    // number in each fragment and puts the matching format in place.
    format.setProperty(character_property, index);
    cursor.setCharFormat(format);
    editor->setTextCursor(cursor);
    style_change(-1);
    cursor.endEditBlock();
    updating_menus = false;
}

void bw_graphics_text_item::change_to_background_style(int index)
{
    // Only the new choice is checked: a stored number from a larger style set
    // must not lock the menu.
    if (updating_menus || index < 0 || index >= background_styles.size())
        return;
    // Setting the menu's index below would otherwise lead back into this method.
    updating_menus = true;
    background_index = index;
    const bw_string &style = background_styles.at(index);
    if (style.is_empty()) {
        // Deleting a child item also takes it out of its parent and the scene, and deleting a null
        // pointer does nothing. The pointer is cleared so that the next real style makes a new
        // rectangle.
        delete background_rect;
        background_rect = nullptr;
    } else {
        // The record holds its colours without the leading "#", which QColor needs to read a
        // hexadecimal value.
        QPen pen(QColor(QLatin1Char('#') + style.get_string(QStringLiteral("line_colour"))));
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setWidth(bw_item_frame::line_width(style));
        if (!background_rect) {
            // Reaches 2 beyond the text on each side: bounds of 100 by 40 give a rectangle of 104
            // by 44.
            background_rect = new QGraphicsRectItem(boundingRect().adjusted(-2, -2, 2, 2), this);
            // Children are normally painted over their parent, so without this flag the fill would
            // cover the text.
            background_rect->setFlag(QGraphicsItem::ItemStacksBehindParent);
        }
        background_rect->setPen(pen);
        background_rect->setBrush(
            QBrush(QColor(QLatin1Char('#') + style.get_string(QStringLiteral("fill_colour")))));
    }
    // Needed when the call comes from code, as from update_style, where the refilled menu may
    // still stand on another row.
    if (background_menu)
        background_menu->setCurrentIndex(background_index);
    updating_menus = false;
}
