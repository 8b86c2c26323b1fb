/*
 * Supports the waybill screen's header work against the database. startNewWaybill inserts a fully
 * defaulted header under a key the caller reserved. storeWaybillHeaderChanges then writes the
 * user's edits to that row, and waybillListQuery builds the statement the screen uses to move
 * between waybills. Every write runs in the caller's unit of work.
 */
#include "documents/WaybillEntry.h"

#include "documents/InvoiceEntry.h"
#include "documents/WaybillSave.h"
#include "documents/WaybillTypes.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"

namespace prg::documents {

namespace {

const QString kWaybillTable = QStringLiteral("IRSALIYE");

} // namespace

RowValues startNewWaybill(db::UnitOfWork& uow, const SignInContext& context, const DocumentSettings& settings,
                          const QDate& today, qint64 key)
{
    // These amount columns are handed to NewRowStamp::apply together with the table and the
    // sign-in context, which stamps the new row.
    const QStringList amounts{QStringLiteral("ISKONTO1"),      QStringLiteral("ISKONTO2"),    QStringLiteral("ISKONTOTUTARI"),
                              QStringLiteral("MALZEMETUTARI"), QStringLiteral("GENELTOPLAM"), QStringLiteral("DOVIZLITURAR"),
                              QStringLiteral("KDVTUTARI")};
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), key);
    NewRowStamp::apply(h, kWaybillTable, context, amounts);
    h.set(QStringLiteral("DEGISTIRMETARIHI"), today.startOfDay());
    h.set(QStringLiteral("IRSALIYETARIHI"), today.startOfDay());
    h.set(QStringLiteral("IRSALIYEDURUMU"), kNewWaybill);
    h.set(QStringLiteral("EVRAKCINSI"), kWaybillLink);
    h.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    h.set(QStringLiteral("ACIKKAPALI"), kOnAccount);
    // A type the four waybill types do not know would be refused at saving: the sales waybill
    // stands in for it.
    const QString type = waybillTypes().contains(settings.defaultType) ? settings.defaultType : kSalesWaybill;
    h.set(QStringLiteral("IRSALIYETURU"), type);
    h.set(QStringLiteral("FATURAOLUSTUR"), settings.invoiceByDefault ? QStringLiteral("E") : QStringLiteral("H"));
    h.set(QStringLiteral("KDVORANI"), settings.defaultVatRate);
    h.set(QStringLiteral("ISKONTOORANI"), settings.defaultDiscountRate);
    h.set(QStringLiteral("IRSALIYEO"), proposeWaybillNumber(uow, context.companyCode, type, settings.numberOffset));
    // Texts are fitted to the IRSALIYE column sizes just before the insert.
    h.fitTexts(kWaybillTable);
    insertRow(uow, kWaybillTable, h);
    return h;
}

void storeWaybillHeaderChanges(db::UnitOfWork& uow, const SignInContext& context, RowValues changed, const QDate& today)
{
    const QVariant key = changed.value(QStringLiteral("KAYITNO"));
    // Only whether the row exists in this company matters here; the state's value is not checked.
    const QVariant state = uow.scalar(QStringLiteral("select IRSALIYEDURUMU from IRSALIYE where KAYITNO = ? and SIRKETKODU = ?"),
                                      {key, sqlQuote(context.companyCode)});
    if (state.isNull())
        throw Refusal(QStringLiteral("İrsaliye bulunamadı."));
    // These columns are dropped from the edits so that the company, the state and the document
    // link stay as stored. `changed` is a copy, so the caller's values are untouched.
    for (const char* c : {"SIRKETKODU", "IRSALIYEDURUMU", "EVRAKCINSI", "EVRAKKAYITNO"})
        changed.remove(QString::fromLatin1(c));
    changed.set(QStringLiteral("KULLANICI"), context.userName);
    changed.set(QStringLiteral("DEGISTIRMETARIHI"), today.startOfDay());
    changed.fitTexts(kWaybillTable);
    updateRow(uow, kWaybillTable, changed);
}

std::pair<QString, QVariantList> waybillListQuery(const QString& company, bool busyMode, const QList<qint64>& ownKeys)
{
    // The invoice list filter is reused for waybills; documentListWhere builds the condition and
    // its values, and only the table name differs.
    InvoiceListFilter f;
    f.company = company;
    f.busyMode = busyMode;
    f.ownKeys = ownKeys;
    const auto [where, params] = documentListWhere(f);
    return {QStringLiteral("select * from IRSALIYE") + where, params};
}

} // namespace prg::documents
