#pragma once

#include "documents/DocumentCalc.h"
#include "documents/DocumentSettings.h"

#include <QDate>
#include <QString>

namespace prg::ui {
class DocumentScreen;
} // namespace prg::ui

// Commands an invoice and a counter sale share, run on the document a screen shows.
namespace prg::documents {

// A double click on the grand total while editing: "İstenen Tutarı Giriniz" (title "TUTAR",
// default "0"); the extra discount ISKONTO1 that gives the typed amount (applyTargetTotal), the
// totals computed again. An empty, unreadable or zero amount changes nothing.
void askTargetTotal(ui::DocumentScreen& screen);

// "Raporlama", "Rapor": the report chooser, then the chosen template over the invoice's lines;
// nothing without a document or a choice. The caller guards the command with its right.
void chooseInvoiceReport(ui::DocumentScreen& screen);

// A change of many lines at once on an invoice or counter sale being edited (the bulk edits, the
// discount by item group): the line being typed stored first; a change held on the screen
// changes its lines in memory, a new document's stored lines are changed and stored with its
// totals in one unit of work. Returns whether it ran.
bool editDocumentLines(ui::DocumentScreen& screen, const LineEdit& change, const DocumentSettings& settings, const QDate& today,
                       bool vatOnGross = false);

// "Markaya Göre Toplu İskonto Değiştirme" (Ctrl+Alt+I) while editing: after group + " Grubuna
// Ait Tüm Kayıtlarının İskonto Oranlarını Değiştirmek İstiyor musunuz ? ", every line of the
// current line's item group takes its first discount rate.
void askGroupDiscount(ui::DocumentScreen& screen, const DocumentSettings& settings, const QDate& today, bool vatOnGross = false);

} // namespace prg::documents
