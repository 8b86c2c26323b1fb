#pragma once

#include "foundation/Session.h"
#include "treasury/TreasuryCriteria.h"
#include "treasury/screens/Open.h"
#include "ui/DataGrid.h"
#include "ui/LookupDialog.h"

#include <QGroupBox>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;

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
