/*
 * Tests for checkBooks against a demo company written by fillDemoCompany. Each test fills the
 * books, expects no findings or checks that the demo covers the cases, then damages the tables
 * with raw SQL through exec. It then reads the findings again and checks that each break is
 * reported by a substring of its text, and where it matters by its area. fill, exec, texts and
 * digest share the fixture's db(), so every change is committed before checkBooks runs. The SQL
 * uses Firebird syntax: "first 1", "starting with", "is distinct from".
 */
#include "admin/BookCheck.h"
#include "admin/DemoData.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>

using namespace prg;
using namespace prg::admin;
using prg::test::DatabaseTest;
using namespace Qt::StringLiterals;

namespace {

class BookCheckTest : public DatabaseTest {
protected:
    // Fills the fixture's company with the given seed and checks the report's counts (120 posted
    // invoices, 12 counter sales). A failed ASSERT here returns only from this helper, so the
    // calling test carries on.
    void fill(quint32 seed = 7)
    {
        DemoOptions o;
        o.seed = seed;
        const DemoReport r = fillDemoCompany(db(), o);
        ASSERT_EQ(r.postedInvoices, 120);
        ASSERT_EQ(r.counterSales, 12);
    }

    // Runs one statement in its own unit of work and commits it, so the next checkBooks call reads
    // the change.
    void exec(const QString& sql)
    {
        db::UnitOfWork uow(db());
        uow.execute(sql);
        uow.commit();
    }

    // Runs checkBooks on test::kCompany and keeps only each finding's text, dropping its area. The
    // const_cast lets this const helper reach db().
    QStringList texts() const
    {
        QStringList out;
        for (const Finding& f : checkBooks(const_cast<BookCheckTest*>(this)->db(), test::kCompany))
            out << f.text;
        return out;
    }

    // A digest of every row of the tables the demo fills, to compare two generations.
    QByteArray digest()
    {
        // Takes SHA-1 over each value's text, table by table and row by row, ordering rows by
        // their first column so that two fills give the same byte stream.
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* table : {"STOK", "FIRMALAR", "FATURA", "FATURAHAREKETI", "STOKHAREKETI", "CARI_HAREKET", "KASA", "BANKA", "TTUTARLARI", "IRSALIYE", "IRSALIYEHAREKETI"})
            for (const db::Row& r : db().read(QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(table))))
                for (const QVariant& v : r.values())
                    h.addData(db::variantText(v).toUtf8());
        return h.result();
    }
};

} // namespace

// A fresh demo must give no findings. Three damages (card quantity, a deleted account row, an
// orphan stock row) must each show up.
TEST_F(BookCheckTest, DemoBooksAreConsistentAndEveryKindOfDisagreementIsFound)
{
    fill();
    // On failure the findings are printed, one per line.
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('\n')).toStdString();
    // Every type and payment kind is there.
    // (The invoices made from the demo's waybills, collected from them or naming them, aside;
    // the 12 counter sales among them.)
    EXPECT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("FATURADURUMU = 'ESKİ FATURA' and EVRAKCINSI = 'FTR' "
                                                             "and ACIKLAMA is distinct from 'TOPLU İRSALİYE' "
                                                             "and (IRSALIYEO is null or IRSALIYEO not starting with 'İR')")),
              132);
    // The counter sales, in every payment kind.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct ACIKKAPALI) from FATURA where ACIKLAMA = 'HIZLI SATIŞ' "
                                    "and FATURADURUMU = 'ESKİ FATURA'")).toInt(),
              4);
    // Joining the two columns with || counts type and open/closed pairs: 24 distinct pairs must
    // appear.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct FATURATURU || ACIKKAPALI) from FATURA")).toInt(), 24);

    // The item of the earliest stock movement, so the card change and the orphan row hit an item
    // that has movements.
    const QString item = scalar(QStringLiteral("select first 1 STOKNO from STOKHAREKETI order by KAYIT_NO")).toString();
    // The card is now 1 more than its movements add up to, which gives the "kalan miktar" finding.
    exec(QStringLiteral("update STOK set KALANSTOKMIKTARI = KALANSTOKMIKTARI + 1 where STOKNO = '%1'").arg(item));
    // Removes the first invoice's account row, so that invoice expects 1 row and finds 0. The
    // account's card also no longer matches its rows.
    exec(QStringLiteral("delete from CARI_HAREKET where KAYITNO = (select min(KAYITNO) from CARI_HAREKET where EVRAKCINSI = 'FTR')"));
    // An inflow of 5 under key '777777', which names no invoice, so it is counted as an orphan and
    // also changes the item's summed inflow.
    exec(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, STOKHAREKETKODU, GIRISMIKTAR) "
                        "values (999999, 'SISTEM', '%1', 'GİRİŞ', 'FATURA', '777777', 5)").arg(item));
    const QStringList found = texts();
    // Matches by substring, because findings carry numbers that the test does not rebuild.
    auto has = [&](const QString& part) {
        return std::any_of(found.begin(), found.end(), [&](const QString& f) { return f.contains(part); });
    };
    EXPECT_TRUE(has(QStringLiteral("Stok %1: kalan miktar").arg(item))) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(has(QStringLiteral("Stok %1: toplam giriş").arg(item)));           // the orphan row moved the sums
    EXPECT_TRUE(has(QStringLiteral("Kaynak faturası olmayan stok hareketi satırı var: 1")));
    EXPECT_TRUE(has(QStringLiteral("\"Fatura\" cari hareketi 1 satır olmalı, 0 satır var")));
    EXPECT_TRUE(has(QStringLiteral("Cari ")));                                          // the card no longer matches its rows
}

