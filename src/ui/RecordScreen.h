#pragma once

#include "foundation/ListQuery.h"
#include "foundation/RecordNumbering.h"
#include "foundation/RowValues.h"
#include "ui/ModuleScreen.h"

#include <QKeySequence>

#include <optional>
#include <vector>

class QLabel;

namespace prg::ui {

class DataGrid;
class RecordForm;

// What a record screen declares about its row, besides the ScreenInfo every screen gives.
struct RecordInfo {
    QString table = {};     // the main table: "STOK"
    QString keyColumn = {}; // empty: the table's key from the schema (KAYIT_NO, KAYITNO, FIRMA_KODU)
    // "Kaydet" on a locked screen refuses with this text; empty: it stops without a word.
    QString lockedSaveText = {};
    // The column whose editor gets the focus when a new row starts.
    QString firstField = {};
    // Asked (Yes/No) before a row is deleted; empty: no question.
    QString deleteQuestion = {};
    // Asked (Yes/No) before a new row is saved by "Kaydet" (after its rights and the lock);
    // "Hayır" leaves the row being entered. Empty: no question.
    QString saveQuestion = {};
    // Closing a screen that is still editing presses "Değiştir", which saves with the same
    // checks and rights as "Kaydet"; false: closing drops the edit.
    bool saveOnClose = true;
    // The list opens on its last row, reading from its end (the newest cards of a long list).
    bool listFromEnd = false;
};

// One lifecycle command: the menu entry's caption, its key and its button.
struct RecordCommand {
    QString caption = {};
    QKeySequence key = {};
    bool button = true;
    QString buttonText = {}; // empty: the caption
};

// The five lifecycle commands, in this order, and the menu that holds them.
struct RecordCommands {
    QStringList menu = {}; // empty: the menu bar itself
    RecordCommand save{QStringLiteral("Kaydet"), QKeySequence(Qt::Key_F5), true, {}};
    RecordCommand create{QStringLiteral("Yeni"), QKeySequence(Qt::Key_F2), true, {}};
    RecordCommand remove{QStringLiteral("Sil"), QKeySequence(Qt::CTRL | Qt::Key_Delete), true, {}};
    RecordCommand cancel{QStringLiteral("İptal"), QKeySequence(Qt::Key_F3), true, {}};
    RecordCommand change{QStringLiteral("Değiştir"), QKeySequence(Qt::Key_F4), true, {}};
};

// The row a save writes.
struct RowToSave {
    bool isNew = false;
    RowValues record;  // the whole row as the forms show it (with the loaded columns they do not show)
    RowValues changes; // a changed row: what changed since it was shown, with its key
};

// RecordScreen: a card screen (stock card, account card, cash, bank, cheques, notes, ...): one
// row of a main table in forms, the list of the table's rows beside it, and the record's
// lifecycle, written once:
//  - "Yeni" (YENIKAYIT) starts a new row from newRowValues() and unlocks; the focus goes to
//    RecordInfo::firstField;
//  - "Kaydet" needs KAYIT, and YENIKAYIT for a new row; on a locked screen it refuses with
//    RecordInfo::lockedSaveText; then prepareSave(), checkSave(), writeRow() in one unit of
//    work, the screen locks, the list is read again at the saved row, rowSaved();
//  - "Değiştir": the change checks (checkChange(), then DEGISTIRME, then "not a new row"); its
//    first press unlocks the shown row, its second press saves exactly as "Kaydet" does, with
//    the same rights; closing an editing screen presses it (RecordInfo::saveOnClose);
//  - "İptal" drops the edit and shows the row that was shown before;
//  - "Sil": checkDelete(), SILME, the question, removeRow() in one unit of work, rowDeleted();
//  - a record::MissingField thrown by any check puts the focus on the editor bound to its column
//    (switching to its tab);
//  - the list shows listQuery(): its first page (or its last, RecordInfo::listFromEnd), more as
//    the user scrolls; a list ordered by the key column alone opens at a saved row without
//    reading the rows before it.
// Questions and pickers belong outside the unit of work: checks and writes never ask; a command
// asks before (the delete question) or after (rowStarted()).
class RecordScreen : public ModuleScreen {
    Q_OBJECT
public:
    RecordScreen(Session& session, ScreenInfo info, RecordInfo record, QWidget* parent = nullptr);
    ~RecordScreen() override;

    const RecordInfo& recordInfo() const { return m_record; }
    const QString& keyColumn() const { return m_key; }

