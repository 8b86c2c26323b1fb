#pragma once

// What the document screens take when another screen opens them (see ui/ScreenOpener.h).

#include "documents/InvoicePreset.h"

#include <QString>

namespace prg::documents {

// "fatura": the invoice screen.
struct OpenInvoice {
    static QString module() { return QStringLiteral("fatura"); }
    qint64 key = 0;           // the invoice to open on (KAYITNO)
    bool viewer = false;      // opened from a row the invoice wrote: no new invoice, change or cancel
    bool startNew = false;    // start a new invoice at once
    // With `key`: a new invoice another screen made ("coklu irsaliye faturalastirma") is
    // continued here, its entry taken over, to be saved or abandoned.
    bool continueNew = false;
    QString account;          // CARIKOD of the calling screen's account
    bool accountRows = false; // the account's invoices
    InvoicePreset preset;     // a preset kind, the account card's values and a stock code
};

// "irsaliye": the waybill screen.
struct OpenWaybill {
    static QString module() { return QStringLiteral("irsaliye"); }
    qint64 key = 0;      // the waybill to open on (KAYITNO)
    bool viewer = false; // opened from a row the waybill wrote
    bool startNew = false; // start a new waybill at once
    QString account;     // CARIKOD of the calling screen's account
    bool accountRows = false;
};

// "hizlisatis": the counter sale ("HIZLI SATIŞ"); the main menu's F12 and "Hızlı Menu" open it
// by name.
struct OpenQuickSale {
    static QString module() { return QStringLiteral("hizlisatis"); }
};

// "fatura arama": the invoice look-up "Fatura Arama", opened with ui::chooseWithLookup (the
// chosen invoice's KAYITNO and its row).
struct SearchInvoices {
    static QString module() { return QStringLiteral("fatura arama"); }
    QString field; // the field searched first (the invoice settings' document search field)
};

// "irsaliye arama": the waybill look-up "İrsaliye Arama", opened with ui::chooseWithLookup.
struct SearchWaybills {
    static QString module() { return QStringLiteral("irsaliye arama"); }
    QString field; // the field searched first (the waybill settings' document search field)
};

// "fatura rapor" and "irsaliye rapor": the invoice and waybill lists.
struct OpenInvoiceList {
    static QString module() { return QStringLiteral("fatura rapor"); }
    QString accountFrom; // CARIKOD range
    QString accountTo;
    QString order;     // "faturatarihi", ...
    bool list = false; // open on the list at once
};
struct OpenWaybillList {
    static QString module() { return QStringLiteral("irsaliye rapor"); }
    QString accountFrom;
    QString accountTo;
    QString order; // "irsaliyetarihi", ...
    bool list = false;
};

// "fatura hareket raporu": the invoice line reports.
struct OpenInvoiceLineReport {
    static QString module() { return QStringLiteral("fatura hareket raporu"); }
};

// "irsaliye hareket raporu": the waybill line reports.
struct OpenWaybillLineReport {
    static QString module() { return QStringLiteral("irsaliye hareket raporu"); }
};

// "coklu irsaliye faturalastirma": several waybills of one account into one invoice. With
// `invoiceKey` (the invoice screen's new invoice being entered) they go into that invoice;
// without it the screen makes a new invoice for them and opens it on the invoice screen.
struct OpenWaybillsToInvoice {
    static QString module() { return QStringLiteral("coklu irsaliye faturalastirma"); }
    qint64 invoiceKey = 0;
    QString account; // CARIKOD shown first when no invoice is given
};

// "aktarma": a document's transfer.
struct OpenDocumentTransfer {
    static QString module() { return QStringLiteral("aktarma"); }
    QString source; // "Fatura"
    qint64 key = 0; // the document's KAYITNO
};

} // namespace prg::documents