// The demo's waybills: posted, invoiced one by one or at save, collected into one invoice, named
// by an invoice, cancelled; each line's goods moved once. Every break of that is found.
TEST_F(BookCheckTest, WaybillsAndTheirInvoicesAreChecked)
{
    // ASSERT, not EXPECT: the damage below only means something if the demo starts clean.
    fill();
    ASSERT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('\n')).toStdString();
    // The demo must hold posted and cancelled waybills, a collected invoice and cash rows written
    // by waybills.
    EXPECT_GT(count(QStringLiteral("FATURA"), QStringLiteral("EVRAKCINSI = 'IRSLY' and FATURADURUMU = 'ESKİ FATURA'")), 0);
    EXPECT_GT(count(QStringLiteral("FATURA"), QStringLiteral("EVRAKCINSI = 'IRSLY' and FATURADURUMU = 'İPTAL'")), 0);
    EXPECT_GT(count(QStringLiteral("FATURA"), QStringLiteral("ACIKLAMA = 'TOPLU İRSALİYE' and FATURADURUMU = 'ESKİ FATURA'")), 0);
    EXPECT_GT(count(QStringLiteral("KASA"), QStringLiteral("EVRAKTURU = 'IRSLY'")), 0);
    // Each line of a collected or named waybill moved once: by the waybill, never by the invoice.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from STOKHAREKETI s join FATURA f on s.STOKHAREKETKODU = cast(f.KAYITNO as varchar(25)) "
                                    "where s.ISLEMCINSI = 'FATURA' and (f.ACIKLAMA = 'TOPLU İRSALİYE' or f.IRSALIYEO starting with 'İR')"))
                  .toInt(),
              0);

    const QString waybill = scalar(QStringLiteral("select first 1 STOKHAREKETKODU from STOKHAREKETI where ISLEMCINSI = 'İRSALİYE' "
                                                  "order by KAYIT_NO")).toString();
    exec(QStringLiteral("delete from STOKHAREKETI where KAYIT_NO = (select min(KAYIT_NO) from STOKHAREKETI where ISLEMCINSI = 'İRSALİYE')"));
    // Drops the first waybill cash row, so that waybill's cash rows differ from what is expected.
    exec(QStringLiteral("delete from KASA where KAYITNO = (select min(KAYITNO) from KASA where EVRAKTURU = 'IRSLY')"));
    // An invoice that names a waybill. Its goods must move only through the waybill.
    const QString named = scalar(QStringLiteral("select first 1 KAYITNO from FATURA where IRSALIYEO starting with 'İR' "
                                                "and EVRAKCINSI = 'FTR'")).toString();
    const QString item = scalar(QStringLiteral("select first 1 STOKNO from STOK")).toString();
    // A 1-unit outflow under that invoice's record, so it now has 1 stock row where 0 are
    // expected.
    exec(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMTURU, ISLEMCINSI, STOKHAREKETKODU, CIKISMIKTAR) "
                        "values (999998, 'SISTEM', '%1', 'ÇIKIŞ', 'FATURA', '%2', 1)").arg(item, named));
    // Points the first collected waybill at a number that no collected invoice has.
    exec(QStringLiteral("update IRSALIYE set FATURANO = 'YOK' where KAYITNO = (select min(KAYITNO) from IRSALIYE where ACIKLAMA = 'TOPLU İRSALİYE')"));
    const QStringList found = texts();
    auto has = [&](const QString& part) {
        return std::any_of(found.begin(), found.end(), [&](const QString& f) { return f.contains(part); });
    };
    // Joined once, so every failing EXPECT prints all findings.
    const QString all = found.join(QLatin1Char('\n'));
    EXPECT_TRUE(has(QStringLiteral("(kayıt %1): stok hareketi").arg(waybill))) << all.toStdString();
    EXPECT_TRUE(has(QStringLiteral("kasa satırları beklenenden farklı"))) << all.toStdString();
    EXPECT_TRUE(has(QStringLiteral("(kayıt %1): stok hareketi 0 satır olmalı, 1 satır var").arg(named))) << all.toStdString();
    EXPECT_TRUE(has(QStringLiteral("Toplu irsaliye faturası bulunamayan faturalaşmış irsaliye var: 1"))) << all.toStdString();
}

