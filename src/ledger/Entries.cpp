#include "ledger/Entries.h"

namespace prg::ledger {

namespace {

const QString kStock = QStringLiteral("STOKHAREKETI");
const QString kAccount = QStringLiteral("CARI_HAREKET");
const QString kCash = QStringLiteral("KASA");
const QString kBank = QStringLiteral("BANKA");
const QString kTotals = QStringLiteral("TTUTARLARI");
const QString kVoucher = QStringLiteral("GMUHASEBE1");

void stamp(RowValues& r, const Stamp& s)
{
    r.set(QStringLiteral("KULLANICI"), s.user);
    r.set(QStringLiteral("DEGISTIRMETARIHI"), dayValue(s.today));
}

// A link column's kind text; a source that never writes into this ledger has none, and
// writing a row without a kind would make a row no source can find again.
QString kindFor(const QString& kind, const char* ledger)
{
    if (kind.isEmpty())
        throw db::DbError(db::DbError::Kind::Usage,
                          QStringLiteral("Bu kaynak %1 defterine satır yazmaz.").arg(QString::fromLatin1(ledger)));
    return kind;
}

} // namespace

QVariant dayValue(const QDate& day) { return day.isValid() ? QVariant(day.startOfDay()) : QVariant(); }

QVariant dayValue(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return dayValue(v.toDate());
    const QDateTime t = v.toDateTime();
    return t.isValid() ? dayValue(t.date()) : QVariant();
}

RowValues stockRow(const StockEntry& e, const Link& link, const QString& company)
{
    RowValues r(kStock);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("STOKNO"), e.item);
    r.set(QStringLiteral("MALZEMEADI"), e.itemName);
    r.set(QStringLiteral("MARKA"), e.brand);
    r.set(QStringLiteral("CARIKODU"), e.account);
    r.set(QStringLiteral("FIRMAADI"), e.accountTitle);
    r.set(QStringLiteral("EVRAKNO"), e.documentNo);
    r.set(QStringLiteral("ISLEMTURU"), stockDirection(e.issue));
    const QString side = e.issue ? QStringLiteral("CIKIS") : QStringLiteral("GIRIS");
    r.set(side + QStringLiteral("MIKTAR"), e.quantity);
    r.set(e.issue ? QStringLiteral("CIKISBIRIMFIYAT") : QStringLiteral("GIRISIBIRIMFIYAT"), e.unitPrice);
    r.set(side + QStringLiteral("TUTAR"), e.amount);
    r.set(QStringLiteral("STOKHAREKETKODU"), QString::number(link.key));
    r.set(QStringLiteral("ISLEMTARIHI"), e.date);
    r.set(QStringLiteral("ACIKLAMA"), e.explanation);
    r.set(QStringLiteral("ISLEMCINSI"), kindFor(kindsOf(link.source).stock, "stok"));
    r.merge(e.line);
    r.fitTexts(kStock);
    return r;
}

RowValues accountRow(const AccountEntry& e, const Link& link, const QString& company, const Stamp& s)
{
    RowValues r(kAccount);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("EVRAKNO"), e.documentNo);
    r.set(QStringLiteral("ISLEMTARIHI"), e.date);
    r.set(QStringLiteral("CARIKOD"), e.account);
    r.set(QStringLiteral("CARIUNVAN"), e.title);
    r.set(QStringLiteral("ISLEMTURU"), e.kind);
    r.set(QStringLiteral("ACIKLAMA"), e.explanation);
    r.set(QStringLiteral("EKACIKLAMA"), e.note);
    r.set(QStringLiteral("BORC"), e.side == Side::Debit ? e.amount : 0.0);
    r.set(QStringLiteral("ALACAK"), e.side == Side::Credit ? e.amount : 0.0);
    r.set(QStringLiteral("PARABIRIMI"), e.currency);
    r.set(QStringLiteral("VADETARIHI"), e.due);
    r.set(QStringLiteral("EVRAKKAYITNO"), link.key);
    r.set(QStringLiteral("EVRAKCINSI"), kindFor(kindsOf(link.source).account, "cari"));
    if (!e.special1.isEmpty())
        r.set(QStringLiteral("OZELKOD1"), e.special1);
    r.set(QStringLiteral("OZELKOD2"), e.special2);
    stamp(r, s);
    r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    r.fitTexts(kAccount);
    return r;
}

