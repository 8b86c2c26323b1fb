/*
 * Gives a widget a double-click action through an event filter that the widget itself owns, so the
 * filter is deleted along with the widget.
 */
#include "ui/DoubleClick.h"

#include <QEvent>

namespace prg::ui {

namespace {

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            // Returning true consumes the double click, so the widget never handles it itself.
            return true;
        }
        // Every other event passes through to the widget unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void onDoubleClick(QWidget* widget, std::function<void()> action)
{
    widget->installEventFilter(new DoubleClickFilter(widget, std::move(action)));
}

} // namespace prg::ui
