#include "accounts/screens/OtherScreens.h"

#include "admin/screens/Open.h"
#include "documents/screens/Open.h"
#include "treasury/screens/Open.h"

namespace prg::accounts {
namespace {

// `make` with the typed request of `module`, among the document and treasury screens.
template <class Make>
ui::ScreenRequest byModule(const QString& module, Make make)
{
    if (module == documents::OpenInvoice::module())
        return make(documents::OpenInvoice{});
    if (module == documents::OpenWaybill::module())
        return make(documents::OpenWaybill{});
    if (module == treasury::OpenCash::module())
        return make(treasury::OpenCash{});
    if (module == treasury::OpenBank::module())
        return make(treasury::OpenBank{});
    if (module == treasury::OpenCheque::module())
        return make(treasury::OpenCheque{});
    if (module == treasury::OpenPromissoryNote::module())
        return make(treasury::OpenPromissoryNote{});
    return {module, {}};
}

} // namespace

ui::ScreenRequest accountRowsRequest(const QString& module, const QString& account)
{
    return byModule(module, [&](auto request) {
        request.account = account;
        request.accountRows = true;
        return ui::toScreenRequest(request);
    });
}

ui::ScreenRequest dueRowsRequest(const QString& module, const QString& account)
{
    if (module == admin::OpenNotes::module())
        return ui::toScreenRequest(admin::OpenNotes{.account = account, .dueOnly = true});
    if (module == treasury::OpenCheque::module())
        return ui::toScreenRequest(treasury::OpenCheque{.account = account, .dueOnly = true});
    if (module == treasury::OpenPromissoryNote::module())
        return ui::toScreenRequest(treasury::OpenPromissoryNote{.account = account, .dueOnly = true});
    return {module, {}};
}

ui::ScreenRequest sourceRequest(const SourceScreen& source)
{
    return byModule(source.module, [&](auto request) {
        request.key = source.key;
        request.viewer = true;
        request.account = source.account;
        return ui::toScreenRequest(request);
    });
}

} // namespace prg::accounts
