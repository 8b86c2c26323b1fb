#pragma once

#include "foundation/Session.h"
#include "ui/DataGrid.h"

#include <QDialog>

namespace prg::accounts {

// The read-only list of an account's movements, captioned with the title + "  Cari Hareket Detayı",
// ordered by date and key.
class Tfrm_cari_detay : public QDialog {
    Q_OBJECT
public:
    Tfrm_cari_detay(Session& session, const QString& accountCode, const QString& accountTitle, QWidget* parent = nullptr);
    ui::DataGrid* grid() const { return m_grid; }

private:
    ui::DataGrid* m_grid;
};

// The movement list's columns, shared by the movement screens and this list.
std::vector<ui::GridColumn> movementGridColumns(const QString& specialCode1Caption = QStringLiteral("Özel kod1"),
                                                const QString& specialCode2Caption = QStringLiteral("Özel kod2"));

} // namespace prg::accounts
