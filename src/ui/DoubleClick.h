#pragma once

#include <QWidget>

#include <functional>

namespace prg::ui {

// Runs `action` when `widget` is double-clicked (edit fields have no such signal of their own):
// the card screens open their value pickers and look-ups so.
void onDoubleClick(QWidget* widget, std::function<void()> action);

} // namespace prg::ui
