/*
 * Shows a lookup dialog over the company's BANKALAR rows. The constructor fills a
 * LookupDialog::Setup and configure() applies it. choice() turns the chosen row into a
 * BankAccountChoice, and pickBankAccount runs the dialog and returns that choice unless the dialog
 * reports "-1".
 */
#include "treasury/screens/BankAccountSearch.h"

namespace prg::treasury {

BankAccountSearch::BankAccountSearch(Session& session, QWidget* parent)
    : LookupDialog(session, kCaption, parent)
{
    setObjectName(QStringLiteral("BankAccountSearch"));
    Setup setup;
    setup.table = QStringLiteral("BANKALAR");
    setup.sql = QStringLiteral("select * from BANKALAR where SIRKETKODU = ?");
    // This is the only parameter and fills the single question mark in `sql`, so only the
    // signed-in company's accounts are listed.
    setup.params = {session.companyCode()};
    setup.searchColumn = QStringLiteral("BANKAADI");
    setup.orderBy = QStringLiteral("KAYITNO");
    setup.resultColumn = QStringLiteral("BANKAADI");
    setup.columns = {ui::GridColumn::text(QStringLiteral("BANKAKODU"), QStringLiteral("Banka Kodu")),
                     ui::GridColumn::text(QStringLiteral("BANKAADI"), QStringLiteral("Banka Adı")),
                     ui::GridColumn::text(QStringLiteral("SUBEADI"), QStringLiteral("Şube")),
                     ui::GridColumn::text(QStringLiteral("HESAPNO"), QStringLiteral("Hesap No")),
                     ui::GridColumn::text(QStringLiteral("HESAPTURU"), QStringLiteral("Hesap Türü"))};
    configure(std::move(setup));
}

std::optional<BankAccountChoice> BankAccountSearch::choice() const
{
    const std::optional<db::Row> row = chosenRow();
    if (!row)
        return std::nullopt;
    // Each value is trimmed, so padding in the stored text does not reach the form fields that
    // receive it.
    return BankAccountChoice{row->text(u"BANKAKODU").trimmed(), row->text(u"BANKAADI").trimmed(), row->text(u"HESAPTURU").trimmed()};
}

std::optional<BankAccountChoice> pickBankAccount(Session& session, QWidget* parent)
{
    BankAccountSearch search(session, parent);
    // "-1" is the dialog's cancel result. Any other result means a row was chosen, and that row is
    // read through choice().
    if (search.choose() == QLatin1String("-1"))
        return std::nullopt;
    return search.choice();
}

} // namespace prg::treasury
