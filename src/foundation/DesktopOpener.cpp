#include "foundation/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace prg {

namespace {

class SystemDesktopOpener : public DesktopOpener {
public:
    bool open(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

DesktopOpener* g_installed = nullptr;

} // namespace

bool DesktopOpener::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

DesktopOpener& DesktopOpener::instance()
{
    static SystemDesktopOpener system;
    return g_installed ? *g_installed : system;
}

DesktopOpener* DesktopOpener::install(DesktopOpener* opener)
{
    DesktopOpener* old = g_installed;
    g_installed = opener;
    return old;
}

} // namespace prg
