/*
 * Builds the shared database state for the waybill posting tests and the helpers that drive
 * WaybillPosting against it. SetUp seeds two companies with the same items and account. waybill()
 * then writes a header and its lines straight into the tables without posting them, and returns
 * the header key that post(), run() and the query helpers take. run() opens one unit of work per
 * call and commits only after the callback returns, so each command is its own transaction.
 * snapshot() flattens the touched tables so a test can show that a refused command left no trace.
 */
#pragma once

#include "documents/DocumentSettings.h"
#include "documents/WaybillPosting.h"
#include "documents/WaybillTypes.h"
#include "foundation/RowValues.h"
#include "foundation/ScreenParameters.h"
#include "support/TestDatabase.h"

#include <functional>
#include <vector>

namespace prg::test {

// A database with the account "C1" and the items "A" and "B" (10 in stock) in both companies,
// and helpers that store waybills as the waybill screen stores them and post them.
class WaybillFixture : public DatabaseTest {
protected:
    // Fixed posting date passed to every WaybillPosting and written on headers, so tests can
    // compare movement dates with it.
    static inline const QDate kToday{2026, 6, 15};

    // One waybill line, where vat is a percentage: {"A", 2, 100} with the default 18 gives a gross
    // amount of 2 × 100 × 1.18 = 236.
    struct LineSpec {
        QString item;
        double qty;
        double price;
        double vat = 18;
        QString currency = QStringLiteral("TL");
        double rate = 1;
    };