// Derived rows that are there but say something else than their invoice or their movements.
TEST_F(BookCheckTest, ChangedDerivedRowsAreFound)
{
    fill();
    // The first account code of company 'SISTEM', substituted into the last change's %1.
    const QString account = scalar(QStringLiteral("select first 1 CARIKOD from FIRMALAR where SIRKETKODU = 'SISTEM' "
                                                  "order by CARIKOD")).toString();
    // All changes are applied before one checkBooks run, so each finding must still appear with
    // the others present.
    const struct {
        const char* change;
        const char* finding;
    } cases[] = {
        {"update STOKHAREKETI set CIKISMIKTAR = CIKISMIKTAR + 1 where KAYIT_NO = (select min(KAYIT_NO) from STOKHAREKETI "
         "where ISLEMCINSI = 'FATURA' and CIKISMIKTAR > 0)",
         "stok hareketlerindeki miktar"},
        {"update KASA set GELIR = GELIR + 10 where KAYITNO = (select min(KAYITNO) from KASA where EVRAKTURU = 'FTR' and GELIR > 0)",
         "kasa satırları beklenenden farklı"},
        {"update BANKA set GIRIS = GIRIS + 1 where KAYITNO = (select min(KAYITNO) from BANKA where EVRAKCINSI = 'FTR' and GIRIS > 0)",
         "banka satırları beklenenden farklı"},
        {"delete from TTUTARLARI where KAYITNO = (select min(KAYITNO) from TTUTARLARI where EVRAKCINSI = 'FTR')",
         "döviz toplamı 1 satır olmalı, 0 satır var"},
        {"update FIRMALAR set BORC = BORC + 1, BAKIYE = BAKIYE + 1 where CARIKOD = '%1'", "kayıtlı borç"},
    };
    // arg is applied to every change. Only the last one has %1; Qt returns the others unchanged.
    for (const auto& c : cases)
        exec(QString::fromUtf8(c.change).arg(account));
    const QStringList found = texts();
    // Each case's finding text must appear in some finding.
    for (const auto& c : cases)
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const QString& f) { return f.contains(QString::fromUtf8(c.finding)); }))
            << c.finding << "\n" << found.join(QLatin1Char('\n')).toStdString();
    // The account whose card is off is named with what its movements add up to.
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const QString& f) { return f.startsWith(QStringLiteral("Cari %1: kayıtlı").arg(account)); }));
}

// Two fills with seed 11 in separate databases must give byte-identical tables.
TEST_F(BookCheckTest, TheSameSeedGivesTheSameBooks)
{
    fill(11);
    const QByteArray first = digest();
    // A second company in a fresh folder with the same seed.
    test::TestProgramFolder other;
    // A second database, so the fixture's db() stays as the first fill left it.
    auto db2 = other.open();
    DemoOptions o;
    o.seed = 11;
    // The report is ignored here; only the rows are compared.
    fillDemoCompany(*db2, o);
    // Repeats digest()'s loop over db2, because digest() always reads the fixture's db().
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const char* table : {"STOK", "FIRMALAR", "FATURA", "FATURAHAREKETI", "STOKHAREKETI", "CARI_HAREKET", "KASA", "BANKA", "TTUTARLARI", "IRSALIYE", "IRSALIYEHAREKETI"})
        for (const db::Row& r : db2->read(QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(table))))
            for (const QVariant& v : r.values())
                h.addData(db::variantText(v).toUtf8());
    EXPECT_EQ(h.result(), first);
}