RowValues cashRow(const CashEntry& e, const Link& link, const QString& company, const Stamp& s)
{
    RowValues r(kCash);
    r.set(QStringLiteral("KASAADI"), e.box);
    r.set(QStringLiteral("EVRAKNO"), e.documentNo);
    r.set(QStringLiteral("CARIKOD"), e.account);
    r.set(QStringLiteral("CARIUNVAN"), e.title);
    r.set(QStringLiteral("ISLEMCINSI"), e.kind);
    r.set(QStringLiteral("ISLEMTARIHI"), e.date);
    r.set(QStringLiteral("TUTAR"), e.amount);
    r.set(QStringLiteral("PARABIRIMI"), e.currency);
    r.set(QStringLiteral("ISLEMTURU"), e.income ? QStringLiteral("Gelir") : QStringLiteral("Gider"));
    r.set(QStringLiteral("ACIKLAMA"), e.explanation);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("EVRAKKAYITNO"), link.key);
    r.set(QStringLiteral("EVRAKTURU"), kindFor(kindsOf(link.source).cash, "kasa"));
    r.set(QStringLiteral("OZELKOD1"), e.special1);
    r.set(QStringLiteral("GELIR"), e.income ? e.amount : 0.0);
    r.set(QStringLiteral("GIDER"), e.income ? 0.0 : e.amount);
    if (!e.secondCurrency.isEmpty())
        r.set(QStringLiteral("PARABIRIMI2"), e.secondCurrency);
    if (e.rate.isValid())
        r.set(QStringLiteral("DOVIZKURU"), e.rate);
    if (e.secondAmount.isValid())
        r.set(QStringLiteral("DOVIZTUTARI"), e.secondAmount);
    r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    stamp(r, s);
    r.fitTexts(kCash);
    return r;
}

RowValues bankRow(const BankEntry& e, const Link& link, const QString& company, const Stamp& s)
{
    RowValues r(kBank);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("EVRAKNO"), e.documentNo);
    r.set(QStringLiteral("ISLEMTARIHI"), e.date);
    r.set(QStringLiteral("BANKAKODU"), e.bankCode);
    r.set(QStringLiteral("BANKAADI"), e.bankName);
    r.set(QStringLiteral("CARIKOD"), e.account);
    r.set(QStringLiteral("CARIUNVAN"), e.title);
    r.set(QStringLiteral("ISLEMTURU"), e.inflow ? QStringLiteral("Giriş") : QStringLiteral("Çıkış"));
    r.set(QStringLiteral("ISLEMCINSI"), e.kind);
    r.set(QStringLiteral("GIRIS"), e.inflow ? e.amount : 0.0);
    r.set(QStringLiteral("CIKIS"), e.inflow ? 0.0 : e.amount);
    r.set(QStringLiteral("TUTAR"), e.amount);
    stamp(r, s);
    r.set(QStringLiteral("ACIKLAMA"), e.explanation);
    r.set(QStringLiteral("EVRAKKAYITNO"), link.key);
    r.set(QStringLiteral("EVRAKCINSI"), kindFor(kindsOf(link.source).bank, "banka"));
    r.set(QStringLiteral("VADETARIHI"), e.due);
    r.set(QStringLiteral("OZELKOD1"), e.special1);
    r.set(QStringLiteral("PARABIRIMI"), e.currency);
    r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    r.fitTexts(kBank);
    return r;
}

RowValues totalRow(const CurrencyTotal& t, const Link& link, const QString& company)
{
    RowValues r(kTotals);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("PARABIRIMI"), t.currency);
    r.set(QStringLiteral("EVRAKKAYITNO"), link.key);
    r.set(QStringLiteral("EVRAKCINSI"), kindFor(kindsOf(link.source).totals, "döviz toplamı"));
    r.set(QStringLiteral("TBURUT"), t.gross);
    r.set(QStringLiteral("TISKONTO"), t.discount);
    r.set(QStringLiteral("TNET"), t.net);
    r.set(QStringLiteral("TKDV"), t.vat);
    r.set(QStringLiteral("TTUTAR"), t.total);
    r.set(QStringLiteral("TDOVIZLITUTAR"), t.currencyTotal);
    r.fitTexts(kTotals);
    return r;
}

RowValues voucherRow(const VoucherEntry& e, const Link& link, const QString& company, const Stamp& s)
{
    RowValues r(kVoucher);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("FISTARIHI"), e.date);
    r.set(QStringLiteral("FISNO"), e.number);
    r.set(QStringLiteral("FISTURU"), e.type);
    r.set(QStringLiteral("HESAPKODU"), e.accountCode);
    r.set(QStringLiteral("HESAPACIKLAMASI"), e.accountName);
    r.set(QStringLiteral("ANAHESAPKODU"), e.mainAccount);
    r.set(QStringLiteral("ACIKLAMA"), e.explanation);
    r.set(QStringLiteral("KASAACIKLAMASI"), e.cashText);
    r.set(QStringLiteral("KASAKODU"), e.cashKey);
    r.set(QStringLiteral("BORC"), e.side == Side::Debit ? e.amount : 0.0);
    r.set(QStringLiteral("ALACAK"), e.side == Side::Credit ? e.amount : 0.0);
    r.set(QStringLiteral("EVRAKKAYTNO"), link.key);
    r.set(QStringLiteral("EVRAKTURU"), kindFor(kindsOf(link.source).voucher, "muhasebe fişi"));
    stamp(r, s);
    r.fitTexts(kVoucher);
    return r;
}

} // namespace prg::ledger
