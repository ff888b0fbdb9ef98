#include "bw4editor/widgets/bw_refusal.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/text/bw_string.h"

namespace {
// Narrower fields still get a note that reads as a line or two.
const int note_least_width = 240;
}

bool bw_refusal::holds_angle_bracket(const QString &text)
{
    return bw_string::holds_angle_bracket(text);
}

bool bw_refusal::check(QWidget *field, const QString &text, const QString &message)
{
    const bool refuse = holds_angle_bracket(text);
    if (!field)
        return refuse;
    bw_refusal *refusal = of(field);
    if (!refuse) {
        if (refusal)
            refusal->hide_note();
        return false;
    }
    if (!refusal)
        refusal = new bw_refusal(field);
    refusal->show_note(message);
    return true;
}

void bw_refusal::clear(QWidget *field)
{
    if (bw_refusal *refusal = field ? of(field) : nullptr)
        refusal->hide_note();
}

QLabel *bw_refusal::note(const QWidget *field)
{
    const bw_refusal *refusal = field ? of(field) : nullptr;
    return refusal && refusal->refused ? refusal->label.data() : nullptr;
}

QWidget *bw_refusal::refused_field(const QWidget *area)
{
    if (!area)
        return nullptr;
    const QList<bw_refusal *> all = area->findChildren<bw_refusal *>();
    for (const bw_refusal *refusal : all)
        if (refusal->refused && refusal->field)
            return refusal->field;
    return nullptr;
}

bw_refusal::bw_refusal(QWidget *field_) : QObject(field_), field(field_)
{
    // The page may put another record's text in the field: a clean text takes the note away.
    if (auto *line = qobject_cast<QLineEdit *>(field_))
        connect(line, &QLineEdit::textChanged, this, &bw_refusal::field_text_changed);
    else if (auto *rich = qobject_cast<QTextEdit *>(field_))
        connect(rich, &QTextEdit::textChanged, this, &bw_refusal::field_text_changed);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field_))
        connect(plain, &QPlainTextEdit::textChanged, this, &bw_refusal::field_text_changed);
}

bw_refusal::~bw_refusal()
{
    delete label.data();
}

bw_refusal *bw_refusal::of(const QWidget *field)
{
    return field->findChild<bw_refusal *>(QString(), Qt::FindDirectChildrenOnly);
}

void bw_refusal::show_note(const QString &message)
{
    QWidget *window = field->window();
    if (!label) {
        label = new QLabel(window);
        label->setObjectName(QStringLiteral("bw_refusal_note"));
        // The message may quote what was typed: never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFocusPolicy(Qt::NoFocus);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAutoFillBackground(true);
        label->setBackgroundRole(QPalette::ToolTipBase);
        label->setForegroundRole(QPalette::ToolTipText);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setMargin(3);
    } else if (label->parentWidget() != window) {
        label->setParent(window);
    }
    label->setText(message);
    refused = true;
    // The note follows the field wherever its page moves, scrolls or hides it.
    for (QWidget *w = field; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        if (w == window)
            break;
    }
    place();
}

void bw_refusal::hide_note()
{
    refused = false;
    if (label)
        label->hide();
}

void bw_refusal::place()
{
    if (!label || !field)
        return;
    QWidget *window = label->parentWidget();
    if (!refused || !field->isVisible() || !window || field->window() != window) {
        label->hide();
        return;
    }
    const QPoint at = field->mapTo(window, QPoint(0, field->height()));
    const int width = qMax(1, qMin(qMax(field->width(), note_least_width), window->width() - at.x()));
    label->resize(width, label->heightForWidth(width));
    label->move(at);
    label->show();
    label->raise();
}

void bw_refusal::field_text_changed()
{
    QString text;
    if (auto *line = qobject_cast<QLineEdit *>(field.data()))
        text = line->text();
    else if (auto *rich = qobject_cast<QTextEdit *>(field.data()))
        text = rich->toPlainText();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field.data()))
        text = plain->toPlainText();
    if (!holds_angle_bracket(text))
        hide_note();
}

bool bw_refusal::eventFilter(QObject *watched, QEvent *event)
{
    if (refused) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            place();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
