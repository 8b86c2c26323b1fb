#pragma once

#include "foundation/DesktopOpener.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <span>
#include <vector>

namespace prg {

// Every pick list of the program, in the order screens load them (the order of the table of
// pick-list files). A list offers the usual values of a free-text field; the field still
// accepts any text.
enum class PickList {
    // Invoice ("fatura")
    InvoicePaymentKind,    // ODEMESEKLI.txt  -> FATURA.ODEMESEKLI
    InvoiceRepresentative, // ILGILI.txt      -> FATURA.SATISTEMSILCISI
    InvoiceTaxOffice,      // VDAIRELERI.txt  -> FATURA.VDAIRESI
    InvoiceSpecialCode,    // FOZELKOD.txt    -> FATURA.OZELKOD
    InvoiceExplanation,    // FACIKLAMA.txt   -> FATURA.ACIKLAMA
    InvoiceGroupCode,      // FGRPKODU.txt    -> FATURA.FOZELGRUBU
    // Account card ("cari")
    AccountRecordKind,     // KAYITTURU.txt
    AccountContact,        // ILGILI.txt
    AccountTaxOffice,      // VDAIRELERI.txt
    AccountSpecialCode1,   // COZELKOD1.txt
    AccountSpecialCode2,   // COZELKOD2.txt
    AccountSpecialCode3,   // COZELKOD3.txt
    // Stock card ("stok")
    StockBrand,            // MARKA.txt
    StockProducer,         // URETICI.txt
    StockGroupCode,        // GRUPKODU.txt
    StockStoragePlace,     // DEPOYERI.txt
    StockUnit,             // BIRIM.txt
    StockCurrency,         // PARABIRIMI.txt
    StockSpecialCode1,     // SOZELKOD1.txt
    StockSpecialCode2,     // SOZELKOD2.txt
    // Cash box ("kasa")
    CashExplanation,       // KASA1.txt
    CashSpecialCode,       // KASA2.txt
    // Bank movements ("banka")
    BankExplanation,       // BANKA1.txt
    BankSpecialCode,       // BANKA2.txt
    // Cheques ("cek")
    ChequeBank,            // BANKALAR.txt
    ChequeBranch,          // SUBELER.txt
    ChequeExplanation,     // CEK1.txt
    ChequeSpecialCode,     // CEK2.txt
    ChequePreviousState,   // CEK3.txt
    // Promissory notes ("senet")
    NoteExplanation,       // SENET1.txt
    NoteSpecialCode,       // SENET2.txt
    NotePreviousState,     // SENET3.txt
};

struct PickListDef {
    PickList id;
    QString fileName;    // "DEPOYERI.txt", in the program folder, exactly this case
    QString screen;      // the screen's module name: "fatura", "cari", "stok", ...
    QString column;      // the field it serves
    QString editMenu;    // the screen's submenu that holds the edit command ("Çoktan Secmeli Düzenle")
    QString editCaption; // the edit command's caption ("Depolama Yeri"); empty: no edit command
    QStringList builtIn; // the entries when the file does not exist
};

class PickLists {
public:
    static std::span<const PickListDef> all();
    static const PickListDef& definition(PickList id);
    // The lists of one screen (by its module name), in loading order.
    static std::vector<PickList> ofScreen(const QString& screen);

    struct Loaded {
        QStringList entries;
        bool fromFile = false;
        QString error; // not empty when the file exists but could not be read
    };

    // Load: the file replaces the built-in list completely when it exists; a file that exists
    // but cannot be read gives the built-in list and the error text.
    static Loaded load(const QString& folder, PickList id);
    static Loaded loadFile(const QString& path, const QStringList& builtIn);
    // A file's bytes as entries: UTF-8 (with or without BOM) when the bytes are UTF-8,
    // otherwise Windows-1254; one entry per line (LF or CRLF), an empty line is an empty entry,
    // a final line break adds none.
    static QStringList decodeLines(const QByteArray& bytes);

    static QString path(const QString& folder, PickList id);
    // Edit: opens the list's file with the desktop's default application (nothing waits,
    // nothing is reloaded). Returns false when the desktop could not open it.
    static bool edit(const QString& folder, PickList id, DesktopOpener& opener = DesktopOpener::instance());
};

// The lists of one screen, loaded once when the screen is created, in the table's order.
class ScreenPickLists {
public:
    ScreenPickLists() = default;
    ScreenPickLists(const QString& folder, std::vector<PickList> ids);

    QStringList entries(PickList id) const;
    bool contains(PickList id) const { return m_lists.count(id) != 0; }
    // Read errors of files that exist but could not be read, in loading order.
    const QStringList& errors() const { return m_errors; }
    const std::vector<PickList>& ids() const { return m_ids; }

private:
    std::vector<PickList> m_ids;
    std::map<PickList, QStringList> m_lists;
    QStringList m_errors;
};

} // namespace prg
