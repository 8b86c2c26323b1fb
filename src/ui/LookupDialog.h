#pragma once

#include "foundation/Session.h"
#include "foundation/SqlValue.h"
#include "ui/DataGrid.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace prg::ui {

// The look-up pattern every picking dialog follows: a search box, a grid of one table's rows,
// "Evet" / "Hayır". Typing re-lists the rows whose search column is like the typed text (a
// bound LIKE pattern: upper-cased by the Turkish rules unless the look-up says otherwise,
// "%"/"_" matching themselves), moves to the first row that starts with it, and when that row's
// value equals the typed text the focus goes to the list; an empty list keeps the focus in the
// box. Double-click, Enter on the list or "Evet" chooses; "Hayır" or closing cancels. The result
// is the chosen row's result column as text, or "-1".
class LookupDialog : public QDialog {
    Q_OBJECT
public:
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
    };

    LookupDialog(Session& session, const QString& caption, QWidget* parent = nullptr);

    // Sets the list and opens it (the search box is emptied).
    void configure(Setup setup);
    const Setup& setup() const { return m_setup; }
    // Changes the search column (look-ups with a "search by" choice); re-lists.
    void setSearchColumn(const QString& column);
    void setContains(bool contains);

    QLineEdit* searchBox() const { return m_search; }
    DataGrid* grid() const { return m_grid; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

    // "-1" unless the dialog was closed by a choice.
    QString result() const { return m_result; }
    std::optional<db::Row> chosenRow() const { return m_chosen; }

    // Shows the dialog modally and returns result().
    QString choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void search(const QString& text);
    void confirm();

    Session& m_session;
    Setup m_setup;
    QLineEdit* m_search;
    DataGrid* m_grid;
    QPushButton* m_yes;
    QPushButton* m_no;
    QString m_result = QStringLiteral("-1");
    std::optional<db::Row> m_chosen;
};

} // namespace prg::ui
