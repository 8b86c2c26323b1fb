#include "stock/screens/StockScreens.h"

#include "shell/screens/ScreenRegistry.h"
#include "stock/screens/Tfrm_stok_girisi.h"

namespace prg::stock {

void registerStockScreens()
{
    shell::ScreenRegistry::instance().add(
        QStringLiteral("stok"), [](Session& session, QWidget* parent, const shell::ScreenRequest& request) -> std::unique_ptr<QDialog> {
            return std::make_unique<Tfrm_stok_girisi>(session, parent, request.arguments.value(QStringLiteral("item")).toString());
        });
}

} // namespace prg::stock
