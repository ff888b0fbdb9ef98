#include "bw4editor/window/bw_message.h"
#include "bw4editor/widgets/bw_font.h"
#include "bw4editor/widgets/bw_question.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

bw_message::bw_message(QWidget *parent, QString title, QString button_text)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowDoesNotAcceptFocus)
{
    // A note, never asked for at the moment it comes: the keys typed meanwhile
    // (a shortcut, the rest of a word) stay with the window they were typed in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(title);
    setModal(false);
    QVBoxLayout *layout = new QVBoxLayout(this);
    // As large as its text and no larger: a window of a fixed size, which
    // the window manager draws without a grip to resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addStretch();
    label = new QLabel(this);
    // Its texts carry the station's words: never read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font = bw_font::resized(font, 2);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumSize(smallest_width, smallest_height);
    layout->addWidget(label);
    layout->addStretch();
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *button = new QPushButton(button_text, this);
    buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(button, &QPushButton::clicked, this, &QDialog::close);
}

void bw_message::display(QString text)
{
    if (bw_question::busy() || held) {
        // An empty text takes back what waited.
        if (text.isEmpty())
            waiting.clear();
        else if (!waiting.contains(text))
            waiting.append(text);
        if (!held) {
            held = true;
            bw_question::when_free(this, [this] {
                held = false;
                show_text(std::exchange(waiting, {}).join(QStringLiteral("\n\n")));
            });
        }
        return;
    }
    show_text(text);
}

void bw_message::show_text(const QString &text)
{
    label->setText(text);
    if (text.isEmpty()) {
        hide();
        return;
    }
    // The window takes its text's size now, not at the next turn of the event
    // loop: a click aimed at the button meanwhile would land in the text.
    layout()->activate();
    if (!isVisible())
        place();
    // On top, for the eye; the keyboard stays where it was.
    show();
}

// Over the middle of the window it belongs to, or of the screen while that
// window is not shown, and whole on the screen, its title bar too: the window
// manager frames it as it frames that window.
void bw_message::place()
{
    adjustSize();
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    const bool over_shown = over && over->isVisible() && !over->isMinimized();
    const QScreen *screen = over_shown ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    QMargins frame(0, fallback_title_height, 0, 0);
    if (over_shown) {
        const QRect outer = over->frameGeometry();
        const QRect inner = over->geometry();
        if (outer.contains(inner) && outer != inner)
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
    }
    QRect framed(QPoint(), size().grownBy(frame));
    framed.moveCenter(over_shown ? over->frameGeometry().center() : room.center());
    // A note already standing there stays in sight: this one steps down and
    // right by a title bar, as many as there are.
    const int step = qMax(frame.top(), 1);
    for (bool clash = true; clash;) {
        clash = false;
        for (QWidget *other : QApplication::topLevelWidgets()) {
            auto *note = qobject_cast<bw_message *>(other);
            if (note && note != this && note->isVisible() && (note->pos() - framed.topLeft()).manhattanLength() < step) {
                framed.translate(step, step);
                clash = true;
            }
        }
    }
    framed.moveLeft(qMax(room.left(), qMin(framed.left(), room.right() + 1 - framed.width())));
    framed.moveTop(qMax(room.top(), qMin(framed.top(), room.bottom() + 1 - framed.height())));
    // A window's position is its frame's.
    move(framed.topLeft());
}

void bw_message::take_back(const QStringList &texts)
{
    QString shown = label->text();
    for (const QString &text : texts) {
        if (text.isEmpty())
            continue;
        waiting.removeAll(text);
        shown.remove(text);
    }
    if (shown == label->text())
        return;
    // What was joined to a text taken back keeps its own lines.
    QStringList lines = shown.split(QLatin1Char('\n'));
    lines.removeAll(QString());
    const QString left = lines.join(QLatin1Char('\n')).trimmed();
    if (!isVisible()) {
        label->setText(left);
        return;
    }
    show_text(left);
}
