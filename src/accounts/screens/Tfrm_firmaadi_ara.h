#pragma once

#include "accounts/AccountSearch.h"
#include "foundation/Session.h"
#include "foundation/db/Row.h"
#include "ui/LookupDialog.h"

#include <QString>

#include <optional>

class QButtonGroup;
class QComboBox;

namespace prg::accounts {

// The account search "Firma Adı Arama" (callers give it their own caption): the company's cards,
// the record filter "Tümü", "Aktif Cari", "Pasif Cari", "Personel", "Rehber", the search column
// ("Firma_adi" by default) and "İçindeki Kelimeyi Ara". The balance columns show only with the
// user's special right 1 of the module "cari". "Evet" or a double-click returns the card's
// FIRMA_KODU, "Hayır" returns "-1". The pop-up "Cari Hareketini Göster" lists the card's movements.
class Tfrm_firmaadi_ara : public ui::LookupDialog {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Firma Adı Arama");

    Tfrm_firmaadi_ara(Session& session, QWidget* parent = nullptr, const QString& caption = kCaption,
                      const AccountSearchPreset& preset = {});

    // Shows the dialog (or, with a preset code the company has, chooses that card at once) and
    // returns FIRMA_KODU or "-1".
    QString choose();
    std::optional<AccountChoice> choice() const;

    void setFilter(AccountFilter filter);
    // Searches in one of accountSearchColumns() ("Firma_adi", "Carikod", ...).
    void setSearchChoice(const QString& column);
    QComboBox* searchColumnBox() const { return columnBox(); }
    bool balanceColumnsShown() const { return m_balances; }

private:
    void relist();

    Session& m_session;
    AccountSearchPreset m_preset;
    QButtonGroup* m_filters;
    bool m_balances = false;
};

// The account search for every screen that asks for an account (invoices, cash, bank, cheques,
// notes, movements); the screens of other parts reach it through the screen opener:
//     if (auto a = ui::pick(session(), this, accounts::PickAccount{u"Kasa İşlemi İçin Müşteri-Firma Seciniz"_s}))
//         form->setValue(u"CARIKOD"_s, a->code);
// Nothing when the user cancels.
std::optional<AccountChoice> pickAccount(Session& session, QWidget* parent, const QString& caption = Tfrm_firmaadi_ara::kCaption,
                                         const AccountSearchPreset& preset = {});


} // namespace prg::accounts