    // ---- the row
    // True from "Yeni" until the row is saved or dropped.
    bool isNewRow() const { return m_new; }
    // The list's current row; nothing while a new row is entered or when the list is empty.
    std::optional<db::Row> shownRow() const;
    // Its key; 0 when nothing is shown.
    qint64 shownKey() const;
    DataGrid* list() const { return m_list; }
    const std::vector<RecordForm*>& forms() const { return m_forms; }
    RecordForm* formOf(const QString& column) const;
    QWidget* editor(const QString& column) const;
    QLabel* fieldLabel(const QString& column) const;
    // The row as the forms show it now (RowToSave::record).
    RowValues rowValues() const;
    // A field's value as the forms show it, or the loaded row's for a column they do not show.
    QVariant fieldValue(const QString& column) const;
    QString fieldText(const QString& column) const;
    void setFieldValue(const QString& column, const QVariant& value);
    // Puts the focus on the editor of `column`, showing its tab first.
    void focusField(const QString& column);

    // ---- the list
    // Reads the list again; with `key`, the row with that key becomes current.
    void relist(const std::optional<QVariant>& key = std::nullopt);
    // Moves to the row with this key / the first row whose `column` holds `value`. False when
    // the list has none.
    bool showRow(const QVariant& key);
    bool showRowWhere(const QString& column, const QVariant& value);
    // Navigation: the first, previous, next and last row of the list.
    void first();
    void previous();
    void next();
    void last();

    // ---- the lifecycle, as the commands run it
    void startNewRow();
    void cancelEditing();
    void deleteShownRow();
    CommandResult saveRow();

protected:
    // ---- what a screen declares
    // A form bound to the row; its editors lock and unlock with the screen.
    RecordForm* addForm(RecordForm* form);
    // The five lifecycle commands with their captions, keys and buttons.
    void addRecordCommands(const RecordCommands& commands);
    // A command that closes the screen (closing saves or drops an edit as RecordInfo says).
    ScreenCommand& addCloseCommand(const RecordCommand& command, const QStringList& menu);
    // Ends the constructor of a screen: reads the list (at `key` when given), shows its current
    // row and locks the screen.
    void showList(const std::optional<QVariant>& key = std::nullopt);

    // ---- hooks: what is the screen's own
    // The list (sql without ordering, values, ordering). An empty sql: no rows.
    virtual ListQuery listQuery() const = 0;
    // Whether the list opens on its last row (RecordInfo::listFromEnd unless the screen says
    // otherwise: a search list opens at its start).
    virtual bool listStartsAtEnd() const { return m_record.listFromEnd; }
    // The values of a new row, with its key (RecordNumbering), in the command's unit of work.
    virtual RowValues newRowValues(db::UnitOfWork& uow) = 0;
    // After "Yeni" ended (no unit of work open): pickers, check boxes, ...
    virtual void rowStarted() {}
    // The change checks before "Değiştir" (written here, date); throw to refuse. The kind adds
    // DEGISTIRME and "not a new row".
    virtual void checkChange(ChangeCheck& check) { Q_UNUSED(check); }
    // Before the checks of a save: values the screen fills in itself (an automatic code).
    virtual void prepareSave(RowToSave& row) { Q_UNUSED(row); }
    // The checks of a save; throw Refusal, or record::MissingField(column, text) to focus a field.
    virtual void checkSave(const RowToSave& row) { Q_UNUSED(row); }
    // Writes the row in the command's unit of work; returns its key. The default inserts a new
    // row and updates the changed columns of an old one, stamped (NewRowStamp::touch).
    virtual qint64 writeRow(db::UnitOfWork& uow, const RowToSave& row);
    // After a save was committed, the screen locked and the list read again at the row.
    virtual void rowSaved(qint64 key, bool wasNew)
    {
        Q_UNUSED(key);
        Q_UNUSED(wasNew);
    }
    // Before "Sil" asks its question; throw to refuse.
    virtual void checkDelete(const db::Row& row) { Q_UNUSED(row); }
    // Deletes the row in the command's unit of work. The default deletes it by its key.
    virtual void removeRow(db::UnitOfWork& uow, const db::Row& row);
    // After a delete was committed and the list read again.
    virtual void rowDeleted(const db::Row& row) { Q_UNUSED(row); }
    // The shown row changed (forms loaded), or a new row started (nothing, isNewRow()).
    virtual void rowShown(const std::optional<db::Row>& row) { Q_UNUSED(row); }
    // "İptal" dropped the edit and the shown row is loaded again.
    virtual void editingCancelled(bool wasNew) { Q_UNUSED(wasNew); }

    void moveFocusOnEnter() override;

private:
    void save(db::UnitOfWork& uow);
    void toggleChange(db::UnitOfWork& uow);
    void showCurrent();
    void loadForms(const RowValues& row);
    void clearForms();
    bool keyedList() const;
    template<typename F>
    void quietly(F&& move);

    RecordInfo m_record;
    QString m_key;
    DataGrid* m_list = nullptr;
    std::vector<RecordForm*> m_forms;
    bool m_new = false;
    bool m_quiet = false;
    std::optional<QVariant> m_keyBeforeNew;
};

} // namespace prg::ui
