#pragma once

#include "documents/DocumentSettings.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"
#include "reporting/ReportValues.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace prg::reporting {
class Report;
}

// What a printed document (an invoice, a waybill) hands to its template, without widgets:
// the document's lines as the report's rows, its header, account card, currency totals,
// notes, VAT summary and the seller as named data sets, and the values the screen fills by
// object name (amount in words, balance, VAT rates, the price mask). Everything is read in one
// unit of work with a fixed number of statements, however many lines the document has.
namespace prg::documents {

// Where a document kind keeps what it prints.
struct DocumentPrintKind {
    QString headerTable; // FATURA
    QString lineTable;   // FATURAHAREKETI
    QString lineLink;    // the line column holding the header's KAYITNO: FATURAKAYITNO
    QString totalsKind;  // TTUTARLARI.EVRAKCINSI of its currency totals: "FTR"
    QString notesKind;   // ACIKLAMALAR.EVRAKTURU of its notes: "Fatura"

    static const DocumentPrintKind& invoice();
    static const DocumentPrintKind& waybill();
};

// What the printout carries besides the document's rows, as the printing screen's parameters
// say.
struct DocumentPrintOptions {
    bool alwaysTlWords = false; // the amount in words always in "TL" (invoice parameter 36 "1")
    bool withBalance = false;   // "mbakiye": the account's balance (invoice parameter 25 "1")
    bool withVatRates = false;  // "Mkdvorani1".."3", "Mkdvtutari1".."3" ("Fatura Bas" with parameter 66 "E")
    QString priceFormat;        // the display mask of "Memo7" (invoice parameter 12); empty: the template's own
};

// One print command of a document screen: the template and what the printout carries.
struct PrintRequest {
    QString templateName; // "fatura2.frf", or the value of a parameter; empty: nothing is printed
    DocumentPrintOptions options;
};

// The invoice screen's four print commands.
enum class InvoicePrintCommand {
    Default,      // "Fatura Bas": the template of parameter 9; parameter 66 "E" adds the VAT rates
    DesignA5,     // "Dizayn 1  A5": "fatura3.frf"
    DesignA4,     // "Dizayn 2  A4": "fatura2.frf"
    SecondDesign  // "2.Fatura Dizaynı": "fatura4.frf"
};
// The request of a command from the invoice parameters: 36 "1" words in "TL", 25 "1" the
// balance, 12 the price mask, and for "Fatura Bas" 9 and 66.
PrintRequest invoicePrintRequest(InvoicePrintCommand command, const DocumentSettings& settings);

// The waybill screen's two print commands.
enum class WaybillPrintCommand {
    Default,     // " İrsaliye Bas ": the template of waybill parameter 9
    SecondPrint  // "2.İrsaliye Çıktısı": "irsaliye2.frf", with the balance when waybill parameter 25 is "1"
};
// The request of a command from the waybill parameters (10 the price mask).
PrintRequest waybillPrintRequest(WaybillPrintCommand command, const DocumentSettings& settings);

// Where a template named by a command or a parameter is read: a bare name or a relative path
// is taken inside the program folder (a backslash counting as "/"), an absolute path only when it
// lies there too. Nothing for a name that leads out of the program folder.
std::optional<QString> templatePathInFolder(const QString& programFolder, const QString& name);

// The names of the data sets a document template declares with <data name="..."/>.
namespace printdata {
inline const QString kDocument = QStringLiteral("belge");       // the header row (FATURA, IRSALIYE)
inline const QString kAccount = QStringLiteral("cari");         // the account's FIRMALAR row (none without one)
inline const QString kTotals = QStringLiteral("toplamlar");     // the TTUTARLARI rows, by KAYITNO
inline const QString kNotes = QStringLiteral("aciklamalar");    // the ACIKLAMALAR rows of the document, by KAYITNO
inline const QString kVat = QStringLiteral("kdv");              // KDVORANI, MATRAH, KDVTUTARI per rate (below)
inline const QString kSeller = QStringLiteral("sirket");        // SIRKETKODU, SIRKETUNVANI, SIRKETADRESI, VDAIRESI, VNO
} // namespace printdata

class DocumentPrint {
public:
    struct Rows {
        QStringList columns;
        std::vector<db::Row> rows;
    };

    // Reads document `key` of the signed-in company with everything its printout shows;
    // nothing when the company has no such document. A read-only unit of work is enough:
    // printing writes nothing.
    static std::optional<DocumentPrint> read(db::UnitOfWork& uow, const SignInContext& context, const DocumentPrintKind& kind,
                                             qint64 key, const DocumentPrintOptions& options);

    const db::Row& header() const { return m_header; }
    const Rows& lines() const { return m_lines; }
    // One of the printdata sets (an empty set for another name).
    const Rows& data(const QString& name) const;
    // The named values: "Memo24" and "Mtutaryazisi1".."4" (the grand total in words, when it
    // has one), "mbakiye" (with the balance: "Bakiye: " + the absolute balance + " " + the side
    // word, from the account's movements in the document's currency, when it has an account),
    // "Mkdvorani1".."3" and "Mkdvtutari1".."3" (with the VAT rates and an account: the first
    // three rates of the lines and their VAT, "#.00"; empty slots cleared), the mask of
    // "Memo7", and the seller's title in "SIRKETUNVANI".
    const reporting::ReportValues& values() const { return m_values; }
    const QString& amountInWords() const { return m_words; }

    // Gives `report` the lines as its rows, every data set its template declares, and the
    // named values.
    void fill(reporting::Report& report) const;

private:
    db::Row m_header;
    Rows m_lines;
    std::vector<std::pair<QString, Rows>> m_data;
    reporting::ReportValues m_values;
    QString m_words;
};

} // namespace prg::documents
