#include "stock/screens/StockScreens.h"

#include "stock/screens/Open.h"
#include "stock/screens/Tfrm_like_arama.h"
#include "stock/screens/Tfrm_stok_girisi.h"
#include "stock/screens/Tfrm_stokadi_arama.h"
#include "stock/screens/Tfrm_stokdetayi.h"
#include "stock/screens/Tfrm_stokhareketi2_arama.h"
#include "stock/screens/Tfrm_stokhareketi_arama.h"
#include "stock/screens/Tfrm_stokkodu_arama.h"
#include "ui/ScreenOpener.h"

namespace prg::stock {

void registerStockScreens()
{
    ui::ScreenOpener& opener = ui::ScreenOpener::instance();
    opener.add<OpenStockCard>([](Session& session, QWidget* parent, const OpenStockCard& request) {
        return std::make_unique<Tfrm_stok_girisi>(session, parent, request.item);
    });
    opener.add<OpenStockDetail>([](Session& session, QWidget* parent, const OpenStockDetail& request) {
        Tfrm_stokdetayi::Options o;
        o.filter = request.filter;
        o.document = request.document;
        o.account = request.account;
        return std::make_unique<Tfrm_stokdetayi>(session, std::move(o), parent);
    });
    opener.addPicker<SearchItem>([](Session& session, QWidget* parent, const SearchItem& request) {
        StockItemSearch::Options o;
        o.document = request.document;
        o.searchColumn = request.searchColumn;
        o.contains = request.contains;
        o.priceFormat = request.priceFormat;
        std::unique_ptr<StockItemSearch> dialog;
        if (request.byName)
            dialog = std::make_unique<Tfrm_stokadi_arama>(session, std::move(o), parent);
        else
            dialog = std::make_unique<Tfrm_stokkodu_arama>(session, std::move(o), parent);
        return dialog->choose();
    });
    opener.addPicker<SearchItemInDetail>([](Session& session, QWidget* parent, const SearchItemInDetail& request) {
        if (!request.document)
            return false;
        // One per calling screen, kept as its child, so that it shows its last list again.
        auto* search = parent ? parent->findChild<Tfrm_like_arama*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        std::unique_ptr<Tfrm_like_arama> ownSearch;
        if (!search) {
            if (parent) {
                search = new Tfrm_like_arama(session, parent);
            } else {
                ownSearch = std::make_unique<Tfrm_like_arama>(session);
                search = ownSearch.get();
            }
        }
        return search->open(*request.document);
    });
    opener.addPicker<FindDocumentByMovement>([](Session& session, QWidget* parent, const FindDocumentByMovement&) {
        Tfrm_stokhareketi2_arama search(session, parent);
        if (search.choose() == QLatin1String("-1"))
            return std::optional<db::Row>();
        return search.chosenRow();
    });
    opener.addPicker<FindAccountByMovement>([](Session& session, QWidget* parent, const FindAccountByMovement&) {
        Tfrm_stokhareketi_arama search(session, parent);
        return search.choose();
    });
}

} // namespace prg::stock
