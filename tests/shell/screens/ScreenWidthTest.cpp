// The program's main screens on a 1366×768 display: each fits the width, and its command row,
// buttons and state flag lie inside the window, none cut off at the right.
#include "support/RegisteredScreensTest.h"
#include "treasury/screens/Tfrm_banka.h"
#include "ui/ModuleScreen.h"
#include "ui/ScreenLock.h"
#include "ui/ScreenOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class ScreenWidthTest : public RegisteredScreensTest {
protected:
    // Shows `screen` as a maximised window of a 1366×768 display and checks what must be seen.
    static void expectFitsTheDisplay(ui::ModuleScreen& screen)
    {
        const QSize display(1366, 768);
        EXPECT_LE(screen.minimumSizeHint().width(), display.width());
        screen.setWindowState(Qt::WindowNoState); // the test display is smaller: the size is set here
        screen.resize(display);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        screen.layout()->activate();
        EXPECT_EQ(screen.width(), display.width());
        const auto expectInside = [&](const QWidget* w, const QString& what) {
            if (!w->isVisibleTo(&screen))
                return;
            const QRect r(w->mapTo(&screen, QPoint(0, 0)), w->size());
            EXPECT_TRUE(screen.rect().contains(r)) << what.toStdString() << " at " << r.x() << "," << r.y() << " " << r.width() << "×"
                                                   << r.height();
        };
        for (const QPushButton* b : screen.findChildren<QPushButton*>())
            expectInside(b, u"button "_s + b->text());
        expectInside(screen.stateLabel(), u"state flag"_s);
        if (screen.quickMenu())
            expectInside(screen.quickMenu(), u"Hızlı Menu"_s);
        for (const QComboBox* box : screen.findChildren<QComboBox*>())
            if (ui::isViewControl(box))
                expectInside(box, u"view control "_s + box->objectName());
    }
};

} // namespace

TEST_F(ScreenWidthTest, TheMainScreensFitA1366PixelDisplay)
{
    for (const QString& module : {u"kasa"_s, u"banka"_s, u"stok"_s, u"cari"_s, u"cari hareket"_s, u"fatura"_s, u"irsaliye"_s,
                                  u"hizlisatis"_s}) {
        SCOPED_TRACE(module.toStdString());
        std::unique_ptr<QDialog> dialog = ui::ScreenOpener::instance().create(session(), nullptr, ui::ScreenRequest{module, {}});
        auto* screen = qobject_cast<ui::ModuleScreen*>(dialog.get());
        ASSERT_NE(screen, nullptr);
        expectFitsTheDisplay(*screen);
    }
    {
        SCOPED_TRACE("Banka Girişi");
        treasury::Tfrm_bankagirisi accounts(session(), true);
        expectFitsTheDisplay(accounts);
    }
}
