/*
 * Shows a scene with a logo or a fixed set of sample bars. The view owns the scene, and the scene
 * in turn owns the bars, which run their own animations once created. Emptying the scene therefore
 * goes through the bars first.
 */
#include "bw4editor/pages/analysis/bw_graphics.h"

#include <QColor>
#include <QGraphicsPixmapItem>
#include <QPixmap>

#include "bw4editor/pages/analysis/bw_bar.h"

namespace {
// The three tables are read at the same index. The colour string does not declare this size, so it
// must be kept at 23 letters by hand.
const int sample_bars = 23;
const int sample_percentages[sample_bars] = {30, 58, 73, 98, 21, 56, 68, 41, 38, 71, 62, 33,
                                             55, 69, 79, 41, 38, 71, 62, 33, 55, 69, 79};
// r red, a amber, g green.
const char sample_colours[] = "raggraaargaraagargaraag";
const char *const sample_labels[sample_bars] = {
    "Reading",         "Writing",       "Number work",    "Shapes and space",
    "Measures",        "Data handling", "Fractions",      "Ratio and proportion of mixed quantities",
    "Algebra",         "Graphs",        "Probability",    "Estimation",
    "Mental methods",  "Written methods", "Problem solving", "Reasoning",
    "Vocabulary",      "Spelling",      "Grammar",        "Punctuation",
    "Comprehension",   "Listening",     "Speaking"};
}  // namespace

bw_graphics::bw_graphics(QWidget *parent, QString spec) : QGraphicsView(parent), specification(spec)
{
    scene = new QGraphicsScene(this);
    scene->setSceneRect(-300, 0, 600, 600);
    setScene(scene);
}

void bw_graphics::display_logo()
{
    auto *logo = scene->addPixmap(QPixmap(bw_string::program_folder() + QStringLiteral("/resources/owl_t.png")));
    logo->setPos(10, 10);
    logo->setZValue(0);
}

void bw_graphics::display_dummy_bars()
{
    for (int n = 1; n <= sample_bars; ++n) {
        QColor colour;
        switch (sample_colours[n - 1]) {
        case 'r':
            colour = QColor(QStringLiteral("#ee4444"));
            break;
        case 'a':
            colour = QColor(QStringLiteral("#eeb044"));
            break;
        default:
            colour = QColor(QStringLiteral("#44ee44"));
            break;
        }
        // The scene is the parent, so the pointer need not be kept. Each bar starts 150 ms after
        // the one above; the last sits at y = 552, inside the 600 high scene.
        new bw_bar(scene, {0, 24 * n, 300, sample_percentages[n - 1], 150 * n, 3}, colour,
                   QString::fromLatin1(sample_labels[n - 1]));
    }
}

void bw_graphics::clear_scene()
{
    // Time lines and fade timers must stop before the items they change are deleted below.
    for (bw_bar *bar : scene->findChildren<bw_bar *>())
        bar->clear();
    scene->clear();
}
