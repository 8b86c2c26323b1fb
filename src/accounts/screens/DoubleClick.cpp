#include "accounts/screens/DoubleClick.h"

#include "accounts/ContactLinks.h"
#include "foundation/DesktopOpener.h"

#include <QEvent>

namespace prg::accounts {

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
            return true;
        }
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

void openMailAddress(const QString& text)
{
    if (const std::optional<QUrl> url = mailLink(text))
        DesktopOpener::instance().openUrl(*url);
}

void openWebAddress(const QString& text)
{
    if (const std::optional<QUrl> url = webLink(text))
        DesktopOpener::instance().openUrl(*url);
}

} // namespace prg::accounts
