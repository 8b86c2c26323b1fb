#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace prg::accounts {

// The addresses a card's e-mail and web fields open on a double-click. Only a mail address
// (opened as "mailto:") and a web address (http or https; "http://" is added when the text names
// no scheme) are opened; anything else (a file path, a program, another scheme) is not.
std::optional<QUrl> mailLink(const QString& address);
std::optional<QUrl> webLink(const QString& address);

} // namespace prg::accounts
