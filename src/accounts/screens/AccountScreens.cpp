#include "accounts/screens/AccountScreens.h"

#include "accounts/screens/Open.h"
#include "accounts/screens/Tfrm_cari_detay.h"
#include "accounts/screens/Tfrm_cari_hareket.h"
#include "accounts/screens/Tfrm_firma_girisi.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "ui/ScreenOpener.h"

namespace prg::accounts {

void registerAccountScreens()
{
    ui::ScreenOpener& opener = ui::ScreenOpener::instance();
    opener.add<OpenAccountCard>([](Session& session, QWidget* parent, const OpenAccountCard& request) {
        return std::make_unique<Tfrm_firma_girisi>(session, parent, Tfrm_firma_girisi::Options{request.account, request.pick});
    });
    opener.add<OpenAccountMovements>([](Session& session, QWidget* parent, const OpenAccountMovements& request) {
        const std::optional<AccountChoice> card = accountByCode(session, request.account);
        return std::make_unique<Tfrm_cari_hareket>(session, card ? card->code : QString(), card ? card->title : QString(), parent);
    });
    opener.add<ShowAccountMovements>([](Session& session, QWidget* parent, const ShowAccountMovements& request) {
        return std::make_unique<Tfrm_cari_detay>(session, request.account, request.title, parent);
    });
    opener.addPicker<PickAccount>([](Session& session, QWidget* parent, const PickAccount& request) {
        return pickAccount(session, parent, request.caption.isEmpty() ? Tfrm_firmaadi_ara::kCaption : request.caption, request.preset);
    });
}

} // namespace prg::accounts
