#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace prg::test {

// Shows `w` and makes it the active window, as a click on it would.
inline bool activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

inline QWidget* focused() { return QApplication::focusWidget(); }

// Each key goes where a keyboard sends it: to the widget that has the focus at that moment.
inline void type(const QString& text)
{
    for (const QChar c : text)
        if (QWidget* w = focused())
            QTest::keyClicks(w, QString(c));
}

inline void press(Qt::Key key)
{
    if (QWidget* w = focused())
        QTest::keyClick(w, key);
}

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
