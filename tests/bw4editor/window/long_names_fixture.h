#ifndef LONG_NAMES_FIXTURE_H
#define LONG_NAMES_FIXTURE_H

#include <QDeadlineTimer>
#include <QList>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace bw_test {

// 300 characters of words, and at their end one word too long for any line.
inline QString long_name(const QString &start)
{
    QString name = start;
    while (name.size() < 260)
        name += QStringLiteral(" Fitzwilliam-Montgomery");
    name = name.left(260) + QLatin1Char(' ');
    while (name.size() < 300)
        name += QLatin1Char('W');
    return name;
}

// Turns the event loop until the window's widgets keep their places and
// sizes three turns in a row: layouts run from the event loop, a moment after
// what changes them.
inline void laid_out(QWidget *window, int limit_ms = 60000)
{
    const auto places = [window] {
        QList<QRect> found;
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (widget->isVisible())
                found << QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        return found;
    };
    QList<QRect> last = places();
    QDeadlineTimer limit(limit_ms);
    for (int same = 0; same < 3 && !limit.hasExpired();) {
        QTest::qWait(20);
        const QList<QRect> now = places();
        same = now == last ? same + 1 : 0;
        last = now;
    }
}

// Where a progress bar draws its words, in the bar.
inline QRect bar_words(const QProgressBar *bar)
{
    QStyleOptionProgressBar option;
    option.initFrom(bar);
    option.rect = bar->rect();
    option.text = bar->text();
    option.textAlignment = bar->alignment();
    option.textVisible = bar->isTextVisible();
    const QRect room = bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, bar);
    return QStyle::alignedRect(bar->layoutDirection(), bar->alignment(),
                               QSize(bar->fontMetrics().horizontalAdvance(bar->text()), room.height()), room);
}

}  // namespace bw_test

#endif
