#include "ui/EnterMovesFocus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace prg::ui {

namespace {

constexpr const char* kKeepsEnter = "prgKeepsEnter";

bool insideItemView(QWidget* w)
{
    // An editor open in a grid cell: its parent chain passes through the view's viewport.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

} // namespace

void keepEnter(QWidget* w) { w->setProperty(kKeepsEnter, true); }

EnterMovesFocus::EnterMovesFocus(QWidget* window, std::function<void()> moveNext)
    : QObject(window)
    , m_window(window)
    , m_moveNext(std::move(moveNext))
{
    qApp->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false; // Ctrl+Enter and the like are shortcuts, not field moves
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != m_window)
        return false; // another window, or a drop-down list open in its own popup window

    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
        return false; // a memo: Enter is a new line
    }
    if (insideItemView(w))
        return false; // a cell editor: the grid commits it
    if (w->property(kKeepsEnter).toBool())
        return false; // the control handles Enter itself (the line grid reports it to its screen)
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view() && combo->view()->isVisible())
        return false;
    if (!w->isEnabled())
        return false;
    m_moveNext();
    return true;
}

} // namespace prg::ui
