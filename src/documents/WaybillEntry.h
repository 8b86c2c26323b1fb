#pragma once

#include "documents/DocumentSettings.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <utility>

// The waybill screen's header entry without widgets: a new waybill's defaults, the header edits
// of a new waybill, and the list the screen moves through.
namespace prg::documents {

// "Yeni": the new waybill's header stored under `key` (reserved by the entry that holds it):
// today's date, "YENİ İRSALİYE", the type of waybill parameter 5 ("SATIŞ İRSALİYESİ" when it
// names none of the four), the proposed number, EVRAKCINSI "IRSLY", FATURAOLUSTUR by parameter
// 4, KILIT "H", the VAT and discount rates of parameters 2 and 3, "Acık", amounts 0. Returns the
// header as stored.
RowValues startNewWaybill(db::UnitOfWork& uow, const SignInContext& context, const DocumentSettings& settings,
                          const QDate& today, qint64 key);

// A new waybill's changed header columns (with KAYITNO), stamped with the user and today. The
// company, the state and the link are never taken from the screen.
void storeWaybillHeaderChanges(db::UnitOfWork& uow, const SignInContext& context, RowValues changed, const QDate& today);

// The waybills the screen moves through: the company's; in busy mode (another user is entering
// a new waybill) only those this screen started. The statement without ordering and its values.
std::pair<QString, QVariantList> waybillListQuery(const QString& company, bool busyMode, const QList<qint64>& ownKeys);

} // namespace prg::documents
