#ifndef BW_LEVEL_BUTTON_H
#define BW_LEVEL_BUTTON_H

#include <QIcon>
#include <QPushButton>
#include <QString>

#include "core/text/bw_string.h"

// The button for one level of detail more or less on a records page, the
// same on every page: a small picture of our own, its sign for a screen
// reader, the tip in words. Not the style's arrows: the style reads each of
// them in three sizes for every button made.
inline QPushButton *bw_level_button(QWidget *parent, bool more, const QString &tip = QString())
{
    auto *button = new QPushButton(parent);
    button->setIcon(QIcon(bw_string::program_folder()
                          + (more ? QStringLiteral("/resources/level_more.png") : QStringLiteral("/resources/level_less.png"))));
    button->setAccessibleName(more ? QStringLiteral("+") : QStringLiteral("-"));
    button->setMaximumWidth(40);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

#endif
