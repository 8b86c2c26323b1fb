#pragma once

#include "foundation/Session.h"
#include "ui/LookupDialog.h"

class QComboBox;

namespace prg::accounts {

// The movement search: the company's account movements ordered by the chosen column ("EVRAKNO" by
// default), narrowed by the typed text at the start of that column (as typed). Returns the
// movement's KAYITNO, or "-1".
class Tfrm_carihareket_ara : public ui::LookupDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Cari Hareket Arama");

    explicit Tfrm_carihareket_ara(Session& session, QWidget* parent = nullptr);
    void setSearchChoice(const QString& column);
    QComboBox* searchColumnBox() const { return columnBox(); }

private:
    void relist();

    Session& m_session;
};

} // namespace prg::accounts
