#pragma once

#include "foundation/ListQuery.h"
#include "foundation/Session.h"
#include "treasury/TreasuryCriteria.h"
#include "treasury/screens/Open.h"
#include "ui/DataGrid.h"
#include "ui/LookupDialog.h"
#include "ui/RecordScreen.h"

#include <QGroupBox>
#include <QWidget>

#include <functional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace prg::ui {
class RecordForm;
} // namespace prg::ui

// The parts the cash and bank movement screens share: how a caller opens them, the record
// search, and the "Analiz" tab.
namespace prg::treasury {

// How a caller opens a cash or bank screen (its request, screens/Open.h):
//   account + accountRows: the account's rows, read-only (the account card, the movements);
//   key + viewer: one row shown read-only (the source of a derived row), with account the list
//     is that account's rows;
//   account, title, contact, startNew, mode (cash only): a quick collection or payment
//     ("TAHSİLAT MAKBUZU" / "TEDİYE MAKBUZU") for the account, a new row at once.
struct TreasuryOpening {
    enum class Mode { Normal, QuickCollection, QuickPayment, Viewer };
    Mode mode = Mode::Normal;
    QString account;
    QString title;
    QString contact;
    qint64 key = 0;

    bool viewer() const { return mode == Mode::Viewer; }
    bool quick() const { return mode == Mode::QuickCollection || mode == Mode::QuickPayment; }
    static TreasuryOpening of(const OpenCash& request);
    static TreasuryOpening of(const OpenBank& request);
};

// A record search over the company's rows of a treasury table ("Kasa Kayıt Arama", "Banka
// Kayıt Arama"): the look-up's "search by" box with the table's fields, "İçindeki Kelimeyi Ara"
// for a match anywhere, the typed text bound as a pattern. Returns the chosen KAYITNO, or "-1".
class TreasuryRecordSearch : public ui::LookupDialog {
    Q_OBJECT
public:
    struct Description {
        QString table;            // "KASA"
        QString caption;          // "Kasa Kayıt Arama"
        QStringList fields;       // the choices, as shown ("Kayitno", "Cariunvan", ...)
        QString defaultField;     // "Cariunvan"
        std::vector<ui::GridColumn> columns;
    };
    TreasuryRecordSearch(Session& session, Description description, QWidget* parent = nullptr);
};

class TreasuryAnalysis;

// The commands and controls the cash and bank screens share, told apart only by their kind's
// texts. Each part adds to the screen what both screens have, in the order they show it.
class TreasuryScreenParts {
public:
    struct Kind {
        QString table;          // "KASA" / "BANKA": the screen's own table
        QString notesKind;      // "Kasa" / "Banka": the notes of a row ("Acıklama-Notlar")
        QString transferSource; // "kasa" / "banka": the record transfer's preselected source ("Aktarma")
        QString accountEmpty;   // the refusal of "Cari Hareket" on a row without an account code
        std::function<TreasuryRecordSearch::Description()> search; // "Kasa Kayıt Arama"
        QString rebuildCaption; // "Gelir-Gider Bölümünü Düzenle": the amounts' columns written again
        std::function<qint64(db::UnitOfWork& uow, const QString& company, qint64 fromKey)> rebuild;
    };
    TreasuryScreenParts(ui::RecordScreen& screen, Kind kind);

    // The screen as both declare it: the main quick menu, the pick lists of `screenName`.
    static ui::ScreenInfo screenInfo(const QString& title, const QString& module, ScreenParameterLayout parameters,
                                     const QString& screenName);
    // The row: the amount takes the focus of a new row; a locked "Kaydet", a delete and a new
    // row's save speak the kind's texts.
    static ui::RecordInfo recordInfo(const QString& table, const QString& lockedText, const QString& deleteQuestion,
                                     const QString& saveQuestion);

    // "Ara": "Arama" (Ctrl+F, button "Kayıt Bul "), the record search; the chosen row is shown.
    void addSearchCommand();
    // "İşlemler": the rebuild of the amounts' columns from the shown row on, the pick lists' edits.
    void addOperationCommands();
    // "Diğer": "Acıklama-Notlar" (Ctrl+N), "Aktarma" (Ctrl+Alt+A), "Cari Hareketi" (Ctrl+Alt+H).
    void addOtherCommands();

    // A button beside the fields that works on a locked screen too; its action runs guarded.
    QPushButton* addViewButton(QWidget* parent, QBoxLayout* into, const QString& caption, const char* name,
                               std::function<void()> action);
    // "Carı Kart Arama" (runs `lookUpCounterpart`), "Cari Kartlar" and "Cari Hareket".
    void addAccountButtons(QBoxLayout* into, std::function<void()> lookUpCounterpart);
    // Double-clicking one of `columns` while editing offers the values already entered in it.
    void offerEnteredValues(ui::RecordForm* form, std::initializer_list<const char*> columns);

    // The tabs "Kayıt" (`entry`, under `entryCaption`) and "Analiz", read again each time it is
    // shown, filling the screen's body.
    QTabWidget* addTabs(QWidget* entry, const QString& entryCaption, const char* name, TreasuryAnalysis* analysis);

    // The list: the company's rows, newest first; a viewer's the caller's account's or its one row.
    ListQuery listQuery(const TreasuryOpening& opening) const;

private:
    ui::RecordScreen& m_screen;
    Kind m_kind;
};

// The "Analiz" tab: a currency selector, a summary grid of the whole table, two counts by kind
// and by direction in the chosen currency, and a quick view of chosen rows.
class TreasuryAnalysis : public QWidget {
    Q_OBJECT
public:
    struct QuickView {
        QString name;                                  // "GELİR HAREKETLERİ"
        std::function<void(TreasuryCriteria&)> narrow; // its conditions
    };
    struct Description {
        QString table;
        QString summaryCaption;   // "Kasa Özeti"
        QString summarySql;       // program text; one bound value: the company
        QString summaryOrder;
        std::vector<ui::GridColumn> summaryColumns;
        QString kindCaption;      // "Kasa İşlem Cinsine Göre - "
        QString directionCaption; // "Kasa İşlem Türüne Göre - "
        QString quickViewCaption; // "KASA HAREKETLERİNE HIZLI BAKIŞ"
        std::vector<QuickView> quickViews;
        std::vector<ui::GridColumn> quickViewColumns;
        QString directionColumn;  // ISLEMTURU
        QString inText, outText;  // "Gelir" / "Gider"
    };
    TreasuryAnalysis(Session& session, Description description, const QString& currency, QWidget* parent = nullptr);

    // Reads the four lists again (on showing the tab).
    void refresh();
    void showQuickView(const QString& name);

    QComboBox* currencyBox() const { return m_currency; }
    QComboBox* quickViewBox() const { return m_quickView; }
    ui::DataGrid* summaryGrid() const { return m_summary; }
    ui::DataGrid* kindGrid() const { return m_byKind; }
    ui::DataGrid* directionGrid() const { return m_byDirection; }
    ui::DataGrid* quickViewGrid() const { return m_view; }

private:
    Session& m_session;
    Description m_description;
    QComboBox* m_currency;
    QComboBox* m_quickView;
    ui::DataGrid* m_summary;
    ui::DataGrid* m_byKind;
    ui::DataGrid* m_byDirection;
    ui::DataGrid* m_view;
    QGroupBox* m_kindBox;
    QGroupBox* m_directionBox;
};

// The colours of a movement's direction in every treasury list.
void colourDirections(ui::DataGrid* grid, const QString& column, const QString& inText, const QString& outText);

} // namespace prg::treasury
