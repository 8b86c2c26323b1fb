/*
 * Provides the shared database and helpers for the invoice entry tests. SetUp seeds two companies
 * with identical items A and B and account C1, so tests can check that each call keeps to one
 * company. newInvoice goes through startNewInvoice, computeLine and computeHeader the way the
 * screen does. storedInvoice and accountRow insert rows directly, as if another screen had left
 * them. Each helper opens and commits its own unit of work, so its rows are visible to the reads
 * that follow through db(), snapshot and invoiceRow.
 */
#pragma once

#include "documents/DocumentCalc.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoicePosting.h"
#include "documents/InvoiceTypes.h"
#include "foundation/ScreenParameters.h"
#include "foundation/SignInContext.h"
#include "support/TestDatabase.h"

#include <functional>

namespace prg::test {

// A database with the account "C1" and the items "A" and "B" (10 in stock) in both companies,
// the invoice screen's parameters, and helpers that write invoices and account rows.
class InvoiceEntryFixture : public DatabaseTest {
protected:
    // A fixed day that the helpers and tests pass as "today", so stored dates and due dates can be
    // compared exactly.
    static inline const QDate kToday{2026, 6, 15};

    void SetUp() override
    {
        // The base setup runs first, because every row below is written through db().
        DatabaseTest::SetUp();
        // The context is used for every startNewInvoice and save; its userName is what the tests
        // expect to find stamped in KULLANICI.
        m_context.companyCode = kCompany;
        m_context.userCode = QStringLiteral("3");
        m_context.userName = QStringLiteral("PERGEL");
        // All seed rows go into one unit of work, and nothing is visible until the commit at the
        // end of SetUp.
        db::UnitOfWork uow(db());
        for (const QString& company : {kCompany, kOtherCompany}) {
            for (const char* code : {"A", "B"})
                uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, STOKACILISMIKTARI) "
                                           "values (?, ?, ?, ?, 10)"),
                            {uow.nextKey(QStringLiteral("AUTOINCSTOK")), company, QString::fromLatin1(code),
                             QStringLiteral("ÜRÜN ") + QString::fromLatin1(code)});
            // The account's address parts, representative (ILGILI), customer type ALICI, ledger
            // code, payment kind NAKIT and 30 due days are the values the tests read back through
            // presets and account terms.
            uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, ADRES, ILCE, IL, "
                                       "V_DAIRESI, V_NO, ILGILI, MUSTERITIPI, KREDITUTARI, MUHASEBEKODU, FKAPALIACIK, "
                                       "CHESAPTURU, VADEGUNSAYISI) values (?, ?, 'C1', 'ŞAHİN TİCARET', 'ATATÜRK CAD. 5', "
                                       "'ÇANKAYA', 'ANKARA', 'KAVAKLIDERE', '1234567890', 'AYŞE', 'ALICI', 0, '120.01', "
                                       "'ACIK', 'NAKIT', 30)"),
                        {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), company});
        }
        uow.commit();
    }

    // The invoice settings of screen parameters given by position, read through the invoice's map.
    documents::DocumentSettings parameters(const QList<std::pair<int, QString>>& values = {}) const
    {
        // An empty parameter set laid out by the invoice map. Positions that are not given keep
        // the map's defaults, so parameters() with no arguments gives the default settings.
        ScreenParameters p(documents::invoiceSettingsMap().layout);
        for (const auto& [position, value] : values)
            p.setValue(position, value);
        return documents::invoiceSettingsMap().read(p);
    }

    // A header stored as "Yeni" stores it, with one line of item A, and the totals the screen
    // shows for it; `adjust` changes the header as the user would before saving.
    RowValues newInvoice(const documents::DocumentSettings& params, double quantity = 1, double price = 100,
                         const std::function<void(RowValues&)>& adjust = {})
    {
        // The header row is inserted by startNewInvoice, and the line is inserted into the same
        // unit of work, so both are committed together.
        db::UnitOfWork uow(db());
        documents::InvoicePreset preset;
        preset.account = QStringLiteral("C1");
        preset.title = QStringLiteral("ŞAHİN TİCARET");
        documents::NewInvoice started = documents::startNewInvoice(uow, m_context, params, preset, kToday);
        RowValues line;
        // FATURAKAYITNO ties the line to the header that was just started; its own key comes from
        // the line generator.
        line.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")));
        line.set(QStringLiteral("SIRKETKODU"), kCompany);
        line.set(QStringLiteral("FATURAKAYITNO"), started.header.value(QStringLiteral("KAYITNO")));
        line.set(QStringLiteral("STOKKODU"), QStringLiteral("A"));
        line.set(QStringLiteral("STOKADI"), QStringLiteral("ÜRÜN A"));
        line.set(QStringLiteral("MIKTAR"), quantity);
        line.set(QStringLiteral("TUTAR"), price);
        line.set(QStringLiteral("KDVORANI"), 0.0);
        line.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
        line.set(QStringLiteral("DOVIZKURU"), 1.0);
        line.set(QStringLiteral("BIRIMCARPANI"), 1.0);
        documents::LineRules rules;
        rules.today = kToday;
        // computeLine fills the line's derived columns before the line is inserted, so the stored
        // line and the one used for the totals are the same.
        documents::computeLine(line, rules);
        insertRow(uow, QStringLiteral("FATURAHAREKETI"), line);
        uow.commit();
        // From here on the header is only changed in memory. The on-account kind, the VAT rate of
        // 0 and the totals are not written to FATURA.
        RowValues header = started.header;
        header.set(QStringLiteral("ACIKKAPALI"), documents::kOnAccount);
        header.set(QStringLiteral("KDVORANI"), 0.0);
        // The totals are built from the single line.
        documents::computeHeader(header, {line});
        // adjust runs after the totals are computed, so anything it changes is not reflected in
        // them unless the caller recomputes.
        if (adjust)
            adjust(header);
        return header;
    }

    // An invoice row of any company, as another screen or an earlier session left it.
    qint64 storedInvoice(const QString& company, const QString& number, const QDate& date, const QString& type,
                         const QString& account = QStringLiteral("C1"), double vat = 0)
    {
        db::UnitOfWork uow(db());
        // The key is drawn before the insert so that it can be returned for later lookups.
        const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
        uow.execute(QStringLiteral("insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, FATURATURU, CARIKOD, "
                                   "FATURADURUMU, KDVTUTARI, EVRAKCINSI) values (?, ?, ?, ?, ?, ?, ?, ?, 'FTR')"),
                    {key, company, number, date.startOfDay(), type, account, documents::kPostedInvoice, vat});
        uow.commit();
        return key;
    }

    // An account movement without a document (an opening balance).
    void accountRow(const QString& company, double debit, double credit, const QString& currency = QStringLiteral("TL"),
                    const QString& account = QStringLiteral("C1"))
    {
        db::UnitOfWork uow(db());
        // The row has no document link, and it is dated kToday.
        uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, BORC, ALACAK, PARABIRIMI, ISLEMTARIHI) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {uow.nextKey(QStringLiteral("AUTOINCCARIHAREKET")), company, account, debit, credit, currency,
                     kToday.startOfDay()});
        uow.commit();
    }

    // Every row of the tables an invoice's save may touch, as text, to compare whole states.
    QStringList snapshot()
    {
        QStringList out;
        // These are the tables a save may touch. Ordering each table by its first column makes two
        // snapshots of the same state compare equal, row by row.
        for (const char* table : {"FATURA", "FATURAHAREKETI", "STOKHAREKETI", "CARI_HAREKET", "KASA", "BANKA", "TTUTARLARI",
                                  "IRSALIYE", "IRSALIYEHAREKETI", "STOK", "FIRMALAR"}) {
            for (const db::Row& r : db().read(QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(table)))) {
                QStringList cells;
                for (int i = 0; i < r.columnCount(); ++i)
                    cells << db::variantText(r.at(i));
                out << QString::fromLatin1(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    db::Row invoiceRow(qint64 key)
    {
        // This expects the row to exist; at(0) on an empty result is not guarded.
        return db().read(QStringLiteral("select * from FATURA where KAYITNO = ?"), {key}).at(0);
    }

    // Filled in SetUp and passed to the document calls as the signed-in user.
    SignInContext m_context;
};

} // namespace prg::test
