#include "accounts/AccountCrossCheck.h"

#include "foundation/Numbers.h"
#include "foundation/SqlValue.h"

#include <algorithm>
#include <cmath>

namespace prg::accounts {

namespace {

const QString kMask = QStringLiteral("#,###.00");

// One module's side of the check: its rows of the account that call for an account row, grouped
// by their link (KIND, LKEY) with their count N, amount AMT, document number DOCNO, date DT and
// title DOCTITLE (the number is the one its account row carries: "K-" or "B-" and the key for the
// cash and bank screens' own rows); and the account rows of the module's type (ISLEMTURU).
struct ModuleQuery {
    CrossCheckModule module;
    QString moduleRows;   // "select KIND, LKEY, N, AMT, DOCNO, DT, DOCTITLE from ... where SIRKETKODU = ? and CARIKOD = ? ..."
    QVariantList moduleParams; // after the company and the account
    QString accountType;  // ISLEMTURU of the account rows
};

// The amount a cash or bank row moves on the account: the second amount when there is one.
const QString kCounterpartAmount =
    QStringLiteral("case when coalesce(DOVIZTUTARI, 0) <> 0 then DOVIZTUTARI else coalesce(TUTAR, 0) end");

std::vector<ModuleQuery> moduleQueries()
{
    std::vector<ModuleQuery> out;
    // Cash: the cash screen's own rows (no link, or linked to themselves as the card's cash
    // closing writes them) and the rows of documents, each of kind "Nakit".
    out.push_back({CrossCheckModule::Cash,
                   QStringLiteral("select case when EVRAKKAYITNO is null then 'KASA' else EVRAKTURU end as KIND, "
                                  "coalesce(EVRAKKAYITNO, KAYITNO) as LKEY, count(*) as N, sum(%1) as AMT, "
                                  "min(case when EVRAKKAYITNO is null or EVRAKKAYITNO = KAYITNO then 'K-' || KAYITNO else EVRAKNO end) as DOCNO, "
                                  "min(ISLEMTARIHI) as DT, min(CARIUNVAN) as DOCTITLE "
                                  "from KASA where SIRKETKODU = ? and CARIKOD = ? and ISLEMCINSI = ? "
                                  "and (((EVRAKTURU = 'KASA' or EVRAKTURU is null) and (EVRAKKAYITNO is null or EVRAKKAYITNO = KAYITNO)) "
                                  "or EVRAKTURU in ('FTR', 'IRSLY', 'SZLSM', 'OPLN')) "
                                  "group by case when EVRAKKAYITNO is null then 'KASA' else EVRAKTURU end, coalesce(EVRAKKAYITNO, KAYITNO)")
                       .arg(kCounterpartAmount),
                   {QStringLiteral("Nakit")},
                   QStringLiteral("Nakit")});
    // Notes and cheques: their own rows and the account rows "Senet" and "Çek" once the notes
    // and cheques are part of the program.
    // Invoices: every posted invoice of the account, once, with its grand total. An invoice made
    // from a waybill has its account rows under the waybill's link ("IRSLY" and the waybill's key).
    out.push_back({CrossCheckModule::Invoice,
                   QStringLiteral("select case when EVRAKCINSI = 'IRSLY' then 'IRSLY' else 'FTR' end as KIND, "
                                  "case when EVRAKCINSI = 'IRSLY' then EVRAKKAYITNO else KAYITNO end as LKEY, "
                                  "count(*) as N, sum(coalesce(GENELTOPLAM, 0)) as AMT, "
                                  "min(FATURANO) as DOCNO, min(FATURATARIHI) as DT, min(CARIUNVAN) as DOCTITLE "
                                  "from FATURA where SIRKETKODU = ? and CARIKOD = ? and FATURADURUMU = ? "
                                  "group by case when EVRAKCINSI = 'IRSLY' then 'IRSLY' else 'FTR' end, "
                                  "case when EVRAKCINSI = 'IRSLY' then EVRAKKAYITNO else KAYITNO end"),
                   {QStringLiteral("ESKİ FATURA")},
                   QStringLiteral("Fatura")});
    // Bank: the bank screen's own wire rows and the card payments of invoices.
    out.push_back({CrossCheckModule::Bank,
                   QStringLiteral("select case when EVRAKKAYITNO is null then 'BANKA' else EVRAKCINSI end as KIND, "
                                  "coalesce(EVRAKKAYITNO, KAYITNO) as LKEY, count(*) as N, sum(%1) as AMT, "
                                  "min(case when EVRAKKAYITNO is null then 'B-' || KAYITNO else EVRAKNO end) as DOCNO, "
                                  "min(ISLEMTARIHI) as DT, min(CARIUNVAN) as DOCTITLE "
                                  "from BANKA where SIRKETKODU = ? and CARIKOD = ? "
                                  "and (((EVRAKCINSI = 'BANKA' or EVRAKCINSI is null) and EVRAKKAYITNO is null and ISLEMCINSI = ?) "
                                  "or EVRAKCINSI = 'FTR') "
                                  "group by case when EVRAKKAYITNO is null then 'BANKA' else EVRAKCINSI end, coalesce(EVRAKKAYITNO, KAYITNO)")
                       .arg(kCounterpartAmount),
                   {QStringLiteral("Nakit")},
                   QStringLiteral("Havale")});
    return out;
}

QVariant firstValid(const QVariant& a, const QVariant& b) { return (a.isValid() && !a.isNull()) ? a : b; }

QString dateText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return formatDate(v.toDate());
    return formatDate(v.toDateTime());
}

QString moduleWord(CrossCheckModule module)
{
    switch (module) {
    case CrossCheckModule::Cash:
        return QStringLiteral("Kasa");
    case CrossCheckModule::Note:
        return QStringLiteral("Senet");
    case CrossCheckModule::Cheque:
        return QStringLiteral("Çek");
    case CrossCheckModule::Invoice:
        return QStringLiteral("FATURA");
    case CrossCheckModule::Bank:
        return QStringLiteral("Banka");
    }
    return {};
}

} // namespace

