#pragma once

#include "documents/DocumentPrint.h"
#include "foundation/ActionFlags.h"
#include "foundation/Messages.h"

#include <QVariantList>

class QWidget;

namespace prg {
class Session;
}

namespace prg::documents {

// What a document screen's print command runs, on document `key` (0: none):
//   no document: nothing;
//   the report right refused: "Bu İşlem İçin Yetkili Değilsiniz" (a Refusal for the screen's
//   command helper to show);
//   no template named (an empty parameter 9 of "Fatura Bas"): nothing;
//   a template name leading out of the program folder: refused with the name;
// otherwise the printout is read in a read-only unit of work that ends before anything is
// shown, laid out on its template and shown in the report preview, from which the user
// prints or saves a PDF. A template that cannot be read or laid out shows its error through
// `messages`. Returns whether the preview was shown.
bool printDocument(QWidget* parent, const Session& session, const ActionFlags& flags, Messages& messages,
                   const DocumentPrintKind& kind, qint64 key, const PrintRequest& request);

// "Raporlama", "Rapor" and the document's own report commands: the report template the user
// chooses, filled from `sql` with `params` (the document's lines or its header) and shown;
// nothing when no template is chosen.
void chooseDocumentReport(QWidget* parent, const Session& session, const QString& sql, const QVariantList& params);

} // namespace prg::documents
