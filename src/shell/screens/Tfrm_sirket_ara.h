#pragma once

#include "ui/LookupDialog.h"

class QAction;

namespace prg::shell {

// Company look-up "Şirketler" (no search box): lists the companies without the "GG" marks;
// its pop-up "Tümünü Göster" lists them all. choose() returns SIRKETKODU or "-1"; the chosen
// row (chosenRow()) carries SIRKETUNVANI, SIRKETADRESI, VDAIRESI and VNO.
class Tfrm_sirket_ara : public ui::LookupDialog {
    Q_OBJECT
public:
    explicit Tfrm_sirket_ara(Session& session, QWidget* parent = nullptr);
    void showAll(); // "Tümünü Göster"
    QAction* showAllAction() const { return m_showAll; }

private:
    void list(bool all);
    QAction* m_showAll;
};

} // namespace prg::shell
