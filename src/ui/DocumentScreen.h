#pragma once

#include "foundation/ListQuery.h"
#include "foundation/NewDocumentEntry.h"
#include "foundation/RowValues.h"
#include "ui/DataGrid.h"
#include "ui/LineGrid.h"
#include "ui/RecordForm.h"
#include "ui/RecordScreen.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace prg::ui {

// The texts a document kind shows, letter for letter as the program always has.
struct DocumentTexts {
    QString changeQuestion;        // the first "Değiştir" on a saved document
    QString abandonQuestion;       // "İptal" on a new document
    QString deleteQuestion;        // "Sil" on a new document
    QString notSavedQuestion;      // closing a new document
    // Closing with a change of a saved document not saved yet: Yes saves it, No drops it. Empty:
    // the change is saved without a question.
    QString changedQuestion;
    QString savedCancelHint;       // "İptal" and "Sil" on a saved document: how it is voided instead
    QString saveFirst;             // "Değiştir" on a new document
    QString lockedText;            // a line offered to a locked document
    QString documentCount;         // "Fatura Sayısı: "
    QString lineCount;             // "Faturada %1 Kalem %2 Ürün Var"
    QString fullList;              // "Tüm Fatura Listesi"
    QString documentTab;           // "Fatura"
    QString linesBox;              // "Ürün Listesi"
    QStringList navigationTips;    // first, previous, next, last
    // A new document that the program entering it left behind: %1 number, %2 date, %3 user.
    QString leftBehindQuestion;
    QString discardQuestion;       // ... and discarding it
    QString takenElsewhere;        // another program continues it already
    QString deleteLinesQuestion = QStringLiteral("Seçilen Satırlar Silinsin mi ? ");
};

// The lifecycle commands of a document screen and the menu that holds them.
struct DocumentCommands {
    QStringList menu = {};
    RecordCommand save;
    RecordCommand create;
    RecordCommand cancel;
    RecordCommand change;
    RecordCommand remove;
    RecordCommand close;
};

// What a document kind (invoice, waybill) declares about itself: its tables and states, its
// texts and commands, the fields of its header, the columns of its lines and lists.
struct DocumentKind {
    // ---- tables and states
    QString headerTable;             // "FATURA"
    QString lineTable;               // "FATURAHAREKETI"
    QString lineLinkColumn;          // "FATURAKAYITNO": a line's header key
    QString linkKind;                // "FTR": EVRAKCINSI of the document's currency totals
    QString stateColumn;             // "FATURADURUMU"
    QString newState;                // "YENİ FATURA"
    NewDocumentEntry::Kind entryKind = NewDocumentEntry::Kind::Invoice;
    // ---- what the user reads and presses
    DocumentTexts texts;
    DocumentCommands commands;
    // ---- the header: the upper panel, the totals under the lines, "Detaylar", and columns kept
    // without being shown
    std::vector<Field> headerFields;
    int headerColumns = 4;
    std::vector<Field> totalsFields;
    int totalsColumns = 5;
    std::vector<Field> detailsFields;
    int detailsColumns = 3;
    std::vector<Field> hiddenFields;
    QStringList computedColumns;     // the header columns the totals computation writes
    QStringList recomputeOn;         // leaving one of these header fields computes the totals again
    // ---- lines
    std::vector<LineColumn> lineColumns;
    QString codeColumn = QStringLiteral("STOKKODU");
    QString nameColumn = QStringLiteral("STOKADI");
    QString quantityColumn = QStringLiteral("MIKTAR");
    QString priceColumn = QStringLiteral("TUTAR"); // drawn red while it shows ",00", as is an empty quantity
    // ---- lists
    std::vector<GridColumn> fullListColumns;
    std::vector<GridColumn> currencyTotalsColumns;
    QStringList warningTexts;        // the labels of the warnings box
};

// Where a save comes from.
struct DocumentSave {
    bool finishingChange = false;    // the second "Değiştir"
    bool closing = false;            // the screen is closing
    // A change of a saved document: every line as the screen holds it, written with the
    // document in the save's one unit of work. Empty for a new document (its lines are stored).
    std::optional<std::vector<RowValues>> draftLines;
};

// A line to store, and what storing it gave.
struct DocumentLine {
    RowValues header;                // the header as the screen shows it
    RowValues line;                  // the line as typed
    std::vector<RowValues> others;   // the document's other lines as the screen holds them
    bool draft = false;              // a change of a saved document: nothing is written
};
struct StoredDocumentLine {
    RowValues line;                  // as stored (or as the change will write it), computed
    RowValues header;                // the header with its totals computed again
    QStringList warnings;            // shown after the line was stored
};

