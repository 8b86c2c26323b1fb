/*
 * Builds the values a new invoice starts from out of an account card's row, copying its columns
 * one by one and joining the address parts with " - ".
 */
#include "documents/InvoicePreset.h"

#include <QtMath>

namespace prg::documents {

InvoicePreset InvoicePreset::fromAccountCard(const db::Row& card, PresetKind kind)
{
    InvoicePreset p;
    p.kind = kind;
    p.account = card.text(u"CARIKOD");
    p.title = card.text(u"FIRMA_ADI");
    // Empty parts keep their separators: ADRES "A" with ILCE and IL empty gives "A -  - ".
    p.address = card.text(u"ADRES") + QStringLiteral(" - ") + card.text(u"ILCE") + QStringLiteral(" - ") + card.text(u"IL");
    p.taxOffice = card.text(u"V_DAIRESI");
    p.taxNumber = card.text(u"V_NO");
    p.paymentKindText = card.text(u"FKAPALIACIK");
    p.paymentForm = card.text(u"CHESAPTURU");
    p.representative = card.text(u"ILGILI");
    p.autoItem = card.text(u"OTOSTOKKODU");
    // An empty day count reads as 0: the due date is the invoice date.
    p.dueDays = qRound(card.number(u"VADEGUNSAYISI"));
    p.discount = card.number(u"ISKONTOORANI");
    p.profitRate = card.number(u"KARORANI");
    return p;
}

} // namespace prg::documents
