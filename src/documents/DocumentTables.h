#pragma once

#include "foundation/RowValues.h"
#include "ledger/Links.h"

#include <QString>
#include <QStringList>

namespace prg::documents {

// Where a kind of document with lines (an invoice, a waybill) keeps itself: its two tables, the
// columns that play the same part under different names, its states and the kind of its links.
// The rules both kinds share (line checks, the stock a line may take, stock entries, storing the
// posted lines, due dates) read these instead of a table name of their own.
struct DocumentTables {
    ledger::Source source = ledger::Source::Invoice; // the source of its derived rows
    QString header;          // "FATURA" / "IRSALIYE"
    QString lines;           // "FATURAHAREKETI" / "IRSALIYEHAREKETI"
    QString lineGenerator;   // "AUTOINCFATURAHAREKETI" / "AUTOINCIRSALIYEHAREKETI"
    QString lineLink;        // a line's header key: "FATURAKAYITNO" / "IRSALIYEKAYITNO"
    QString number;          // the header's number: "FATURANO" / "IRSALIYEO"
    QString lineNumber;      // the same on a line: "FATURANO" / "IRSALIYENO"
    QString date;            // header and lines: "FATURATARIHI" / "IRSALIYETARIHI"
    QString type;            // header and lines: "FATURATURU" / "IRSALIYETURU"
    QString state;           // "FATURADURUMU" / "IRSALIYEDURUMU"
    QString newState;        // "YENİ FATURA" / "YENİ İRSALİYE"
    QString postedState;     // "ESKİ FATURA" / "ESKİ İRSALİYE"
    // EVRAKCINSI of the documents entered on their own screen ("FTR" / "IRSLY"); a document
    // written by another one carries that one's kind and is changed only through it.
    QString linkKind;
    QString notFound;        // "Fatura bulunamadı." / "İrsaliye bulunamadı."
    // The line columns a stock movement of the document copies (a waybill's movement carries no
    // warehouse and no special multipliers).
    QStringList stockColumns;

    // A line takes its header's number, date, account, type and key, by the names each table
    // uses.
    void copyHeaderToLine(const RowValues& header, RowValues& line, qint64 key) const;
};

const DocumentTables& invoiceTables();
const DocumentTables& waybillTables();

} // namespace prg::documents