enum class DocumentMove { First, Previous, Next, Last };

// DocumentScreen: a document with lines (invoice, waybill), driven by a DocumentKind. It builds
// the screen (header forms, the warnings box, the barcode panel, the line grid, the totals,
// "Detaylar" with the currency totals, the full list, the status bar, the navigation row) and
// runs the document's lifecycle once, with its rights in one place:
//  - "Yeni" (YENIKAYIT): the document's entry begins (NewDocumentEntry: its key and a lock held
//    while the program enters it), startDocument() stores its header at once (other users see
//    it), the screen unlocks, documentStarted();
//  - lines of a new document are stored as they are entered (storeLine());
//  - "Kaydet" (KAYIT): the current line stored, the totals computed, askSave() with no unit of
//    work open, writeSave() in one unit (run again on a shared-card conflict), the entry
//    finished, the screen locked on the saved document, documentSaved();
//  - the first "Değiştir": checkChange() (the kind checks the change right there, in its own
//    order of refusals), the change question, unlocked: the
//    change is a draft. Lines and header edits are held by the screen (storing a line checks
//    and computes it, read-only, and writes nothing); the second "Değiştir" (DEGISTIRME again)
//    saves the header and every line with the document in one unit of work; "İptal" drops the
//    change and shows the document as stored; a refused or interrupted save changes nothing;
//  - "İptal" on a new document: the question, abandonDocument(); on a saved one: the hint;
//  - "Sil" (SILME): a new document like "İptal"; a saved one: the hint;
//  - only the new documents this screen started (or took over) are editable: another user's
//    new document shown by moving, the full list or a search is locked, and closing never
//    removes it;
//  - closing an editing screen: a new document asks notSavedQuestion (Yes: the whole save, the
//    screen stays open when it refuses; No: abandoned); a change is saved as the second
//    "Değiştir" saves it (a refusal keeps the screen open; "İptal" drops the change); a
//    document that disappeared lets the screen close;
//  - on opening (offersLeftBehind()), new documents that programs left behind are offered to
//    continue or to discard (discarding removes the header and its lines in one unit).
class DocumentScreen : public ModuleScreen {
    Q_OBJECT
public:
    DocumentScreen(Session& session, ScreenInfo info, DocumentKind kind, QWidget* parent = nullptr);
    ~DocumentScreen() override;

    const DocumentKind& kind() const { return m_kind; }

    // ---- the document shown
    qint64 currentKey() const { return m_key; }
    QString documentState() const { return m_state; }
    bool isNewDocument() const;
    // Editing a saved document: its edits are held until the second "Değiştir".
    bool isDraft() const { return m_draft; }
    // Started or taken over on this screen (only those new documents are editable here).
    bool isOwn(qint64 key) const { return m_ownKeys.contains(key); }
    const QList<qint64>& ownKeys() const { return m_ownKeys; }
    // The header as the screen shows it (the loaded row with the forms' values, the key).
    RowValues headerValues() const;
    RecordForm* headerForm() const { return m_top; }
    RecordForm* totalsForm() const { return m_totals; }
    RecordForm* detailsForm() const { return m_details; }
    RecordForm* formOf(const QString& column) const;
    // A value the program sets (a look-up, a default): it never runs what the user's own
    // choice runs (headerEdited()).
    void setHeaderValue(const QString& column, const QVariant& value);
    LineGrid* lineGrid() const { return m_lines; }
    // The document's lines as the screen holds them (stored, or held by a change), without a
    // line being typed that was never stored.
    std::vector<RowValues> documentLines() const;
    DataGrid* currencyTotalsGrid() const { return m_currencyTotals; }
    DataGrid* fullList() const { return m_fullList; }
    bool showsFullList() const;
    QTabWidget* tabs() const { return m_tabs; }
    QLabel* lineCountLabel() const { return m_lineCount; }
    QLabel* documentCountLabel() const { return m_documentCount; }
    QLabel* statusPanel(int i) const { return m_status.at(static_cast<size_t>(i)); }
    QStringList statusTexts() const;
    void showStatus(const QStringList& panels);
    QFrame* warningsBox() const { return m_warnings; }
    QLabel* warningLabel(int i) const { return m_warningLabels.at(static_cast<size_t>(i)); }
    QFrame* barcodePanel() const { return m_barcodePanel; }
    QLineEdit* barcodeEdit() const { return m_barcode; }