    void SetUp() override
    {
        DatabaseTest::SetUp();
        db::UnitOfWork uow(db());
        // The same item codes and account are seeded in both companies, while every helper below
        // filters by kCompany.
        for (const QString& company : {kCompany, kOtherCompany}) {
            // Opening and remaining stock both start at 10, which the stock limit cases rely on (6
            // + 5 of A, or 11 of A, exceed it).
            for (const char* code : {"A", "B"})
                uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI, KALANSTOKMIKTARI) "
                                           "values (?, ?, ?, ?, 10, 10)"),
                            {uow.nextKey(QStringLiteral("AUTOINCSTOK")), company, QString::fromLatin1(code),
                             QStringLiteral("Ürün ") + QString::fromLatin1(code)});
            uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, KREDITUTARI) "
                                       "values (?, ?, 'C1', 'ŞAHİN TİCARET', 0)"),
                        {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), company});
        }
        // Committed so that every later unit of work, including one on a second attachment, starts
        // from this state.
        uow.commit();
    }

    // A saved header in state "YENİ İRSALİYE" with its lines, as the waybill screen stores them.
    // `givenKey`: the key an entry of a new document took already.
    qint64 waybill(const QString& type, const QString& kind, const std::vector<LineSpec>& lines,
                   const std::function<void(RowValues&)>& adjust = {}, qint64 givenKey = 0)
    {
        db::UnitOfWork uow(db());
        // A key already handed out by NewDocumentEntry is reused so the header matches that entry;
        // otherwise the generator issues a new one.
        const qint64 key = givenKey > 0 ? givenKey : uow.nextKey(QStringLiteral("AUTOINCIRSALIYE"));
        RowValues h;
        h.set(QStringLiteral("KAYITNO"), key);
        h.set(QStringLiteral("SIRKETKODU"), kCompany);
        // The number is derived from the key, e.g. key 7 gives "I-7", and the invoice tests
        // compare IRSALIYEO against this form.
        h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("I-%1").arg(key));
        h.set(QStringLiteral("IRSALIYETARIHI"), kToday.startOfDay());
        h.set(QStringLiteral("IRSALIYETURU"), type);
        h.set(QStringLiteral("ACIKKAPALI"), kind);
        // Headers start unposted; posting moves them to kPostedWaybill, and invoicing an unposted
        // header is refused.
        h.set(QStringLiteral("IRSALIYEDURUMU"), documents::kNewWaybill);
        h.set(QStringLiteral("CARIKOD"), QStringLiteral("C1"));
        h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("ŞAHİN TİCARET"));
        h.set(QStringLiteral("ACIKLAMA"), QStringLiteral("açıklama"));
        h.set(QStringLiteral("OZELKOD"), QStringLiteral("ÖK1"));
        h.set(QStringLiteral("KDVORANI"), 0.0);
        h.set(QStringLiteral("EVRAKCINSI"), documents::kWaybillLink);
        h.set(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("H"));
        h.set(QStringLiteral("KILIT"), QStringLiteral("H"));
        // Runs after the defaults and before the insert, so it can overwrite any of them or add
        // fields such as the invoice number or totals.
        if (adjust)
            adjust(h);
        insertRow(uow, QStringLiteral("IRSALIYE"), h);
        // An empty list still saves the header, which the no-lines refusal case depends on.
        for (const LineSpec& s : lines) {
            RowValues l;
            l.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCIRSALIYEHAREKETI")));
            l.set(QStringLiteral("SIRKETKODU"), kCompany);
            l.set(QStringLiteral("IRSALIYEKAYITNO"), key);
            l.set(QStringLiteral("STOKKODU"), s.item);
            l.set(QStringLiteral("STOKADI"), QStringLiteral("Ürün ") + s.item);
            l.set(QStringLiteral("MIKTAR"), s.qty);
            l.set(QStringLiteral("TUTAR"), s.price);
            l.set(QStringLiteral("KDVORANI"), s.vat);
            l.set(QStringLiteral("PARABIRIMI"), s.currency);
            l.set(QStringLiteral("DOVIZKURU"), s.rate);
            l.set(QStringLiteral("BIRIMCARPANI"), 1.0);
            l.set(QStringLiteral("DEPOKODU"), QStringLiteral("D1"));
            insertRow(uow, QStringLiteral("IRSALIYEHAREKETI"), l);
        }
        uow.commit();
        return key;
    }

    // The waybill's invoice number and date, as typed on the screen before saving.
    static std::function<void(RowValues&)> invoiceFields(const QString& number, bool create = false)
    {
        // Captured by value so the callable outlives the arguments; FATURAOLUSTUR "E" makes post
        // write the invoice at once, "H" leaves it for a later invoice() call.
        return [number, create](RowValues& h) {
            h.set(QStringLiteral("FATURANO"), number);
            h.set(QStringLiteral("FATURATARIHI"), kToday.startOfDay());
            h.set(QStringLiteral("FATURAOLUSTUR"), create ? QStringLiteral("E") : QStringLiteral("H"));
        };
    }

    // Starts from the layout's default parameters, overwrites the given positions with text
    // values, then reads the settings; e.g. {{24, "0"}} posts without moving goods.
    static documents::DocumentSettings settingsOf(const QList<std::pair<int, QString>>& values = {})
    {
        ScreenParameters p(documents::waybillSettingsMap().layout);
        for (const auto& [position, value] : values)
            p.setValue(position, value);
        return documents::waybillSettingsMap().read(p);
    }

    // Runs f against a fresh WaybillPosting in its own unit of work and commits only after f
    // returns; a throwing f skips the commit and its exception reaches the test. The if constexpr
    // branch lets f return a value (a key, a result) or nothing, and `on` selects another
    // attachment.
    template<typename F>
    auto run(F&& f, const QList<std::pair<int, QString>>& params = {}, db::Database* on = nullptr)
    {
        db::UnitOfWork uow(on ? *on : db());
        documents::WaybillPosting posting(uow, kCompany, QStringLiteral("PERGEL"), settingsOf(params), kToday);
        if constexpr (std::is_void_v<decltype(f(posting))>) {
            f(posting);
            uow.commit();
        } else {
            auto r = f(posting);
            uow.commit();
            return r;
        }
    }

    documents::WaybillPostingResult post(qint64 key, const QList<std::pair<int, QString>>& params = {},
                                         const documents::PostingOptions& options = {})
    {
        return run([&](documents::WaybillPosting& p) { return p.post(key, options); }, params);
    }

    // Reads through the fixture connection, separately from the units of work that run() opens.
    std::vector<db::Row> rows(const QString& sql, const QVariantList& params = {}) { return db().read(sql, params); }

    // Every row of the tables a waybill's commands touch, as text, to compare whole states.
    QStringList snapshot()
    {
        QStringList out;
        for (const char* table : {"IRSALIYE", "IRSALIYEHAREKETI", "FATURA", "FATURAHAREKETI", "STOKHAREKETI", "CARI_HAREKET",
                                  "KASA", "TTUTARLARI", "STOK", "FIRMALAR", "ACIKLAMALAR"}) {
            // Ordering by the first column keeps the list stable between two calls, so equal lists
            // mean no row in these tables was added, removed or changed.
            for (const db::Row& r : db().read(QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(table)))) {
                QStringList cells;
                for (int i = 0; i < r.columnCount(); ++i)
                    cells << db::variantText(r.at(i));
                out << QString::fromLatin1(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    double remaining(const QString& item)
    {
        // Remaining stock of kCompany's item, which posting lowers for issuing types and raises
        // for receiving types.
        return scalar(QStringLiteral("select KALANSTOKMIKTARI from STOK where SIRKETKODU = ? and STOKNO = ?"), {kCompany, item})
            .toDouble();
    }
    double balance()
    {
        // Balance of account C1 in kCompany, where open invoices leave their debit and paid ones
        // settle themselves.
        return scalar(QStringLiteral("select BAKIYE from FIRMALAR where SIRKETKODU = ? and CARIKOD = 'C1'"), {kCompany}).toDouble();
    }
    qint64 stockRows(qint64 key)
    {
        // The key is compared as text because movements hold the waybill key in STOKHAREKETKODU as
        // a string.
        return count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = ? and ISLEMCINSI = 'İRSALİYE'"),
                     {QString::number(key)});
    }
};

} // namespace prg::test
