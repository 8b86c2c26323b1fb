#pragma once

#include "foundation/Session.h"
#include "stock/DocumentLineSink.h"
#include "ui/LookupDialog.h"

namespace prg::stock {

// "Mal Detaylı Ara" (F12 of the invoice and waybill): finds an item by a word anywhere in its
// name (as typed, no case folding), listed on "Ara" or on leaving the word box, and fills the
// document's current line with it through DocumentLineSink::fillCurrentLine; the document
// posts the line itself. An invoice removes the replaced item's serial numbers when it posts
// that line (removeReplacedItemSerials). One is kept per calling screen, so it shows its last
// list; the invoice and waybill screens open it through the screen opener:
//     ui::pick(session(), this, stock::SearchItemInDetail{&lines}); // DocumentLineSink of the screen
class Tfrm_like_arama : public ui::LookupDialog {
    Q_OBJECT
public:
    explicit Tfrm_like_arama(Session& session, QWidget* parent = nullptr);

    // Shows the dialog modally for the document; returns whether an item was chosen.
    bool open(DocumentLineSink& document);

    QLineEdit* wordBox() const { return searchBox(); }

    // "Evet": fills the document's current line with the current item and closes.
    void confirm() { yesButton()->click(); }

private:
    DocumentLineSink* m_document = nullptr;
};

} // namespace prg::stock
