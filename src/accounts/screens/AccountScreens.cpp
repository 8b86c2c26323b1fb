#include "accounts/screens/AccountScreens.h"

#include "accounts/screens/Tfrm_cari_hareket.h"
#include "accounts/screens/Tfrm_firma_girisi.h"
#include "ui/ScreenOpener.h"

namespace prg::accounts {

void registerAccountScreens()
{
    ui::ScreenOpener& registry = ui::ScreenOpener::instance();
    registry.add(QStringLiteral("cari"), [](Session& session, QWidget* parent, const ui::ScreenRequest& request) {
        Tfrm_firma_girisi::Options options;
        options.accountCode = request.arguments.value(QStringLiteral("account")).toString();
        options.pickMode = request.arguments.value(QStringLiteral("pick")).toBool();
        return std::unique_ptr<QDialog>(new Tfrm_firma_girisi(session, parent, options));
    });
    registry.add(QStringLiteral("cari hareket"), [](Session& session, QWidget* parent, const ui::ScreenRequest& request) {
        const QString code = request.arguments.value(QStringLiteral("account")).toString();
        const std::optional<AccountChoice> card = accountByCode(session, code);
        return std::unique_ptr<QDialog>(new Tfrm_cari_hareket(session, card ? card->code : QString(), card ? card->title : QString(), parent));
    });
}

} // namespace prg::accounts
