#pragma once

#include "foundation/SearchCondition.h"
#include "foundation/Session.h"
#include "foundation/SqlValue.h"
#include "ui/DataGrid.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace prg::ui {

// The look-up pattern every picking dialog follows: a search box, a grid of one table's rows,
// "Evet" / "Hayır". Typing re-lists the rows whose search column is like the typed text (a
// bound LIKE pattern: upper-cased by the Turkish rules unless the look-up says otherwise,
// "%"/"_" matching themselves), moves to the first row that starts with it, and when that row's
// value equals the typed text the focus goes to the list; an empty list keeps the focus in the
// box. Double-click, Enter on the list or "Evet" chooses; "Hayır" or closing cancels. The result
// is the chosen row's result column as text, or "-1".
//
// Options a look-up switches on after construction:
//   offerSearchColumns  a "search by" box before the search box ("Aranacak Alan"),
//   offerContains       "İçindeki Kelimeyi Ara": the text anywhere instead of at the start,
//   searchOnRequest     the list is read on "Ara" or on leaving the box, not at every key,
//   addSelectionCommand a button that hands the selected rows on ("Secilenleri Aktar"),
//   addPage             pages beside the list ("Stok Hareketi"), the list the first of them,
//   onChoose            work "Evet" does with the chosen row before the dialog closes.
//     LookupDialog d(session, u"Kullanıcılar"_s, this);
//     d.configure({.table = u"ELEMANLAR"_s, .sql = u"select * from ELEMANLAR where 1=1"_s,
//                  .searchColumn = u"KULLANICI_ADI"_s, .orderBy = u"KULLANICI_ADI"_s,
//                  .resultColumn = u"KULLANICI_KODU"_s});
//     if (const QString key = d.choose(); key != u"-1"_s) ...
class LookupDialog : public QDialog {
    Q_OBJECT
public:
    // What the list shows for one typed text: the statement without ordering, its values, the
    // ordering (result column names, program text), and the column the typed text is compared
    // with when positioning (empty: none).
    using List = LookupQuery;
    // The list for a "search by" entry, the typed text (empty: the opening list) and the
    // contains choice. Throws prg::Refusal for an entry that cannot be searched.
    using ListBuilder = std::function<List(const QString& entry, const QString& typed, bool contains)>;

    struct Setup {
        QString table;           // the table the search column is checked against ("ELEMANLAR")
        QString sql;             // the list without ordering, ending in its where clause (typing
                                 // appends " and <search column> like ..."):
                                 // "select * from ELEMANLAR where 1=1"
        QVariantList params;     // its bound values (company, filters)
        QString searchColumn;    // "KULLANICI_ADI"; empty: no search box
        QString orderBy;         // "KULLANICI_ADI" (result column names; program text, never user input)
        QString resultColumn;    // "KULLANICI_KODU"
        bool contains = false;   // "%text%" instead of "text%"
        LikePattern::Case letterCase = LikePattern::Upper;
        std::vector<GridColumn> columns; // empty: every column of the result
        // Look-ups whose search columns are of several kinds (numbers, dates) build the whole
        // list themselves; table, sql, params, searchColumn and orderBy are then not used.
        ListBuilder listFor = {};
    };

    LookupDialog(Session& session, const QString& caption, QWidget* parent = nullptr);

    // Sets the list and opens it (the search box is emptied).
    void configure(Setup setup);
    const Setup& setup() const { return m_setup; }
    // Changes the search column (look-ups with a "search by" choice of their own); re-lists.
    void setSearchColumn(const QString& column);
    void setContains(bool contains);

    // ---- options

    // A box of search entries captioned `caption` before the search box; choosing an entry
    // re-lists. With a list builder the entry goes to it as it is; otherwise `columnOf` gives the
    // column an entry names (an empty answer: not offered, the choice is ignored).
    void offerSearchColumns(const QString& caption, const QStringList& entries,
                            std::function<QString(const QString& entry)> columnOf = {});
    // Presets the entry (any letter case). An entry the box does not hold is shown as it is,
    // so that searching with it gives the look-up's own message.
    void setSearchEntry(const QString& entry);
    QString searchEntry() const;
    // The tick box "İçindeki Kelimeyi Ara"; ticking it re-lists.
    void offerContains();
    // The list is read when the user presses "Ara" beside the box, presses Enter in it or leaves
    // it; the box is captioned `boxCaption` ("Kelime").
    void searchOnRequest(const QString& boxCaption);
    // A button before "Evet" that hands the selected rows, in list order, to `action`; the
    // dialog stays open. A Refusal of the action is shown.
    QPushButton* addSelectionCommand(const QString& caption, const QString& hint,
                                     std::function<void(const std::vector<db::Row>&)> action);
    // A page beside the list; the list becomes the first page, captioned `listCaption`. Any key
    // typed in the search box brings the list to the front.
    void addPage(QWidget* page, const QString& caption, const QString& listCaption);
    // What "Evet" does with the chosen row before closing; a Refusal keeps the dialog open.
    void onChoose(std::function<void(const db::Row& row)> work);

    QLineEdit* searchBox() const { return m_search; }
    QComboBox* columnBox() const { return m_column; }     // nothing unless offered
    QCheckBox* containsBox() const { return m_contains; } // nothing unless offered
    QPushButton* searchButton() const { return m_searchButton; }
    QTabWidget* pages() const { return m_pages; }         // nothing until a page is added
    DataGrid* grid() const { return m_grid; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

    // "-1" unless the dialog was closed by a choice.
    QString result() const { return m_result; }
    std::optional<db::Row> chosenRow() const { return m_chosen; }

    // Shows the dialog modally and returns result().
    QString choose();

    // Re-lists for the text in the search box (what typing does); a failure is shown.
    void search();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void relist();
    List listFor(const QString& typed, bool contains) const;
    void confirm();
    void bringListToFront();

    Session& m_session;
    Setup m_setup;
    QHBoxLayout* m_top;
    QLabel* m_searchLabel;
    QLineEdit* m_search;
    QComboBox* m_column = nullptr;
    QCheckBox* m_contains = nullptr;
    QPushButton* m_searchButton = nullptr;
    QTabWidget* m_pages = nullptr;
    DataGrid* m_grid;
    QHBoxLayout* m_buttons;
    QPushButton* m_yes;
    QPushButton* m_no;
    std::function<QString(const QString&)> m_columnOf;
    std::function<void(const db::Row&)> m_chooseWork;
    bool m_onRequest = false;
    QString m_searched; // the text the list was last read for (search on request)
    QString m_result = QStringLiteral("-1");
    std::optional<db::Row> m_chosen;
};

} // namespace prg::ui
