#include "stock/screens/StockScreens.h"

#include "ui/ScreenOpener.h"
#include "stock/screens/Tfrm_stok_girisi.h"

namespace prg::stock {

void registerStockScreens()
{
    ui::ScreenOpener::instance().add(
        QStringLiteral("stok"), [](Session& session, QWidget* parent, const ui::ScreenRequest& request) -> std::unique_ptr<QDialog> {
            return std::make_unique<Tfrm_stok_girisi>(session, parent, request.arguments.value(QStringLiteral("item")).toString());
        });
}

} // namespace prg::stock
