#pragma once

#include "accounts/ListQuery.h"
#include "foundation/Session.h"
#include "foundation/db/Row.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace prg::accounts {

// The account search ("Firma Adı Arama"): the company's cards, narrowed by the record filter,
// by the caller's preset code or third special code, and by the typed text on one column.
enum class AccountFilter {
    All,         // "Tümü"
    Active,      // "Aktif Cari": KAYITTURU "CARI KART" and CARIDURUMU "AKTİF"
    Passive,     // "Pasif Cari": KAYITTURU "CARI KART" and CARIDURUMU "PASİF"
    Staff,       // "Personel": KAYITTURU "PERSONEL"
    AddressBook, // "Rehber": KAYITTURU "REHBER"
};
QStringList accountFilterCaptions();

// The columns the typed text may be searched in, as the search offers them ("Firma_adi" first,
// the default). Anything else is refused.
QStringList accountSearchColumns();
// The search column as the table names it ("Firma_adi" -> "FIRMA_ADI"), or empty when it is not
// one of accountSearchColumns().
QString accountSearchColumn(const QString& choice);

struct AccountSearchInput {
    QString company;
    AccountFilter filter = AccountFilter::All;
    QString presetCode;         // " and CARIKOD ="
    QString presetSpecialCode3; // " and OZELKOD3 ="
};
// The list without the typed text; the typed text is appended as " and <column> like ?" by the
// look-up (upper-cased by the Turkish rules, "%"-prefixed with "İçindeki Kelimeyi Ara").
ListQuery accountSearchList(const AccountSearchInput& input);

// The card a caller picked with the account search.
struct AccountChoice {
    qint64 key = 0;      // FIRMA_KODU
    QString code;        // CARIKOD
    QString title;       // FIRMA_ADI
    QString contact;     // ILGILI
    QString ledgerCode;  // MUHASEBEKODU
    db::Row card;        // every column of the card
};

// The choice of a card (a FIRMALAR row).
AccountChoice accountChoiceOf(const db::Row& card);
// The card of a code in the signed-in company, as the account search gives it back (nothing
// when there is none).
std::optional<AccountChoice> accountByCode(Session& session, const QString& code);

// What a caller presets on the account search.
struct AccountSearchPreset {
    QString code;         // a card with this code is chosen at once when the company has it
    QString specialCode3; // only cards with this OZELKOD3
    AccountFilter filter = AccountFilter::All;
};

// The movement search ("Cari Hareket Arama"): columns offered (EVRAKNO first, the default).
QStringList movementSearchColumns();

} // namespace prg::accounts
