#include "app/AllScreens.h"

#include "accounts/screens/AccountScreens.h"
#include "documents/screens/CollectiveInvoiceScreen.h"
#include "documents/screens/Tfrm_fatura.h"
#include "documents/screens/Tfrm_fatura_ara.h"
#include "documents/screens/Tfrm_hizlisatis.h"
#include "stock/screens/StockScreens.h"
#include "treasury/screens/TreasuryScreens.h"

namespace prg {

// One line per subsystem that has screens: its registration function adds them.
void registerAllScreens()
{
    stock::registerStockScreens();
    accounts::registerAccountScreens();
    documents::registerDocumentScreens();
    documents::registerDocumentLookups();
    documents::registerCollectiveInvoiceScreen();
    quicksale::registerQuickSaleScreen();
    treasury::registerTreasuryScreens();
}

} // namespace prg
