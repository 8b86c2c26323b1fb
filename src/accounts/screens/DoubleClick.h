#pragma once

#include "ui/DoubleClick.h"

#include <QString>

namespace prg::accounts {

// The kit's double-click hook, as the account screens call it.
using ui::onDoubleClick;

// Opens a card's e-mail (as "mailto:") or web address through the desktop, only when it is a
// mail address or an http(s) address; other texts open nothing.
void openMailAddress(const QString& text);
void openWebAddress(const QString& text);

} // namespace prg::accounts