// A fill cut off by an exception from its progress callback must leave books that checkBooks
// accepts.
TEST_F(BookCheckTest, ADemoStoppedAfterTheCardsLeavesBooksThatAgree)
{
    // Stopped once the cards and the opening balances are written (the tool killed, a power
    // cut): every opening balance is already on its card.
    DemoOptions o;
    // A type local to the test, so EXPECT_THROW passes only for this deliberate stop.
    struct Stopped {};
    EXPECT_THROW(fillDemoCompany(db(), o,
                                 [](const QString& line) {
                                     // The stop comes at the progress line that contains "cari
                                     // kart hazır".
                                     if (line.contains(QStringLiteral("cari kart hazır")))
                                         throw Stopped{};
                                 }),
                 Stopped);
    // Proves that the stop came after the opening-balance rows ('DEVİR') were written.
    ASSERT_GT(count(QStringLiteral("CARI_HAREKET"), QStringLiteral("EVRAKNO = 'DEVİR'")), 0);
    EXPECT_TRUE(texts().isEmpty()) << texts().join(QLatin1Char('\n')).toStdString();
}

// Cash and bank rows must agree with the account, bank and ledger rows posted with them. Gone or
// wrong links are reported under "kasa", "banka" or "kaynak".
TEST_F(BookCheckTest, CashAndBankRowsAreCheckedAgainstTheirPostings)
{
    fill();
    // Every kind of cash and bank row is there, exchanges and vouchers included.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct ISLEMCINSI || ISLEMTURU) from KASA where EVRAKTURU = 'KASA' and EVRAKKAYITNO is null"))
                  .toInt(), 5);
    // Cash vouchers, which carry a source key, must exist next to the plain cash rows.
    EXPECT_GT(count(QStringLiteral("KASA"), QStringLiteral("EVRAKTURU = 'KASA' and EVRAKKAYITNO is not null")), 0);
    // Four distinct kinds of bank row without a source.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct ISLEMCINSI) from BANKA where EVRAKCINSI = 'BANKA' and EVRAKKAYITNO is null")).toInt(), 4);
    // Bank postings in GMUHASEBE1 whose FISNO is null.
    EXPECT_GT(count(QStringLiteral("GMUHASEBE1"), QStringLiteral("EVRAKTURU = 'BANKA' and FISNO is null")), 0);

    // Drops the first account row written by a cash source.
    exec(QStringLiteral("delete from CARI_HAREKET where KAYITNO = (select min(KAYITNO) from CARI_HAREKET where EVRAKCINSI = 'KASA')"));
    // Drops the first bank row that has a source, so that source's bank rows differ from what is
    // expected.
    exec(QStringLiteral("delete from BANKA where KAYITNO = (select min(KAYITNO) from BANKA where EVRAKCINSI = 'BANKA' and EVRAKKAYITNO is not null)"));
    // One debit is raised by 1, so that ledger slip no longer balances.
    exec(QStringLiteral("update GMUHASEBE1 set BORC = BORC + 1 where KAYITNO = (select min(KAYITNO) from GMUHASEBE1 where EVRAKTURU = 'BANKA' and BORC > 0)"));
    // A cash row naming a cash source that is gone, and an account row naming an invoice's cash
    // row as if the cash screen had written it.
    exec(QStringLiteral("insert into KASA (KAYITNO, SIRKETKODU, EVRAKTURU, EVRAKKAYITNO, TUTAR, GELIR, ISLEMTURU) "
                        "values (888888, 'SISTEM', 'KASA', 777777, 5, 5, 'Gelir')"));
    // Takes the lowest cash row written by an invoice and names it as a cash source for an account
    // row, creating a derived group that belongs to no source.
    exec(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, ISLEMTURU, BORC, ALACAK, EVRAKCINSI, EVRAKKAYITNO) "
                        "select 888889, 'SISTEM', 'KASA', 'Nakit', 0, 0, 'KASA', min(KAYITNO) from KASA where EVRAKTURU = 'FTR'"));
    // Used only for failure messages; has() below needs each finding's area.
    const QStringList found = texts();
    // Calls checkBooks again on each use, because texts() drops the area.
    const auto has = [&](const QString& area, const QString& part) {
        const std::vector<Finding> all = checkBooks(db(), test::kCompany);
        return std::any_of(all.begin(), all.end(), [&](const Finding& f) { return f.area == area && f.text.contains(part); });
    };
    EXPECT_TRUE(has(QStringLiteral("kasa"), QStringLiteral("cari hareketler beklenenden farklı"))) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(has(QStringLiteral("banka"), QStringLiteral("banka satırları beklenenden farklı")));
    EXPECT_TRUE(has(QStringLiteral("banka"), QStringLiteral("muhasebe fişi dengesiz")));
    EXPECT_TRUE(has(QStringLiteral("kasa"), QStringLiteral("bağlı olmayan türetilmiş satır grubu var: 1")));
    EXPECT_TRUE(has(QStringLiteral("kaynak"), QStringLiteral("Kaynak kasa kaydı olmayan kasa satırı var: 1")));
}

