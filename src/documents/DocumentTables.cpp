/*
 * Builds two DocumentTables descriptions, one for invoices and one for waybills, each once on
 * first use. It also copies a header's shared columns onto a line, using the column names a
 * description gives. The two descriptions differ in table and column names, states, link kind and
 * stock columns; the waybill's stock list leaves out the warehouse and the special multipliers
 * that the invoice's list carries.
 */
#include "documents/DocumentTables.h"

namespace prg::documents {

namespace {

// Turns a list of Latin-1 literals into a QStringList, keeping their order.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace

void DocumentTables::copyHeaderToLine(const RowValues& header, RowValues& line, qint64 key) const
{
    // The header's number column feeds the line's number column, which for a waybill has a
    // different name (IRSALIYEO to IRSALIYENO); CARIKOD is written by its literal name for both
    // kinds.
    line.set(lineNumber, header.value(number));
    line.set(date, header.value(date));
    line.set(QStringLiteral("CARIKOD"), header.value(QStringLiteral("CARIKOD")));
    line.set(type, header.value(type));
    line.set(lineLink, key);
}

const DocumentTables& invoiceTables()
{
    // Initialised once, on the first call; every caller gets a reference to the same object.
    static const DocumentTables t = [] {
        DocumentTables d;
        d.source = ledger::Source::Invoice;
        d.header = QStringLiteral("FATURA");
        d.lines = QStringLiteral("FATURAHAREKETI");
        d.lineGenerator = QStringLiteral("AUTOINCFATURAHAREKETI");
        d.lineLink = QStringLiteral("FATURAKAYITNO");
        d.number = QStringLiteral("FATURANO");
        d.lineNumber = QStringLiteral("FATURANO");
        d.date = QStringLiteral("FATURATARIHI");
        d.type = QStringLiteral("FATURATURU");
        d.state = QStringLiteral("FATURADURUMU");
        d.newState = QStringLiteral("YENİ FATURA");
        d.postedState = QStringLiteral("ESKİ FATURA");
        d.linkKind = QStringLiteral("FTR");
        d.notFound = QStringLiteral("Fatura bulunamadı.");
        // The stock columns a movement copies from an invoice line, including the warehouse, the
        // three special multipliers and their total.
        d.stockColumns = names({"ISKONTOORANI", "ISKONTOTUTARI", "KDVORANI", "KDVTUTARI", "TUTAR", "DOVIZKURU", "MIKTAR2",
                                "IKINCIBIRIM", "BIRIMCARPANI", "PARABIRIMI", "GRUPKODU", "URETICI", "OZELALAN", "DEPOKODU",
                                "OZELCARPAN1", "OZELCARPAN2", "OZELCARPAN3", "OZELTOPLAM"});
        return d;
    }();
    return t;
}

const DocumentTables& waybillTables()
{
    static const DocumentTables t = [] {
        DocumentTables d;
        d.source = ledger::Source::Waybill;
        d.header = QStringLiteral("IRSALIYE");
        d.lines = QStringLiteral("IRSALIYEHAREKETI");
        d.lineGenerator = QStringLiteral("AUTOINCIRSALIYEHAREKETI");
        d.lineLink = QStringLiteral("IRSALIYEKAYITNO");
        d.number = QStringLiteral("IRSALIYEO");
        d.lineNumber = QStringLiteral("IRSALIYENO");
        d.date = QStringLiteral("IRSALIYETARIHI");
        d.type = QStringLiteral("IRSALIYETURU");
        d.state = QStringLiteral("IRSALIYEDURUMU");
        d.newState = QStringLiteral("YENİ İRSALİYE");
        d.postedState = QStringLiteral("ESKİ İRSALİYE");
        d.linkKind = QStringLiteral("IRSLY");
        d.notFound = QStringLiteral("İrsaliye bulunamadı.");
        // The same first thirteen columns as the invoice's list, without DEPOKODU, OZELCARPAN1 to
        // 3 and OZELTOPLAM.
        d.stockColumns = names({"ISKONTOORANI", "ISKONTOTUTARI", "KDVORANI", "KDVTUTARI", "TUTAR", "DOVIZKURU", "MIKTAR2",
                                "IKINCIBIRIM", "BIRIMCARPANI", "PARABIRIMI", "GRUPKODU", "URETICI", "OZELALAN"});
        return d;
    }();
    return t;
}

} // namespace prg::documents
