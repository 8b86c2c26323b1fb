#include "treasury/screens/TreasuryScreens.h"

#include "shell/ModuleAdmission.h"
#include "shell/screens/ScreenRegistry.h"
#include "treasury/screens/Tfrm_banka.h"
#include "treasury/screens/Tfrm_kasa.h"

#include <memory>

namespace prg::treasury {

void registerTreasuryScreens()
{
    shell::ScreenRegistry& registry = shell::ScreenRegistry::instance();
    // Arguments: see TreasuryOpening (quick collection / payment, a caller's rows read-only).
    registry.add(shell::modules::kCash, [](Session& session, QWidget* parent, const shell::ScreenRequest& request) {
        return std::unique_ptr<QDialog>(new Tfrm_kasa(session, TreasuryOpening::fromArguments(request.arguments), parent));
    });
    registry.add(shell::modules::kBank, [](Session& session, QWidget* parent, const shell::ScreenRequest& request) {
        return std::unique_ptr<QDialog>(new Tfrm_banka(session, TreasuryOpening::fromArguments(request.arguments), parent));
    });
}

} // namespace prg::treasury
