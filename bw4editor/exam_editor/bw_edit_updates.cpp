#include "bw4editor/exam_editor/bw_edit.h"

#include "bw4editor/widgets/bw_plain_tip.h"
#include "core/text/bw_records.h"

namespace {
const int max_applied_tags = 500;

bw_tree_item *screen_item(bw_screen_tree *tree, const QString &id)
{
    QTreeWidgetItem *top = tree ? tree->topLevelItem(0) : nullptr;
    if (!top)
        return nullptr;
    for (int i = 0; i < top->childCount(); ++i) {
        auto *item = dynamic_cast<bw_tree_item *>(top->child(i));
        if (item && item->id == id)
            return item;
    }
    return nullptr;
}

// Restores the filling flag however the update ends.
class filling_guard
{
public:
    explicit filling_guard(bool &flag) : flag(flag), was(flag) { flag = true; }
    ~filling_guard() { flag = was; }

private:
    bool &flag;
    bool was;
};
}  // namespace

void bw_edit::update_data(QString record_text)
{
    if (!content_edit_table || !tree || !layout_scene || !preview_scene)
        return;
    filling_guard guard(filling);
    const bw_string record(record_text);
    const bw_string tags(record.get_string(QStringLiteral("tags_changed")));
    const bw_string data(record.get_string(QStringLiteral("data_changed")));
    const QString bwid = record.get_string(QStringLiteral("bwid"));

    QPointer<bw_screen> screen;
    if (s_screen_list *next = next_version()) {
        for (const QPointer<bw_screen> &s : next->screens) {
            if (s && s->screen_bwid == bwid) {
                screen = s;
                break;
            }
        }
    }

    const bool had_screen = !screen.isNull();
    long long pos = 0;
    for (int n = 0; n < max_applied_tags; ++n) {
        const QString tag = tags.get_from_list(pos, QStringLiteral("tag"));
        if (tag.isEmpty())
            break;
        if (tag == QLatin1String("create")) {
            const QString owner = data.get_string(QStringLiteral("content_id"));
            const QString new_id = data.get_string(QStringLiteral("bwid"));
            if (!content_screens.values(owner).contains(new_id))
                content_screens.insert(owner, new_id);
            if (owner == bw_edit_keys::special_template) {
                create_screen_menu();
                continue;
            }
            if (owner != content_id)
                continue;
            s_screen_list *next = next_version();
            if (next) {
                next->screens.append(make_next_version_screen(data.text));
                screen_order.append(new_id);
            }
            if (import_progress_active) {
                const int before = import_progress_count++;
                if (before + 2 < import_progress_total) {
                    emit move_progress(import_progress_count);
                } else {
                    import_progress_active = false;
                    emit move_progress(-1);
                }
            }
            QTreeWidgetItem *top = tree->topLevelItem(0);
            if (!top)
                continue;
            auto *item = new bw_tree_item(icon_screen_edit,
                                          data.get_string(QStringLiteral("screen_id")),
                                          settings.get_string(QStringLiteral("screen_tooltip")),
                                          new_id, -1, ti_current_screen);
            top->addChild(item);
            if (!import_progress_active)
                tree->setCurrentItem(item);
            get_screen_icon(data, item);
            if (!import_progress_active)
                item->setSelected(true);
        } else if (tag == QLatin1String("screen_list")) {
            apply_screen_list();
        } else if (tag == QLatin1String("status")) {
            for (const QString &t : std::as_const(screen_templates)) {
                if (bw_ids::is_record(t, bwid)) {
                    create_screen_menu();
                    break;
                }
            }
        } else if (tag == QLatin1String("delete_record")) {
            // A deleted record is dropped, never written into the screen.
            const QStringList owners = content_screens.keys(bwid);
            for (const QString &owner : owners)
                content_screens.remove(owner, bwid);
            if (!screen)
                continue;
            screen_order.removeAll(bwid);
            delete screen_item(tree, bwid);
            s_screen_list *next = next_version();
            screen->select(false);
            screen->cleanup();
            next->screens.removeAll(screen);
            screen->deleteLater();
            break;
        } else {
            if (!had_screen)
                continue;
            if (screen.isNull())
                break;
            const bool blocked = screen->is_blocked;
            screen->is_blocked = true;
            const QString value = data.get_string(tag);
            screen->update_data(tag, value, true);
            refresh_after_update(screen, tag, value);
            if (screen.isNull())
                break;
            screen->is_blocked = blocked;
        }
    }
}

void bw_edit::refresh_after_update(bw_screen *screen, const QString &tag, const QString &value)
{
    bool whole = false;
    const int number = value.toInt(&whole);
    bool decimal = false;
    const double amount = value.toDouble(&decimal);
    const bool shown = screen->is_selected;
    if (tag == QLatin1String("current_version")) {
        current_version = int(screen->saved_record.get_int(QStringLiteral("current_version")));
        for (int i = 1; i < tree->topLevelItemCount(); ++i) {
            auto *item = dynamic_cast<bw_tree_item *>(tree->topLevelItem(i));
            if (item)
                item->setData(0, Qt::CheckStateRole,
                              item->number == current_version ? Qt::Checked : Qt::Unchecked);
        }
    } else if (tag == QLatin1String("flagged")) {
        if (!flagged_box)
            return;
        if (whole && shown)
            flagged_box->setCheckState(Qt::CheckState(number));
        if (bw_tree_item *item = screen_item(tree, screen->screen_bwid))
            get_screen_icon(screen->live_record, item);
    } else if (tag == QLatin1String("flagged_by")) {
        if (!shown || !flagged_box)
            return;
        QString tip = settings.get_string(QStringLiteral("ob_flagged.tooltip"));
        if (!value.isEmpty())
            tip += QStringLiteral("\n\n") + settings.get_string(QStringLiteral("ob_flagged.changed_by"))
                   + QStringLiteral(" ") + value;
        flagged_box->setToolTip(bw_plain_tip::of(tip));
    } else if (tag == QLatin1String("screen_type")) {
        if (!screen_type_menu)
            return;
        if (bw_tree_item *item = screen_item(tree, screen->screen_bwid))
            get_screen_icon(screen->live_record, item);
        if (!shown)
            return;
        screen_type_menu->setCurrentIndex(screen_type_menu->findData(value));
        screen->screen_type = value.toInt();
        screen->select(false);
        screen->select(true);
    } else if (tag == QLatin1String("score_max_type")) {
        if (!shown || !score_max_type_menu)
            return;
        score_max_type_menu->setCurrentIndex(score_max_type_menu->findData(value));
        if (max_score_spin)
            max_score_spin->setEnabled(value != QLatin1String("0"));
    } else if (tag == QLatin1String("max_selections")) {
        if (shown && max_selections_spin && whole)
            max_selections_spin->setValue(number);
    } else if (tag == QLatin1String("max_score_limit")) {
        if (shown && max_score_spin && decimal)
            max_score_spin->setValue(amount);
    } else if (tag == QLatin1String("min_score_limit")) {
        if (shown && min_score_spin && decimal)
            min_score_spin->setValue(amount);
    } else if (tag == QLatin1String("screen_id")) {
        if (bw_tree_item *item = screen_item(tree, screen->screen_bwid))
            item->setText(0, value);
    }
}
