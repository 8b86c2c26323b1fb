#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

namespace prg::accounts {

// Runs `action` when `widget` is double-clicked (edit fields have no such signal of their own).
void onDoubleClick(QWidget* widget, std::function<void()> action);

// Opens a card's e-mail (as "mailto:") or web address through the desktop, only when it is a
// mail address or an http(s) address; other texts open nothing.
void openMailAddress(const QString& text);
void openWebAddress(const QString& text);

} // namespace prg::accounts
