#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace prg::ui {

// EnterMovesFocus: on the window it is made for, Enter (Return or the keypad's Enter) pressed
// in an input field, a drop-down or a grid is swallowed and the focus moves to the next control
// in tab order. Exceptions: a multi-line memo keeps Enter (a new line); a focused button is
// pressed; an editor open inside a grid, an open drop-down list and a control marked with
// keepEnter() (the line grid, whose screen decides where Enter goes) keep their own Enter. No
// default or auto-default button of a dialog ever takes Enter from a field.
class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    // Watches every widget of `window`, also those created later; owned by `window`.
    // `moveNext` moves the focus to the next control (the window's own focusNextChild()).
    EnterMovesFocus(QWidget* window, std::function<void()> moveNext);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void()> m_moveNext;
};

// Marks a control that takes Enter itself: EnterMovesFocus leaves its Enter alone.
void keepEnter(QWidget* w);

} // namespace prg::ui