    // ---- what commands, buttons and the kind's own rules run
    void showDocument(qint64 key);
    void showLastDocument();
    void moveTo(DocumentMove move);
    void toggleFullList();
    // The list's filter changed: the count and the full list read again.
    void relist();
    void refreshLineCount();
    // Stores the line being typed (false: refused, the line stays in edit).
    bool storeCurrentLine();
    bool storeLineAt(int row);
    // A line from the program or another screen (a look-up, the stock detail): stored through
    // the line rules like a typed line; throws the refusal of a line the rules refuse.
    void addLine(const RowValues& values);
    // The current line for a pick (an item search): a line being typed, or a new one.
    bool ensureLineForPick();
    // Writes a half-typed cell without looking its code up (a search replaces it).
    void closeCellEditor();
    // The header's totals from the lines as the screen holds them (and, for a new document,
    // stored with the header).
    void recomputeTotals();
    // Shows the columns the totals computation writes (the user's own edits stay as typed).
    void showTotals(const RowValues& header);
    // A new document's header edits, written with its stamp; a change holds them instead.
    void storeHeaderIfChanged(db::UnitOfWork& uow);
    // The lines as stored again (after a command that changed them in the database).
    void reloadLines(db::UnitOfWork& uow);
    // The lines replaced as a change holds them (a command that changed them in memory).
    void setDraftLines(std::vector<RowValues> lines);
    // The per-account warnings, each label shown or hidden; nothing once "Gizle" hid the box.
    void showWarnings(const std::vector<bool>& shown);
    bool warningsWanted() const { return !m_warningsHidden; }
    void hideWarnings();
    void showBarcodePanel();
    // A strip of the kind's own on the document's page (the counter sale's scanner and its
    // payment panel): above the lines, or at the page's foot under the totals.
    void addStrip(QWidget* strip, bool belowLines);
    // A button of the navigation row (after the navigation and the full-list buttons).
    QPushButton* addRowButton(const QString& caption, const QString& name, const std::function<void()>& run);
    // The line grid's pop-up menu: "Kaydet", "Yeni", "Sil", "Secileneri Sil" and "İptal" of the
    // lines; the kind adds its own entries.
    QMenu* linePopup() const { return m_linePopup; }
    // Changes the current line as a command does (the cell being typed written first); the
    // line is stored when it is left.
    void editCurrentLine(const std::function<void(RowValues&)>& edit);
    // "Sil" / "Secileneri Sil" of the pop-up menu, after deleteLinesQuestion.
    void deleteSelectedLines(bool onlyCurrent);

