/*
 * Builds the account card search: the filter captions, the searchable columns mapped to FIRMALAR
 * columns and checked against the schema, and the list query for a filter and preset values. It
 * also turns a chosen card into an AccountChoice, either from a listed row or by looking up its
 * code.
 */
#include "accounts/AccountSearch.h"

#include "foundation/SqlValue.h"
#include "foundation/schema/SchemaDeclaration.h"

namespace prg::accounts {

QStringList accountFilterCaptions()
{
    return {QStringLiteral("Tümü"), QStringLiteral("Aktif Cari"), QStringLiteral("Pasif Cari"), QStringLiteral("Personel"),
            QStringLiteral("Rehber")};
}

QStringList accountSearchColumns()
{
    // "Vdairesi" and "Vno" stand for the card's V_DAIRESI and V_NO.
    return {QStringLiteral("Firma_adi"), QStringLiteral("Firma_adi2"), QStringLiteral("Notu"),     QStringLiteral("Yetkili1"),
            QStringLiteral("Yetkili2"),  QStringLiteral("Yetkili3"),   QStringLiteral("Carikod"),  QStringLiteral("Tel1"),
            QStringLiteral("Tel2"),      QStringLiteral("Tel3"),       QStringLiteral("cep_tel"),  QStringLiteral("fax_tel"),
            QStringLiteral("Adres"),     QStringLiteral("Vdairesi"),   QStringLiteral("Vno"),      QStringLiteral("e_mail"),
            QStringLiteral("ozelkod1"),  QStringLiteral("ozelkod2"),   QStringLiteral("ozelkod3"), QStringLiteral("ilgili"),
            QStringLiteral("banka"),     QStringLiteral("hesapno"),    QStringLiteral("musteritipi"), QStringLiteral("il"),
            QStringLiteral("ilce"),      QStringLiteral("ulke"),       QStringLiteral("web_adresi")};
}

// The choice is trimmed, matched case-insensitively, uppercased, and its two short names are
// mapped, so "vdairesi" gives "V_DAIRESI". A name not in the list, or not a column of FIRMALAR,
// gives an empty string.
QString accountSearchColumn(const QString& choice)
{
    for (const QString& c : accountSearchColumns()) {
        if (c.compare(choice.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        QString column = c.toUpper();
        if (column == QLatin1String("VDAIRESI"))
            column = QStringLiteral("V_DAIRESI");
        else if (column == QLatin1String("VNO"))
            column = QStringLiteral("V_NO");
        return schema::isColumnOf(QStringLiteral("FIRMALAR"), column) ? column : QString();
    }
    return {};
}

ListQuery accountSearchList(const AccountSearchInput& in)
{
    ListQuery q;
    q.sql = QStringLiteral("select * from FIRMALAR where SIRKETKODU = ?");
    q.params << in.company;
    // "Aktif Cari" and "Pasif Cari" both require KAYITTURU "CARI KART" and differ only in
    // CARIDURUMU. "Tümü" adds no condition.
    switch (in.filter) {
    case AccountFilter::All:
        break;
    case AccountFilter::Active:
    case AccountFilter::Passive:
        q.sql += QStringLiteral(" and KAYITTURU = ? and CARIDURUMU = ?");
        q.params << QStringLiteral("CARI KART") << (in.filter == AccountFilter::Active ? QStringLiteral("AKTİF") : QStringLiteral("PASİF"));
        break;
    case AccountFilter::Staff:
        q.sql += QStringLiteral(" and KAYITTURU = ?");
        q.params << QStringLiteral("PERSONEL");
        break;
    case AccountFilter::AddressBook:
        q.sql += QStringLiteral(" and KAYITTURU = ?");
        q.params << QStringLiteral("REHBER");
        break;
    }
    // Each preset narrows the list only when it is non-empty, so the two can combine. Their values
    // are passed as parameters, never put into the SQL text.
    if (!in.presetCode.isEmpty()) {
        q.sql += QStringLiteral(" and CARIKOD = ?");
        q.params << sqlQuote(in.presetCode);
    }
    if (!in.presetSpecialCode3.isEmpty()) {
        q.sql += QStringLiteral(" and OZELKOD3 = ?");
        q.params << sqlQuote(in.presetSpecialCode3);
    }
    q.orderBy = QStringLiteral("FIRMA_KODU");
    return q;
}

QStringList movementSearchColumns()
{
    return {QStringLiteral("EVRAKNO"),   QStringLiteral("CARIKOD"),   QStringLiteral("CARIUNVAN"), QStringLiteral("ISLEMTURU"),
            QStringLiteral("ACIKLAMA"),  QStringLiteral("OZELKOD1"),  QStringLiteral("OZELKOD2"),  QStringLiteral("PARABIRIMI"),
            QStringLiteral("EVRAKCINSI"), QStringLiteral("KULLANICI")};
}

AccountChoice accountChoiceOf(const db::Row& card)
{
    AccountChoice c;
    // The whole row is kept beside the named fields, so a caller can read other columns of the
    // card.
    c.key = card.integer(u"FIRMA_KODU");
    c.code = card.text(u"CARIKOD");
    c.title = card.text(u"FIRMA_ADI");
    c.contact = card.text(u"ILGILI");
    c.ledgerCode = card.text(u"MUHASEBEKODU");
    c.card = card;
    return c;
}

std::optional<AccountChoice> accountByCode(Session& session, const QString& code)
{
    // A blank code finds nothing without running a query. When several cards of the company share
    // the code, the one with the lowest FIRMA_KODU is taken.
    if (code.trimmed().isEmpty())
        return std::nullopt;
    const std::vector<db::Row> rows = session.db().read(
        QStringLiteral("select first 1 * from FIRMALAR where SIRKETKODU = ? and CARIKOD = ? order by FIRMA_KODU"),
        {session.companyCode(), sqlQuote(code)});
    if (rows.empty())
        return std::nullopt;
    return accountChoiceOf(rows.front());
}

} // namespace prg::accounts
