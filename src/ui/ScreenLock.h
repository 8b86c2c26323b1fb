#pragma once

class QWidget;

namespace prg::ui {

// ScreenLock / ScreenUnlock applied to every input of a screen: line edits, memos, date and
// number spin boxes read-only; drop-downs, check boxes and radio buttons disabled; grids not
// editable. Controls that only choose what to look at (quick-look lists, currency choice,
// "Hızlı Menu", type filters, a grid's filter row, search boxes) are marked and left alone;
// fields declared read-only stay read-only when the screen is unlocked.
void applyScreenLock(QWidget* root, bool locked);

// Marks `w` (and everything inside it) as a control that only chooses what to look at.
void markViewControl(QWidget* w);
bool isViewControl(const QWidget* w);

// Marks an input that stays read-only whatever the screen's state.
void markAlwaysReadOnly(QWidget* w);
bool isAlwaysReadOnly(const QWidget* w);

// Is this input writable now (as the lock left it)? For tests and screens.
bool isInputWritable(const QWidget* w);

} // namespace prg::ui
