/*
 * Registers one factory per treasury request with the shared screen opener. Cash and bank requests
 * open the Tfrm_kasa and Tfrm_banka screens, each in the mode TreasuryOpening::of reads from the
 * request, and the bank account pick request is answered by pickBankAccount.
 */
#include "treasury/screens/TreasuryScreens.h"

#include "treasury/screens/BankAccountSearch.h"
#include "treasury/screens/Open.h"
#include "treasury/screens/Tfrm_banka.h"
#include "treasury/screens/Tfrm_kasa.h"
#include "ui/ScreenOpener.h"

#include <memory>

namespace prg::treasury {

void registerTreasuryScreens()
{
    ui::ScreenOpener& opener = ui::ScreenOpener::instance();
    // The request decides the mode: see TreasuryOpening (quick collection / payment, a caller's
    // rows read-only).
    opener.add<OpenCash>([](Session& session, QWidget* parent, const OpenCash& request) {
        // The screen is handed to the opener as a unique_ptr, with the caller's widget as its
        // parent.
        return std::make_unique<Tfrm_kasa>(session, TreasuryOpening::of(request), parent);
    });
    opener.add<OpenBank>([](Session& session, QWidget* parent, const OpenBank& request) {
        return std::make_unique<Tfrm_banka>(session, TreasuryOpening::of(request), parent);
    });
    opener.addPicker<PickBankAccount>(
        [](Session& session, QWidget* parent, const PickBankAccount&) { return pickBankAccount(session, parent); });
}

} // namespace prg::treasury
