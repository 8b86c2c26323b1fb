#pragma once

#include "foundation/Session.h"
#include "stock/DocumentLineSink.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace prg::ui {
class DataGrid;
}

namespace prg::stock {

// "Mal Detaylı Ara" (F12 of the invoice and waybill): finds an item by a word anywhere in its
// name (as typed, no case folding) and fills the document's current line with it through
// DocumentLineSink::fillCurrentLine; the document posts the line itself. An invoice removes
// the replaced item's serial numbers when it posts that line (removeReplacedItemSerials).
// One is kept per calling screen, so it shows its last list; the invoice and waybill screens
// open it through the screen opener:
//     ui::pick(session(), this, stock::SearchItemInDetail{&lines}); // DocumentLineSink of the screen
class Tfrm_like_arama : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_like_arama(Session& session, QWidget* parent = nullptr);

    // Shows the dialog modally for the document; returns whether an item was chosen.
    bool open(DocumentLineSink& document);

    QLineEdit* wordBox() const { return m_word; }
    ui::DataGrid* grid() const { return m_grid; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* yesButton() const { return m_yes; }

    // "Ara": lists the company's items whose name holds the word.
    void search();
    // "Evet": fills the document's current line with the current item and closes.
    void confirm();

private:
    Session& m_session;
    DocumentLineSink* m_document = nullptr;
    QLineEdit* m_word;
    QPushButton* m_searchButton;
    ui::DataGrid* m_grid;
    QPushButton* m_yes;
    QPushButton* m_no;
    bool m_chosen = false;
};

} // namespace prg::stock
