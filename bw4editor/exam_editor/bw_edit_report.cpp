/*
 * Builds an HTML summary of an exam's current version and shows it in a tool window that can be
 * copied, previewed or printed. The question items come from the tree, categories from the content
 * record, and object counts from the screens of the next version, matched to the tree items by id.
 * The window is created on the first request and refilled on later ones. Its context menu passes
 * the chosen action's data to the code that carries it out, and preview and print end in the same
 * printing method.
 */
#include "bw4editor/exam_editor/bw_edit.h"

#include <QDateTime>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "bw4editor/widgets/bw_dialog_hooks.h"
#include "core/text/bw_bwml.h"

namespace {

// Prefix of the settings keys used here: "print" is looked up as "display_content_report.print".
const QString key = QStringLiteral("display_content_report.");
// A screen with 501 objects is reported from its first 500; the last adds to no count.
constexpr int most_report_objects = 500;
constexpr int most_parent_steps = 20;
constexpr int report_width = 600;
constexpr int report_height = 500;
constexpr int field_types = 6;
// Indexed by an object's field_type value, so the order matters: 4 gives "field_type_integer".
const char *const field_type_keys[field_types] = {"field_type_ft_flex",      "field_type_ft_no_error",
                                                  "field_type_ft_ns_flex",   "field_type_ft_ns_no_error",
                                                  "field_type_integer",      "field_type_real"};
// The normal count lines by object kind, in output order; fields come after kind 8.
const QList<std::pair<int, const char *> > kind_keys{
    {1, "number_of_text_areas"}, {2, "number_of_shapes"},        {3, "number_of_pictures"},
    {4, "number_of_select_buttons"}, {5, "number_of_hotspots"}, {6, "number_of_tf_buttons"},
    {7, "number_of_menus"},      {8, "number_of_fields"},        {9, "number_of_drags"},
    {10, "number_of_feedbacks"}};

// Names come from authors and are shown as they stand.
QString plain(const QString &text)
{
    return text.toHtmlEscaped();
}

// "12,,15" gives two ids, and an empty list gives none, so callers never look up an empty id.
QStringList split_dropping_empty(const QString &list)
{
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The object elements of an object list, in order, up to the first empty one.
QList<std::pair<QString, bw_string> > objects_of(const bw_string &object_list)
{
    QList<std::pair<QString, bw_string> > objects;
    long long position = 0;
    while (objects.size() < most_report_objects) {
        // Set again each round, because the search can leave the full tag of the object it found
        // here. That tag is stored with the record and later compared with the linked names.
        QString tag = QStringLiteral("bw_object");
        const QString record = object_list.get_string_part_tag(position, tag);
        if (record.isEmpty())
            break;
        objects.append({tag, bw_string(record)});
    }
    return objects;
}

}  // namespace

void bw_edit::display_content_report()
{
    if (!content_report_window) {
        content_report_window = new QTextEdit;
        content_report_window->setWindowIcon(QIcon(bw_string::program_folder() + QStringLiteral("/resources/owl_icon_t.png")));
        // Replaces the text edit's standard menu with the report's own.
        content_report_window->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(content_report_window.data(), &QWidget::customContextMenuRequested, this,
                &bw_edit::content_report_context);
        QWidget *w = parentWidget();
        // Climbs to the dock, or to the topmost widget if there is none, and opens the report at
        // its position. If neither is met within the step limit, the window keeps its default
        // place.
        for (int i = 0; w && i < most_parent_steps; ++i, w = w->parentWidget()) {
            if (w->objectName() == QLatin1String("bw_dock") || !w->parentWidget()) {
                content_report_window->move(w->pos());
                break;
            }
        }
        // Changing the flags hides a widget, so the show at the end is needed.
        content_report_window->setWindowFlags(Qt::Tool);
        content_report_window->resize(report_width, report_height);
    } else {
        content_report_window->clear();
    }
    content_report_window->setWindowTitle(settings.get_string(key + QStringLiteral("for"))
                                          + QStringLiteral(" ")
                                          + content_record.get_string(QStringLiteral("name")));

    // These settings texts go into the HTML unescaped, so markup in them takes effect, unlike in
    // names passed through plain().
    auto text = [&](const char *k) { return settings.get_string(key + QLatin1String(k)); };
    QList<bw_tree_item *> items;
    // Without a tree, or when its first top item is not the current version, the list stays empty
    // and the report gives 0 questions.
    if (auto *top = tree ? dynamic_cast<bw_tree_item *>(tree->topLevelItem(0)) : nullptr) {
        for (int i = 0; top->kind == ti_current_version && i < top->childCount(); ++i)
            items << static_cast<bw_tree_item *>(top->child(i));
    }
    QString html = QStringLiteral("<h1>") + plain(content_record.get_string(QStringLiteral("name")))
                   + QStringLiteral("</h1>\n<p><i>") + text("gen") + QStringLiteral(" ")
                   + QDateTime::currentDateTime().toString(
                       db_settings.get_string(QStringLiteral("date_format_long_day")))
                   + QStringLiteral("</i></p>\n<p>") + text("ver") + QStringLiteral(" ")
                   + text("next") + QStringLiteral("</p>\n<p>") + text("number_of_questions")
                   + QStringLiteral(" ") + QString::number(items.size())
                   + QStringLiteral("</p>\n<h2>") + text("categories_title")
                   + QStringLiteral("</h2>\n");

    // Nested records: cat_list names the category ids, and each id is itself a tag holding that
    // category's name, type and screen list.
    const bw_string cats(content_record.get_string(QStringLiteral("bwcats")));
    // Empty parts are kept here, as the category type is an index: with "a,,c" type 2 must still
    // give "c".
    const QStringList type_labels =
        settings.get_string(QStringLiteral("category_types")).split(QLatin1Char(','));
    for (const QString &id : split_dropping_empty(cats.get_string(QStringLiteral("cat_list")))) {
        const bw_string cat(cats.get_string(id));
        html += QStringLiteral("<h4>") + plain(cat.get_string(QStringLiteral("cat_name")))
                + QStringLiteral("</h4>\n");
        const long long type = cat.get_int(QStringLiteral("cat_type"), -1);
        if (type >= 0 && type < type_labels.size())
            html += QStringLiteral("<p><i>") + plain(type_labels.at(int(type)))
                    + QStringLiteral("</i></p>\n");
        html += QStringLiteral("<ol>\n");
        // Questions follow the category's own order. An id with no item in the tree is left out,
        // so the numbering closes up over it.
        for (const QString &screen_id : split_dropping_empty(cat.get_string(QStringLiteral("s_list")))) {
            for (const bw_tree_item *item : std::as_const(items)) {
                if (item->id == screen_id) {
                    html += QStringLiteral("<li>") + plain(item->text(0)) + QStringLiteral("</li>\n");
                    break;
                }
            }
        }
        html += QStringLiteral("</ol>\n");
    }
    html += QStringLiteral("<br/>\n<h2>") + text("screen_details_title") + QStringLiteral("</h2>\n");

    const s_screen_list *next = next_version();
    for (const bw_tree_item *item : std::as_const(items)) {
        const bw_screen *screen = nullptr;
        for (int i = 0; next && i < next->screens.size() && !screen; ++i) {
            if (next->screens.at(i) && next->screens.at(i)->screen_bwid == item->id)
                screen = next->screens.at(i);
        }
        // An item without a loaded screen gets no details, though it was counted in the number of
        // questions.
        if (!screen)
            continue;
        // Read from the saved record, so object edits not yet saved are missing from the counts.
        const auto objects =
            objects_of(bw_string(screen->saved_record.get_string(QStringLiteral("object_list"))));
        // Splitting an empty text still gives one empty part, so first() below has an element to
        // return.
        const QStringList linked =
            screen->saved_record.get_string(QStringLiteral("results_text_list")).split(QLatin1Char(';'));
        // Stays empty when the first linked name matches no object; the heading is then the
        // question's name alone.
        QString lead;
        for (const auto &object : objects) {
            if (object.first != linked.first())
                continue;
            // The first paragraph's words, as typed.
            lead = bw_bwml::plain_blocks(bw_bwml::blocks(object.second.get_string(QStringLiteral("bwml"))).first())
                       .section(QLatin1Char('\n'), 0, 0);
            break;
        }
        lead = plain(lead);
        html += QStringLiteral("<br/>\n<h4>") + plain(item->text(0))
                + (lead.isEmpty() ? QString() : QStringLiteral(": ") + lead)
                + QStringLiteral("</h4>\n");

        QHash<int, int> kinds;
        int field_counts[field_types] = {};
        int unlinked = 0;
        for (const auto &object : objects) {
            const int kind = int(object.second.get_int(QStringLiteral("otype")));
            kinds[kind] += 1;
            if (kind == 8) {
                const long long type = object.second.get_int(QStringLiteral("field_type"), -1);
                // A field of another type still counts under kind 8, so the lines by type can add
                // up to less than the total.
                if (type >= 0 && type < field_types)
                    ++field_counts[type];
            }
            // Kinds 4 to 9, select buttons through drags, are expected in the linked list. Text
            // areas, shapes, pictures and feedbacks are not counted as unlinked.
            if (kind >= 4 && kind <= 9 && !linked.contains(object.first))
                ++unlinked;
        }
        // Writes nothing for a count of zero. The opening text must start a paragraph, as the
        // closing tag is added here.
        auto line = [&](const QString &open, const char *k, int count) {
            if (count != 0)
                html += open + text(k) + QStringLiteral(" ") + QString::number(count)
                        + QStringLiteral("</p>\n");
        };
        // Fields of types 0, 0 and 4 give a total of 3, then 2 for "field_type_ft_flex" and 1 for
        // "field_type_integer". Kinds missing from the table get no line.
        for (const auto &kind : kind_keys) {
            line(QStringLiteral("<p>"), kind.second, kinds.value(kind.first));
            if (kind.first == 8 && kinds.value(8) != 0) {
                for (int t = 0; t < field_types; ++t)
                    line(QStringLiteral("<p> &nbsp; "), field_type_keys[t], field_counts[t]);
            }
        }
        line(QStringLiteral("<p style=\"color:red;\">"), "unlinked_objects", unlinked);
    }
    content_report_window->setHtml(html);
    content_report_window->setStyleSheet(style.record.get_string(QStringLiteral("editor_css")));
    content_report_window->setReadOnly(true);
    content_report_window->show();
}

// The same word is the label's settings key and the action's data, which apply_report_menu_choice
// compares. A new choice needs a branch there too.
void bw_edit::build_report_menu(QMenu *menu)
{
    for (const char *choice : {"copy_all", "print_preview", "print"})
        menu->addAction(settings.get_string(key + QLatin1String(choice)))
            ->setData(QLatin1String(choice));
}

void bw_edit::apply_report_menu_choice(const QVariant &data)
{
    if (!content_report_window)
        return;
    const QString choice = data.toString();
    if (choice == QLatin1String("copy_all")) {
        // Copying takes the selection, so the whole report is selected first and stays selected
        // afterwards.
        content_report_window->selectAll();
        content_report_window->copy();
    } else if (choice == QLatin1String("print_preview")) {
        QPrinter printer(QPrinter::ScreenResolution);
        QPrintPreviewDialog preview(&printer, content_report_window);
        // The preview asks for its pages through this signal, at first and again when its settings
        // change, so it must be connected before exec.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                &bw_edit::print_content_report);
        const bw_question::open_scope open;
        preview.exec();
    } else if (choice == QLatin1String("print")) {
        QPrinter printer(QPrinter::ScreenResolution);
        QPrintDialog dialog(&printer, content_report_window);
        dialog.setWindowTitle(settings.get_string(key + QStringLiteral("print_title")));
        // Declared outside the block so that the scope object is gone before printing starts,
        // while the answer is still at hand.
        int chosen;
        {
            const bw_question::open_scope open;
            chosen = dialog.exec();
        }
        if (chosen == QDialog::Accepted)
            print_content_report(&printer);
    }
}

void bw_edit::content_report_context(QPoint)
{
    if (!content_report_window)
        return;
    // The signal's point is relative to the widget, so it is ignored and the menu opens at the
    // cursor's screen position. Closing the menu without a choice does nothing.
    QMenu menu(content_report_window);
    build_report_menu(&menu);
    if (QAction *chosen = bw_dialog_hooks::exec_menu(&menu, QCursor::pos()))
        apply_report_menu_choice(chosen->data());
}

// Called by the preview with its own printer and by the print choice with the one set up in the
// dialog.
void bw_edit::print_content_report(QPrinter *printer)
{
    if (content_report_window && printer)
        content_report_window->document()->print(printer);
}