bool crossCheckAmountsDiffer(double accountAmount, double moduleAmount)
{
    // To the cent first: 10,10 against 9,10 is a whole 1 apart, whatever the binary digits say.
    return std::llround(std::fabs(roundMoney(accountAmount) - roundMoney(moduleAmount)) * 100.0) >= 100;
}

bool CrossCheckDifference::amountsDiffer() const { return crossCheckAmountsDiffer(accountAmount, moduleAmount); }

std::vector<CrossCheckDifference> AccountCrossCheck(db::UnitOfWork& uow, const QString& company, const QString& account)
{
    std::vector<CrossCheckDifference> out;
    if (account.trimmed().isEmpty())
        return out;
    for (const ModuleQuery& q : moduleQueries()) {
        // Both sides grouped by link and joined: only the links that may differ come back (the
        // amount rule itself is applied below, to the cent).
        const QString sql =
            QStringLiteral("with m as (") + q.moduleRows +
            QStringLiteral("), a as (select EVRAKCINSI as KIND, EVRAKKAYITNO as LKEY, count(*) as N, "
                           "sum(coalesce(BORC, 0) + coalesce(ALACAK, 0)) as AMT, min(EVRAKNO) as DOCNO, min(ISLEMTARIHI) as DT, "
                           "min(CARIUNVAN) as DOCTITLE from CARI_HAREKET where SIRKETKODU = ? and CARIKOD = ? and ISLEMTURU = ? "
                           "group by EVRAKCINSI, EVRAKKAYITNO) "
                           "select coalesce(m.KIND, a.KIND), coalesce(m.LKEY, a.LKEY), coalesce(a.N, 0), coalesce(m.N, 0), "
                           "coalesce(a.AMT, 0), coalesce(m.AMT, 0), m.DOCNO, a.DOCNO, m.DT, a.DT, m.DOCTITLE, a.DOCTITLE "
                           "from m full join a on a.KIND = m.KIND and a.LKEY = m.LKEY "
                           "where m.N is distinct from a.N or abs(coalesce(m.AMT, 0) - coalesce(a.AMT, 0)) >= 0.99");
        QVariantList params{company, sqlQuote(account)};
        params += q.moduleParams;
        params << company << sqlQuote(account) << q.accountType;
        uow.forEach(sql, params, [&](const db::Row& r) {
            CrossCheckDifference d;
            d.module = q.module;
            d.kind = db::variantText(r.at(0)).trimmed();
            d.key = r.at(1).isNull() ? 0 : static_cast<qint64>(std::llround(db::variantNumber(r.at(1))));
            d.accountRows = r.at(2).toLongLong();
            d.moduleRows = r.at(3).toLongLong();
            d.accountAmount = db::variantNumber(r.at(4));
            d.moduleAmount = db::variantNumber(r.at(5));
            // The number and date the movement list shows, the module row's when no account row is there.
            d.number = db::variantText(r.at(7)).trimmed();
            if (d.number.isEmpty())
                d.number = db::variantText(r.at(6)).trimmed();
            d.date = firstValid(r.at(9), r.at(8));
            d.title = db::variantText(firstValid(r.at(11), r.at(10))).trimmed();
            if (d.countsDiffer() || d.amountsDiffer())
                out.push_back(std::move(d));
        });
    }
    const auto dayOf = [](const QVariant& v) {
        if (!v.isValid() || v.isNull())
            return QDate();
        return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    };
    std::stable_sort(out.begin(), out.end(), [&](const CrossCheckDifference& a, const CrossCheckDifference& b) {
        if (a.module != b.module)
            return a.module < b.module;
        if (dayOf(a.date) != dayOf(b.date))
            return dayOf(a.date) < dayOf(b.date);
        return a.key < b.key;
    });
    return out;
}

