#include "treasury/screens/TreasuryScreens.h"

#include "treasury/screens/BankAccountSearch.h"
#include "treasury/screens/Open.h"
#include "ui/ScreenOpener.h"

namespace prg::treasury {

void registerTreasuryScreens()
{
    ui::ScreenOpener::instance().addPicker<PickBankAccount>(
        [](Session& session, QWidget* parent, const PickBankAccount&) { return pickBankAccount(session, parent); });
}

} // namespace prg::treasury
