#pragma once

#include "documents/DocumentCalc.h"
#include "documents/DocumentSettings.h"
#include "documents/DocumentTables.h"
#include "foundation/RowValues.h"
#include "foundation/db/Database.h"
#include "ledger/Entries.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// The steps that posting an invoice and posting a waybill share, each for the document's own
// tables (DocumentTables), inside the caller's unit of work.
namespace prg::documents {

// The document's header locked for the unit of work and read under the lock: the first statement
// of every command on a document, so that a second user working on the same document gets a lock
// conflict at once and what is read is what this unit will change. A refusal (`notFound`) when
// the company has no such document.
RowValues lockDocument(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables, qint64 key);

// The document's stored lines in the order they were entered.
std::vector<RowValues> readDocumentLines(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables,
                                         qint64 key);

// The header's columns as the screen shows them, over the stored header; the posting's own
// columns (the key, the company, the state and the link) are never taken from them.
void applyHeaderEdits(RowValues& header, const RowValues& edits, const DocumentTables& tables);

// The stock a debit-side line of document `key` may still take of each item: opening + receipts
// - issues from the movements themselves, plus what this document's own posting moved of it
// (posting again writes those rows anew). One request for any number of items.
std::map<QString, double> availableStock(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables,
                                         const QStringList& itemCodes, qint64 key);

// The line checks of a posting (checkInvoiceLine) for every line before anything is written;
// with `movesStock` on a debit-side document the stock a line takes counts against what the
// item may still give, less what the lines before it take.
void checkDocumentLines(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables,
                        const DocumentSettings& settings, const RowValues& header, const std::vector<RowValues>& lines,
                        qint64 key, bool movesStock);

// One stock movement per line: the document's number, date, account and type, the line's item,
// quantity, TL unit price and total, and the columns the document's movements copy.
std::vector<ledger::StockEntry> documentStockEntries(const DocumentTables& tables, const RowValues& header,
                                                     const std::vector<RowValues>& lines);

// The lines as the posting stores them: each computed again and given the header's number,
// date, account, type and key, an empty due date the header's waybill date, the user's stamp.
// Returns, for stored lines posted as they are (no draft), the columns that changed, with the
// key, for the lines that changed.
std::vector<RowValues> preparePostedLines(const DocumentTables& tables, const RowValues& header, std::vector<RowValues>& lines,
                                          qint64 key, const LineRules& rules, const QString& user, const QDate& today,
                                          bool draft);

// Writes the posted lines: a draft replaces the stored lines (stored ones keep their keys, new
// ones take keys reserved in one request, all of them in one batch); otherwise the changed
// columns of the changed lines in one batch.
void writePostedLines(db::UnitOfWork& uow, const QString& company, const DocumentTables& tables, qint64 key,
                      std::vector<RowValues>& lines, const std::vector<RowValues>& changed, bool draft);

// The header's due dates from its lines' own due dates (amount-weighted averages), whether or
// not stock rows are written: the sales due date unless typed by hand (on the debit side only
// with `salesDueDates`), the purchase due date on the credit side unless typed by hand and on
// the debit side with `purchaseDueDates`, and the days between them.
void applyAverageDueDates(RowValues& header, const std::vector<RowValues>& lines, bool debitSide, bool manualDueDate,
                          bool salesDueDates, bool purchaseDueDates, const QDate& today);

} // namespace prg::documents
