#pragma once

// Helpers of the shell's tests: stand-in screens in the screen registry that record how they
// were opened, and rows for the fixtures.

#include "foundation/Session.h"
#include "shell/screens/ScreenRegistry.h"
#include "support/ScriptedMessages.h"

#include <QDate>
#include <QDialog>
#include <QTimer>

#include <functional>

#include <vector>

namespace prg::test {

// Registers stand-in screens under module names. Each records its request and the context's
// busy flags when it is created and closes itself as soon as it is shown.
class StandInScreens {
public:
    struct Opened {
        shell::ScreenRequest request;
        QString newInvoiceBusy;
        QString newWaybillBusy;
        QWidget* parent = nullptr;
    };

    StandInScreens() { shell::ScreenRegistry::instance().clear(); }
    ~StandInScreens() { shell::ScreenRegistry::instance().clear(); }

    void add(const QString& module)
    {
        shell::ScreenRegistry::instance().add(module, [this](Session& s, QWidget* parent, const shell::ScreenRequest& r) {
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

} // namespace prg::test
