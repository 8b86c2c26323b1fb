/*
 * Holds free functions that an invoice screen or a counter-sale screen calls on the document it
 * shows. Each one first checks that the screen is editing a document with a positive key.
 * askTargetTotal and askGroupDiscount ask the user before changing the header or lines.
 * editDocumentLines branches on whether the document is a draft held in memory or has stored
 * lines, which it changes in one unit of work.
 */
#include "documents/screens/DocumentCommands.h"

#include "documents/DocumentCalc.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/screens/DocumentPrintCommands.h"
#include "foundation/Numbers.h"
#include "ui/DocumentScreen.h"
#include "ui/LineGrid.h"

namespace prg::documents {

void askTargetTotal(ui::DocumentScreen& screen)
{
    if (!screen.isEditing() || screen.currentKey() <= 0)
        return;
    const std::optional<QString> typed =
        screen.messages().prompt(QStringLiteral("İstenen Tutarı Giriniz"), QStringLiteral("TUTAR"), QStringLiteral("0"));
    if (!typed)
        return;
    const std::optional<double> target = parseNumber(*typed);
    // The checks short-circuit, so the line being typed is stored only for a readable, non-zero
    // amount. That store must succeed so documentLines includes it.
    if (!target || *target == 0 || !screen.storeCurrentLine())
        return;
    RowValues header = screen.headerValues();
    applyTargetTotal(header, screen.documentLines(), *target);
    // Only ISKONTO1 is copied back from the computed header copy; the totals are then computed
    // again from it.
    screen.setHeaderValue(QStringLiteral("ISKONTO1"), header.value(QStringLiteral("ISKONTO1")));
    screen.recomputeTotals();
}

void chooseInvoiceReport(ui::DocumentScreen& screen)
{
    if (screen.currentKey() <= 0)
        return;
    chooseDocumentReport(&screen, screen.session(),
                         QStringLiteral("select * from FATURAHAREKETI where FATURAKAYITNO = ? and SIRKETKODU = ? order by KAYITNO"),
                         {screen.currentKey(), screen.context().companyCode});
}

bool editDocumentLines(ui::DocumentScreen& screen, const LineEdit& change, const DocumentSettings& settings, const QDate& today,
                       bool vatOnGross)
{
    if (!screen.isEditing() || screen.currentKey() <= 0 || !screen.storeCurrentLine())
        return false;
    // A draft's lines are changed in memory with a copy of the line rules carrying today and
    // vatOnGross, leaving settings.lineRules untouched.
    if (screen.isDraft()) {
        std::vector<RowValues> lines = screen.documentLines();
        LineRules rules = settings.lineRules;
        rules.today = today;
        rules.vatOnGrossWhenFullyDiscounted = vatOnGross;
        editLines(lines, change, rules);
        screen.setDraftLines(std::move(lines));
        return true;
    }
    // The header is stored first if it changed, so the line edit and the recomputed totals read
    // the current header. True is returned only when the command finishes Done.
    return screen.runCommand([&](db::UnitOfWork& uow) {
        screen.storeHeaderIfChanged(uow);
        editInvoiceLines(uow, screen.context(), screen.currentKey(), change, settings, today, vatOnGross);
        screen.reloadLines(uow);
        screen.showTotals(recomputeInvoiceTotals(uow, screen.context().companyCode, screen.currentKey()).header);
    }) == CommandResult::Done;
}

void askGroupDiscount(ui::DocumentScreen& screen, const DocumentSettings& settings, const QDate& today, bool vatOnGross)
{
    ui::LineGrid* grid = screen.lineGrid();
    const int row = grid->currentRow();
    if (!screen.isEditing() || screen.currentKey() <= 0 || row < 0)
        return;
    // The open cell editor is committed first, so a discount rate just typed is the one applied.
    grid->commitEditor();
    const RowValues line = grid->line(row);
    const QString group = line.text(QStringLiteral("GRUPKODU"));
    // The current line's first discount rate is applied to every line with the same GRUPKODU.
    const double rate = line.number(QStringLiteral("ISKONTOORANI"));
    if (!screen.messages().ask(group + QStringLiteral(" Grubuna Ait Tüm Kayıtlarının İskonto Oranlarını Değiştirmek İstiyor musunuz ? ")))
        return;
    editDocumentLines(screen, groupDiscount(group, rate), settings, today, vatOnGross);
}

} // namespace prg::documents
