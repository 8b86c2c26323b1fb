#pragma once

#include <QString>
#include <QUrl>

namespace prg {

// Opens a file with the desktop's default application, through a local-file URL and never a
// shell command (pick-list files, exported spreadsheets, documents). One process-wide instance;
// tests install their own to check the path without opening anything.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Returns false when the desktop could not open the file.
    virtual bool open(const QString& path) = 0;
    // Opens a web or mail address with the desktop's browser or mail program. Callers pass only
    // addresses they have checked (http, https, mailto). Returns false when it could not.
    virtual bool openUrl(const QUrl& url);

    // The instance in use: the one installed last, else the desktop's own.
    static DesktopOpener& instance();
    // Installs `opener` (not owned) and returns the one it replaces; nullptr restores the
    // desktop's own.
    static DesktopOpener* install(DesktopOpener* opener);
};

} // namespace prg