// A derived row of every ledger whose source is gone is counted once, under its ledger and the
// kind of source it names; a key that is no whole number names no record.
TEST_F(BookCheckTest, DerivedRowsOfEveryLedgerWithoutTheirSourceAreFound)
{
    // One orphan per ledger and source kind must each be reported exactly once.
    fill();
    const QString bankRow = db().read(QStringLiteral("select min(KAYITNO) from BANKA where EVRAKCINSI = 'BANKA' and EVRAKKAYITNO is null"))
                                .front()
                                .at(0)
                                .toString();
    ASSERT_FALSE(bankRow.isEmpty());
    // The last case's key is the real bank row plus 0.5, for example 42 + 0.5 = 42.5. That key is
    // not a whole number, so it must count as naming no record even though row 42 exists.
    const struct {
        QString insert;
        QString finding;
    } cases[] = {
        {u"insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, ISLEMCINSI, STOKHAREKETKODU, GIRISMIKTAR) "
         "values (777001, 'SISTEM', 'YOK', 'İRSALİYE', '777001', 1)"_s,
         u"Kaynak irsaliyesi olmayan stok hareketi satırı var: 1"_s},
        {u"insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, EVRAKCINSI, EVRAKKAYITNO, BORC) values (777002, 'SISTEM', 'YOK', 'CEK', 777002, 1)"_s,
         u"Kaynak çeki olmayan cari hareket satırı var: 1"_s},
        {u"insert into KASA (KAYITNO, SIRKETKODU, EVRAKTURU, EVRAKKAYITNO, GELIR) values (777003, 'SISTEM', 'SNT', 777003, 1)"_s,
         u"Kaynak senedi olmayan kasa satırı var: 1"_s},
        {u"insert into BANKA (KAYITNO, SIRKETKODU, EVRAKCINSI, EVRAKKAYITNO, GIRIS) values (777004, 'SISTEM', 'KASA', 777004, 1)"_s,
         u"Kaynak kasa kaydı olmayan banka satırı var: 1"_s},
        {u"insert into TTUTARLARI (KAYITNO, SIRKETKODU, EVRAKCINSI, EVRAKKAYITNO, PARABIRIMI) values (777005, 'SISTEM', 'İRS', 777005, 'TL')"_s,
         u"Kaynak irsaliyesi olmayan döviz toplamı satırı var: 1"_s},
        {u"insert into GMUHASEBE1 (KAYITNO, SIRKETKODU, EVRAKTURU, EVRAKKAYTNO, BORC) values (777006, 'SISTEM', 'BANKA', 777006, 1)"_s,
         u"Kaynak banka kaydı olmayan muhasebe fişi satırı var: 1"_s},
        {u"insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, EVRAKCINSI, EVRAKKAYITNO, BORC) values (777007, 'SISTEM', 'YOK', 'BANKA', %1 + 0.5, 1)"_s
             .arg(bankRow),
         u"Kaynak banka kaydı olmayan cari hareket satırı var: 1"_s},
    };
    for (const auto& c : cases)
        exec(c.insert);
    const QStringList found = texts();
    // QStringList::contains compares whole strings, so each count must be exactly 1 and every
    // finding's wording must match in full.
    for (const auto& c : cases)
        EXPECT_TRUE(found.contains(c.finding)) << c.finding.toStdString() << "\n" << found.join(QLatin1Char('\n')).toStdString();
}
