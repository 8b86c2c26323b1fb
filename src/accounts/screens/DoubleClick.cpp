#include "accounts/screens/DoubleClick.h"

#include "accounts/ContactLinks.h"
#include "foundation/DesktopOpener.h"

namespace prg::accounts {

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
