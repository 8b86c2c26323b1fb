#pragma once

#include "ui/DocumentScreen.h"

namespace prg::documents {

// The invoice as a document kind: FATURA and its lines FATURAHAREKETI, the link kind "FTR", the
// state "YENİ FATURA" of a new invoice, the screen's texts, commands, header fields, line columns
// and lists.
ui::DocumentKind invoiceKind();

// The invoice's line columns, prices in `priceMask`: the one description of an invoice line's
// columns, which the counter sale shows a part of under its own captions.
std::vector<ui::LineColumn> invoiceLineColumns(const QString& priceMask);

// The invoice screen's own description (caption, module "fatura", its parameters, pick lists,
// quick menu and its state texts "FATURA KİLİTLİ" / "FATURAYI DÜZENLE").
ui::ScreenInfo invoiceScreenInfo();

} // namespace prg::documents
