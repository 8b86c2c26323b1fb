#pragma once

#include "ui/DocumentScreen.h"

namespace prg::documents {

// The waybill as a document kind: the invoice's kind (invoiceKind()) with the waybill's
// differences: IRSALIYE and its lines IRSALIYEHAREKETI, the link kind "İRS" of its currency
// totals, the state "YENİ İRSALİYE", its texts and command captions, its header fields (type,
// number and date of the waybill, the invoice's number and date, "Fatura Oluştur"), the line
// columns without the special multipliers and its full list.
ui::DocumentKind waybillKind();

// The waybill screen's own description: caption "İrsaliye", module "irsaliye" with its 53
// parameters, the quick menu and its state texts "İRSALİYE KİLİTLİ" / "İRSALİYEYİ DÜZENLE".
ui::ScreenInfo waybillScreenInfo();

} // namespace prg::documents
