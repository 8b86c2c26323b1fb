#pragma once

#include "foundation/db/Row.h"

#include <QString>

#include <optional>

namespace prg::documents {

// The kind of invoice the account card asks for with "Yeni Fatura".
enum class PresetKind { None, Sales, Purchase, Expense };

// What the opening screen hands over to a new invoice: a preset kind (the screen starts a new
// invoice at once, locks the type, and closes when that invoice is abandoned), the account
// card's values, and a stock code the stock card hands over (the first line of the new invoice).
struct InvoicePreset {
    PresetKind kind = PresetKind::None;
    QString account;          // CARIKOD
    QString title;            // CARIUNVAN
    QString address;          // CARIADRES
    QString taxOffice;        // VDAIRESI
    QString taxNumber;        // VNO
    QString paymentKindText;  // FKAPALIACIK: "KAPALI" / "ACIK"
    QString paymentForm;      // CHESAPTURU -> ODEMESEKLI
    QString representative;   // ILGILI -> SATISTEMSILCISI
    QString autoItem;         // OTOSTOKKODU
    std::optional<int> dueDays;
    double discount = 0;      // ISKONTOORANI -> ISTENENISKONTOORANI
    double profitRate = 0;    // KARORANI -> ISTENENKARORANI
    QString itemCode;         // the stock card's stock code

    // "Yeni Fatura" of the account card: the card's values (a FIRMALAR row) for an invoice of
    // `kind`; the address is ADRES - ILCE - IL.
    static InvoicePreset fromAccountCard(const db::Row& card, PresetKind kind);
    bool hasAccount() const { return !account.trimmed().isEmpty(); }
};

} // namespace prg::documents
