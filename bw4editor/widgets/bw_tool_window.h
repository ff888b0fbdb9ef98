#ifndef BW_TOOL_WINDOW_H
#define BW_TOOL_WINDOW_H

#include <QWidget>
#include <QWindow>

// A small window of its own that a page opens (a report, a list): a tool
// window placed once over the dock that shows the page, and kept above the
// editor's window, which would otherwise cover it at the next click on the page.
namespace bw_tool_window {

inline void place_over_dock(QWidget *tool, QWidget *opener)
{
    tool->setWindowFlags(Qt::Tool);
    // A floating dock, or the main window that holds the others.
    QWidget *ancestor = opener ? opener->parentWidget() : nullptr;
    for (int step = 0; ancestor && step < 20; ++step, ancestor = ancestor->parentWidget())
        if (ancestor->objectName() == QLatin1String("bw_dock") || !ancestor->parentWidget()) {
            tool->move(ancestor->pos());
            break;
        }
    if (QWidget *main = opener ? opener->window() : nullptr; main && main != opener && main->windowHandle()) {
        tool->winId();
        if (QWindow *handle = tool->windowHandle())
            handle->setTransientParent(main->windowHandle());
    }
}

}  // namespace bw_tool_window

#endif
