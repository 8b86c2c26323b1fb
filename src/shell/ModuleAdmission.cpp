#include "shell/ModuleAdmission.h"

#include "foundation/NewDocumentBusyGuard.h"
#include "foundation/Refusal.h"
#include "foundation/ScreenEntryCheck.h"
#include "foundation/SqlValue.h"

namespace prg::shell {
namespace {

const QString kYes = QStringLiteral("E");
const QString kNo = QStringLiteral("H");

} // namespace

const QStringList& ModuleAdmission::mainQuickMenu()
{
    using namespace modules;
    static const QStringList items = {kInvoice,       kWaybill,       kAccount,     kStock,          kCheque,
                                      kPromissoryNote, kCash,          kBank,        kInvoiceReport,  kAccountReport,
                                      kStockReport,   kWaybillReport, kClose};
    return items;
}

const QStringList& ModuleAdmission::quickMenuScreens()
{
    using namespace modules;
    static const QStringList items = {kWaybill,        kInvoice, kStock, kAccount,       kAccountMovement, kCash,
                                      kCheque,         kPromissoryNote,  kBank,          kInvoiceReport,   kAccountReport,
                                      kStockReport,    kWaybillReport};
    return items;
}

void ModuleAdmission::admitMenuItem(db::Database& db, SignInContext& context, const QString& module)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    ScreenEntryCheck::require(uow, context, module);
    if (module == modules::kInvoice) {
        const bool busy = NewDocumentBusyGuard::check(uow, context.companyCode, NewDocumentBusyGuard::Kind::Invoice).busy;
        context.newInvoiceBusy = busy ? kYes : kNo;
    } else if (module == modules::kWaybill) {
        const bool busy = NewDocumentBusyGuard::check(uow, context.companyCode, NewDocumentBusyGuard::Kind::Waybill).busy;
        context.newWaybillBusy = busy ? kYes : kNo;
    }
    uow.commit();
}

ModuleAdmission::QuickChoice ModuleAdmission::quickMenu(db::Database& db, SignInContext& context, const QString& choice)
{
    if (choice == modules::kClose)
        return QuickChoice::EndProgram;
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    ScreenEntryCheck::require(uow, context, choice);
    const bool invoice = choice == modules::kInvoice;
    if (invoice || choice == modules::kWaybill) {
        const auto kind = invoice ? NewDocumentBusyGuard::Kind::Invoice : NewDocumentBusyGuard::Kind::Waybill;
        if (NewDocumentBusyGuard::check(uow, context.companyCode, kind).busy)
            throw Refusal(NewDocumentBusyGuard::refusalText(kind));
        (invoice ? context.newInvoiceBusy : context.newWaybillBusy) = kNo;
    }
    uow.commit();
    return quickMenuScreens().contains(choice) ? QuickChoice::Open : QuickChoice::Nothing;
}

bool ModuleAdmission::reminderItemAllowed(db::Database& db, const SignInContext& context)
{
    return ScreenEntryCheck::allowed(db, context, modules::kReminder, ScreenEntryCheck::EmptyMeans::Granted);
}

bool ModuleAdmission::reminderTimerAllowed(db::Database& db, const SignInContext& context)
{
    db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
    const std::optional<db::Row> row = uow.first(
        QStringLiteral("select first 1 FORMGIRISI from KULLANICILAR where KULLANICI_KODU = ? and MODULADI = ? "
                       "and SIRKETKODU = ? order by KAYITNO"),
        {sqlQuote(context.userCode), sqlQuote(modules::kReminder), sqlQuote(context.companyCode)});
    uow.commit();
    return !row || row->text(u"FORMGIRISI") != kNo;
}

} // namespace prg::shell