    // ---- the lifecycle, as the commands run it
    void startNewDocument();
    bool saveDocument(bool finishingChange = false, bool closing = false);
    void changeDocument();
    void cancelEditing(bool askFirst = true);
    void deleteDocument();

protected:
    // ---- hooks: what is the kind's own
    // The documents the screen moves through (sql without ordering; the key orders them).
    virtual ListQuery documentList() const = 0;
    // Refuses a new document before anything is done (a viewer, ...).
    virtual void checkNew() {}
    // The new document's header, stored in `uow` with `key`; returns it as stored.
    virtual RowValues startDocument(db::UnitOfWork& uow, qint64 key) = 0;
    // After "Yeni" with no unit of work open (the account look-up, a preset line).
    virtual void documentStarted() {}
    // A document is being shown (loaded, moved to, saved, restored): what the kind reads for it,
    // in the unit of work that reads the document.
    virtual void readShown(db::UnitOfWork& uow, const RowValues& header) { Q_UNUSED(uow); Q_UNUSED(header); }
    // ... and shows once it is on the screen (its own panes).
    virtual void documentShown(const RowValues& header) { Q_UNUSED(header); }
    // The first "Değiştir": the kind's checks in a unit of work, the change right (DEGISTIRME)
    // among them; nothing written.
    virtual void checkChange(db::UnitOfWork& uow) = 0;
    // After the screen was unlocked for a change.
    virtual void changeStarted() {}
    // A save's questions, with no unit of work open; false: nothing is saved.
    virtual bool askSave(const DocumentSave& save) = 0;
    // A save's writes in one unit of work that asks nothing (it may run again).
    virtual void writeSave(db::UnitOfWork& uow, const DocumentSave& save) = 0;
    // After a save committed and the saved document was shown.
    virtual void documentSaved(const DocumentSave& save) { Q_UNUSED(save); }
    // Removes a new document, its lines and anything derived.
    virtual void abandonDocument(db::UnitOfWork& uow, qint64 key) = 0;
    // Writes a new document's changed header columns (with the key).
    virtual void writeHeaderChanges(db::UnitOfWork& uow, const RowValues& changed) = 0;
    // A new line's values; throw to refuse (the line limit).
    virtual RowValues newLineValues() = 0;
    // Checks, computes and (unless a draft) stores a line.
    virtual StoredDocumentLine storeLine(db::UnitOfWork& uow, const DocumentLine& line) = 0;
    // The header's totals from the lines, in memory.
    virtual void computeTotals(RowValues& header, const std::vector<RowValues>& lines) const = 0;
    // Deletes stored lines of a new document; returns the header with its totals as stored.
    virtual RowValues removeLines(db::UnitOfWork& uow, const QList<qint64>& lineKeys) = 0;
    // After "İptal" or "Sil" removed a new document; false: the screen closed itself.
    virtual bool documentAbandoned() { return true; }
    // A code typed into the code column.
    virtual void codeTyped(int row, const QString& code) { Q_UNUSED(row); Q_UNUSED(code); }
    // Enter on an empty code, a double click on a line.
    virtual void searchItem() {}
    // A new line waits for its item.
    virtual void lineStarted(int row) { Q_UNUSED(row); }
    // Leaving the barcode field with text.
    virtual void barcodeScanned(const QString& code) { Q_UNUSED(code); }
    // A header field the user changed (values the program sets never come here).
    virtual void headerEdited(const QString& column) { Q_UNUSED(column); }
    // Whether the screen offers the new documents that programs left behind when it opens.
    virtual bool offersLeftBehind() const { return true; }

    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Deletes lines: stored ones of a new document in the database, a change's in memory.
    void deleteLines(const QList<int>& rows);
    // Continues a new document nobody enters any more (left behind, or made by another screen
    // for this one): its entry taken over, shown for editing. Refusal when another program holds it.
    void continueDocument(qint64 key);

private:
    void build();
    void buildPages();
    void buildStatusBar();
    void addLifecycleCommands();
    void showNothing();
    void loadHeader(const RowValues& header);
    void setLocked(bool locked);
    void refreshDocumentCount();
    bool documentExists(qint64 key);
    bool leaveForClose();
    bool abandonOwn(bool closing);
    void storeHeader(db::UnitOfWork& uow, const RowValues& computed);
    void offerLeftBehind();
    void discardDocument(qint64 key, bool ask);
    std::optional<RowValues> newLine();
    void cellEdited(int row, const QString& column);
    void cellEntered(int row, const QString& column);
    void afterNewLine();
    void headerFieldLeft(const QString& column);

    DocumentKind m_kind;

    // widgets
    QStackedWidget* m_pages = nullptr;
    QTabWidget* m_tabs = nullptr;
    RecordForm* m_top = nullptr;
    RecordForm* m_totals = nullptr;
    RecordForm* m_details = nullptr;
    RecordForm* m_hidden = nullptr;
    std::vector<RecordForm*> m_forms;
    LineGrid* m_lines = nullptr;
    DataGrid* m_currencyTotals = nullptr;
    DataGrid* m_fullList = nullptr;
    QLabel* m_lineCount = nullptr;
    QLabel* m_documentCount = nullptr;
    std::vector<QLabel*> m_status;
    QFrame* m_warnings = nullptr;
    std::vector<QLabel*> m_warningLabels;
    QFrame* m_barcodePanel = nullptr;
    QLineEdit* m_barcode = nullptr;
    QHBoxLayout* m_row = nullptr;
    QMenu* m_linePopup = nullptr;

    // the document
    RowValues m_header;              // the header as loaded, with the totals computed since
    QString m_state;                 // its state as stored
    qint64 m_key = 0;
    bool m_draft = false;
    QList<qint64> m_ownKeys;
    std::unique_ptr<NewDocumentEntry> m_entry;
    bool m_loading = false;
    bool m_skipLookup = false;
    bool m_countStale = true;
    bool m_warningsHidden = false;
    bool m_shown = false;

    QVBoxLayout* m_detailsLayout = nullptr;
    QHBoxLayout* m_detailsLabels = nullptr;

public:
    // The kind's own pieces of "Detaylar": a label in the row under the details form, a check
    // box under it.
    QLabel* addDetailsLabel(const QString& name);
    QCheckBox* addDetailsCheck(const QString& caption, const QString& name);
};

} // namespace prg::ui