QString crossCheckCountSentence(CrossCheckModule module, qint64 accountRows, qint64 moduleRows)
{
    const QString word = moduleWord(module);
    return QStringLiteral("Cari Hareketteki ") + word + QStringLiteral(" İşlem Adeti [ ") + QString::number(accountRows) +
           QStringLiteral(" ]  İle ") + word + QStringLiteral(" Modülündeki İşlem Adeti [ ") + QString::number(moduleRows) +
           QStringLiteral(" ] Aynı Değil");
}

QString crossCheckAmountSentence(CrossCheckModule module, double accountAmount, double moduleAmount)
{
    const QString word = moduleWord(module);
    const QString start = module == CrossCheckModule::Cheque ? QStringLiteral("Cari Hareketteki Çek Senet Tutarı [ ")
                                                             : QStringLiteral("Cari Hareketteki Toplam ") + word + QStringLiteral(" Tutarı [ ");
    return start + formatNumber(accountAmount, kMask) + QStringLiteral(" ]  İle ") + word + QStringLiteral(" Modülündeki Toplam Tutar [ ") +
           formatNumber(moduleAmount, kMask) + QStringLiteral(" ] Aynı Değil");
}

QStringList crossCheckMessages(const CrossCheckDifference& d)
{
    const bool invoice = d.module == CrossCheckModule::Invoice;
    const QString number = (invoice ? QStringLiteral("FATURA NO=") : QStringLiteral("EVRAK NO=")) + d.number;
    const QString date = (invoice ? QStringLiteral(" FATURA TARIHI=") : QStringLiteral(" ISLEM TARIHI=")) + dateText(d.date);
    QStringList out;
    if (d.countsDiffer())
        out << number + date + QStringLiteral(" CARI ÜNVAN =") + d.title + QStringLiteral("  ") +
                   crossCheckCountSentence(d.module, d.accountRows, d.moduleRows);
    if (d.amountsDiffer())
        out << number + date + QStringLiteral("  CARI ÜNVAN =") + d.title + QStringLiteral("  ") +
                   crossCheckAmountSentence(d.module, d.accountAmount, d.moduleAmount);
    return out;
}

QStringList crossCheckMessages(const std::vector<CrossCheckDifference>& differences)
{
    QStringList out;
    for (const CrossCheckDifference& d : differences)
        out << crossCheckMessages(d);
    return out;
}

} // namespace prg::accounts
