#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace prg::test {

// What the next modal dialog (a look-up, a screen a command opens) gets done to it once it is
// up; closed after, when it is still open.
inline void onNextModal(std::function<void(QWidget*)> drive)
{
    QTimer::singleShot(0, [drive] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        const QPointer<QWidget> guard(w);
        drive(w);
        if (guard && guard->isVisible())
            guard->close();
    });
}

} // namespace prg::test
