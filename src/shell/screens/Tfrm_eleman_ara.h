#pragma once

#include "ui/LookupDialog.h"

namespace prg::shell {

// User look-up "Kullanıcılar": the users of every company (users are shared), narrowed while
// typing to the names (KULLANICI_ADI) starting with the typed text in Turkish upper case.
// choose() returns KULLANICI_KODU as text ("3") or "-1". The password columns are never read.
class Tfrm_eleman_ara : public ui::LookupDialog {
    Q_OBJECT
public:
    explicit Tfrm_eleman_ara(Session& session, QWidget* parent = nullptr);
};

} // namespace prg::shell
