#pragma once

// Helpers of the shell's tests: stand-in screens in the screen registry that record how they
// were opened, and rows for the fixtures.

#include "foundation/Session.h"
#include "ui/ScreenOpener.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include <vector>

namespace prg::test {

// Registers stand-in screens under module names. Each records its request and the context's
// busy flags when it is created and closes itself as soon as it is shown.
class StandInScreens {
public:
    struct Opened {
        ui::ScreenRequest request;
        QString newInvoiceBusy;
        QString newWaybillBusy;
        QWidget* parent = nullptr;
    };

    StandInScreens() { ui::ScreenOpener::instance().clear(); }
    ~StandInScreens() { ui::ScreenOpener::instance().clear(); }

    void add(const QString& module)
    {
        ui::ScreenOpener::instance().addFactory(module, [this](Session& s, QWidget* parent, const ui::ScreenRequest& r) {
            opened.push_back({r, s.context().newInvoiceBusy, s.context().newWaybillBusy, parent});
            auto dialog = std::make_unique<QDialog>(parent);
            dialog->setObjectName(QStringLiteral("standIn:") + r.module);
            if (whileOpen)
                QTimer::singleShot(0, dialog.get(), [this, d = dialog.get()] {
                    whileOpen(d);
                    if (d->isVisible())
                        d->reject();
                });
            else
                QTimer::singleShot(0, dialog.get(), &QDialog::reject);
            return dialog;
        });
    }
    void add(const QStringList& modules)
    {
        for (const QString& m : modules)
            add(m);
    }

    QStringList modules() const
    {
        QStringList l;
        for (const Opened& o : opened)
            l << o.request.module;
        return l;
    }

    std::vector<Opened> opened;
    // Runs while a stand-in is open (then it closes unless the callback closed it).
    std::function<void(QDialog*)> whileOpen;
};

// Shows `w` and makes it the active window, so that its shortcuts reach it.
inline bool activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// Runs `body` once the next modal dialog is up (a dialog shown with exec() blocks the test
// until it closes): polls for QApplication::activeModalWidget() other than `except` and
// makes it the active window first.
inline void whenModal(std::function<void(QWidget*)> body, QWidget* except = nullptr, int triesLeft = 200)
{
    QTimer::singleShot(10, [body = std::move(body), except, triesLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != except && modal->isVisible()) {
            EXPECT_TRUE(activate(modal));
            body(modal);
        }
        else if (triesLeft > 0)
            whenModal(std::move(body), except, triesLeft - 1);
        else
            ADD_FAILURE() << "no modal dialog came up";
    });
}

} // namespace prg::test
