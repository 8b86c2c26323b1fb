#include "accounts/AccountCrossCheck.h"
#include "AccountCrossCheckFixture.h"
#include "admin/DemoData.h"

#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"

using namespace prg;
using namespace prg::accounts;
using namespace Qt::StringLiterals;

using prg::test::AccountCrossCheckTest;
using prg::test::kDay;

namespace {

TEST_F(AccountCrossCheckTest, BooksAsThePostingsWriteThemGiveNoMessage)
{
    EXPECT_EQ(messagesAfter({}), QStringList());
    // The other company's broken rows are its own.
    db::UnitOfWork uow(db());
    EXPECT_EQ(AccountCrossCheck(uow, test::kOtherCompany, u"A"_s).size(), 2u);
    EXPECT_TRUE(AccountCrossCheck(uow, test::kCompany, QString()).empty());
}

TEST_F(AccountCrossCheckTest, EachModuleReportsAMissingADoubledAndAWrongAccountRow)
{
    const QString invoiceRow = u"(select KAYITNO from CARI_HAREKET where SIRKETKODU = '%1' and ISLEMTURU = 'Fatura' and EVRAKKAYITNO = %2)"_s
                                   .arg(test::kCompany)
                                   .arg(m_invoice);
    const QString cashRow = u"(select KAYITNO from CARI_HAREKET where SIRKETKODU = '%1' and EVRAKCINSI = 'KASA' and EVRAKKAYITNO = %2)"_s
                                .arg(test::kCompany)
                                .arg(m_cash);
    const QString bankRow = u"(select KAYITNO from CARI_HAREKET where SIRKETKODU = '%1' and EVRAKCINSI = 'BANKA' and EVRAKKAYITNO = %2)"_s
                                .arg(test::kCompany)
                                .arg(m_bank);
    const auto doubled = [](const QString& row) {
        return u"insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, CARIUNVAN, EVRAKNO, ISLEMTURU, BORC, ALACAK, ISLEMTARIHI, "
               "EVRAKCINSI, EVRAKKAYITNO) select 999999, SIRKETKODU, CARIKOD, CARIUNVAN, EVRAKNO, ISLEMTURU, BORC, ALACAK, ISLEMTARIHI, "
               "EVRAKCINSI, EVRAKKAYITNO from CARI_HAREKET where KAYITNO = "_s + row;
    };
    const QString inv = u"FATURA NO=F-1 FATURA TARIHI=04.05.2026"_s;
    const QString cash = u"EVRAK NO=K-%1 ISLEM TARIHI=04.05.2026"_s.arg(m_cash);
    const QString bank = u"EVRAK NO=B-%1 ISLEM TARIHI=04.05.2026"_s.arg(m_bank);
    struct Case {
        const char* name;
        QString change;
        QStringList messages;
    };
    const Case cases[] = {
        {"invoice row missing", u"delete from CARI_HAREKET where KAYITNO = "_s + invoiceRow,
         {inv + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki FATURA İşlem Adeti [ 0 ]  İle FATURA Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s,
          inv + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam FATURA Tutarı [ 0,00 ]  İle FATURA Modülündeki Toplam Tutar [ 1.180,00 ] Aynı Değil"_s}},
        {"invoice row doubled", doubled(invoiceRow),
         {inv + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki FATURA İşlem Adeti [ 2 ]  İle FATURA Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s,
          inv + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam FATURA Tutarı [ 2.360,00 ]  İle FATURA Modülündeki Toplam Tutar [ 1.180,00 ] Aynı Değil"_s}},
        {"invoice amount 1 off", u"update CARI_HAREKET set BORC = BORC - 1 where KAYITNO = "_s + invoiceRow,
         {inv + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam FATURA Tutarı [ 1.179,00 ]  İle FATURA Modülündeki Toplam Tutar [ 1.180,00 ] Aynı Değil"_s}},
        {"invoice amount 0,5 off", u"update CARI_HAREKET set BORC = BORC + 0.5 where KAYITNO = "_s + invoiceRow, {}},
        {"invoice total changed by 0,99", u"update FATURA set GENELTOPLAM = 1180.99 where KAYITNO = %1"_s.arg(m_invoice), {}},
        {"cash row missing", u"delete from CARI_HAREKET where KAYITNO = "_s + cashRow,
         {cash + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki Kasa İşlem Adeti [ 0 ]  İle Kasa Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s,
          cash + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Kasa Tutarı [ 0,00 ]  İle Kasa Modülündeki Toplam Tutar [ 500,00 ] Aynı Değil"_s}},
        {"cash row doubled", doubled(cashRow),
         {cash + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki Kasa İşlem Adeti [ 2 ]  İle Kasa Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s,
          cash + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Kasa Tutarı [ 1.000,00 ]  İle Kasa Modülündeki Toplam Tutar [ 500,00 ] Aynı Değil"_s}},
        {"cash amount off by more than 1", u"update KASA set TUTAR = 512.25 where KAYITNO = %1"_s.arg(m_cash),
         {cash + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Kasa Tutarı [ 500,00 ]  İle Kasa Modülündeki Toplam Tutar [ 512,25 ] Aynı Değil"_s}},
        {"cash amount 0,5 off", u"update CARI_HAREKET set ALACAK = ALACAK - 0.5 where KAYITNO = "_s + cashRow, {}},
        {"cash source gone", u"delete from KASA where KAYITNO = %1"_s.arg(m_cash),
         {cash + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki Kasa İşlem Adeti [ 1 ]  İle Kasa Modülündeki İşlem Adeti [ 0 ] Aynı Değil"_s,
          cash + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Kasa Tutarı [ 500,00 ]  İle Kasa Modülündeki Toplam Tutar [ 0,00 ] Aynı Değil"_s}},
        {"bank row missing", u"delete from CARI_HAREKET where KAYITNO = "_s + bankRow,
         {bank + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki Banka İşlem Adeti [ 0 ]  İle Banka Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s,
          bank + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Banka Tutarı [ 0,00 ]  İle Banka Modülündeki Toplam Tutar [ 750,00 ] Aynı Değil"_s}},
        {"bank row doubled", doubled(bankRow),
         {bank + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki Banka İşlem Adeti [ 2 ]  İle Banka Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s,
          bank + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Banka Tutarı [ 1.500,00 ]  İle Banka Modülündeki Toplam Tutar [ 750,00 ] Aynı Değil"_s}},
        {"bank amount 1 off", u"update CARI_HAREKET set ALACAK = ALACAK + 1 where KAYITNO = "_s + bankRow,
         {bank + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Banka Tutarı [ 751,00 ]  İle Banka Modülündeki Toplam Tutar [ 750,00 ] Aynı Değil"_s}},
        {"bank amount 0,5 off", u"update BANKA set TUTAR = 750.5 where KAYITNO = %1"_s.arg(m_bank), {}},
        // The rows of an invoice in the cash box and the bank are checked with those modules.
        {"invoice's cash account row missing",
         u"delete from CARI_HAREKET where SIRKETKODU = '%1' and ISLEMTURU = 'Nakit' and EVRAKCINSI = 'FTR'"_s.arg(test::kCompany),
         {u"EVRAK NO=F-2 ISLEM TARIHI=04.05.2026 CARI ÜNVAN =FİRMA A  Cari Hareketteki Kasa İşlem Adeti [ 0 ]  İle Kasa Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s,
          u"EVRAK NO=F-2 ISLEM TARIHI=04.05.2026  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Kasa Tutarı [ 0,00 ]  İle Kasa Modülündeki Toplam Tutar [ 236,00 ] Aynı Değil"_s}},
        {"invoice's bank row gone", u"delete from BANKA where SIRKETKODU = '%1' and EVRAKCINSI = 'FTR'"_s.arg(test::kCompany),
         {u"EVRAK NO=F-3 ISLEM TARIHI=04.05.2026 CARI ÜNVAN =FİRMA A  Cari Hareketteki Banka İşlem Adeti [ 1 ]  İle Banka Modülündeki İşlem Adeti [ 0 ] Aynı Değil"_s,
          u"EVRAK NO=F-3 ISLEM TARIHI=04.05.2026  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam Banka Tutarı [ 590,00 ]  İle Banka Modülündeki Toplam Tutar [ 0,00 ] Aynı Değil"_s}},
        // A cancelled invoice keeps no rows; one that still has its account row is reported as
        // an account row without its invoice.
        {"invoice cancelled with its row left", u"update FATURA set FATURADURUMU = 'İPTAL' where KAYITNO = %1"_s.arg(m_invoice),
         {inv + u" CARI ÜNVAN =FİRMA A  Cari Hareketteki FATURA İşlem Adeti [ 1 ]  İle FATURA Modülündeki İşlem Adeti [ 0 ] Aynı Değil"_s,
          inv + u"  CARI ÜNVAN =FİRMA A  Cari Hareketteki Toplam FATURA Tutarı [ 1.180,00 ]  İle FATURA Modülündeki Toplam Tutar [ 0,00 ] Aynı Değil"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messagesAfter(c.change), c.messages) << c.name;
}

TEST_F(AccountCrossCheckTest, DifferencesComeInModuleOrder)
{
    // A broken bank, invoice and cash row at once: cash first, then invoices, then bank.
    db::UnitOfWork uow(db());
    uow.execute(u"update BANKA set TUTAR = 10 where KAYITNO = ?"_s, {m_bank});
    uow.execute(u"update FATURA set GENELTOPLAM = 10 where KAYITNO = ?"_s, {m_invoice});
    uow.execute(u"update KASA set TUTAR = 10 where KAYITNO = ?"_s, {m_cash});
    std::vector<CrossCheckModule> order;
    for (const CrossCheckDifference& d : AccountCrossCheck(uow, test::kCompany, u"A"_s))
        order.push_back(d.module);
    EXPECT_EQ(order, (std::vector{CrossCheckModule::Cash, CrossCheckModule::Invoice, CrossCheckModule::Bank}));
}

TEST(AccountCrossCheckRule, AmountsDifferFromOneWholeUnitToTheCent)
{
    const struct {
        double account, module;
        bool differ;
    } cases[] = {{100, 100, false},  {100.5, 100, false}, {100, 100.99, false}, {100, 101, true},
                 {9.10, 10.10, true}, {10.10, 9.10, true},  {0, 0.994, false},    {0, 0.996, true}, {-5, 5, true}};
    for (const auto& c : cases)
        EXPECT_EQ(crossCheckAmountsDiffer(c.account, c.module), c.differ) << c.account << " / " << c.module;
    // The cheques' amount sentence has its own wording.
    EXPECT_EQ(crossCheckAmountSentence(CrossCheckModule::Cheque, 1, 2),
              u"Cari Hareketteki Çek Senet Tutarı [ 1,00 ]  İle Çek Modülündeki Toplam Tutar [ 2,00 ] Aynı Değil"_s);
}

// Books written by the program's own postings (invoices of every type and payment kind, cash
// and bank rows of every kind) agree with the check on every account; one broken row shows.
class AccountCrossCheckDemoTest : public test::DatabaseTest {};

TEST_F(AccountCrossCheckDemoTest, EveryAccountOfPostedBooksAgrees)
{
    admin::DemoOptions o;
    o.seed = 7;
    ASSERT_GT(admin::fillDemoCompany(db(), o).postedInvoices, 0);
    const auto all = [&] {
        db::UnitOfWork uow(db());
        QStringList out;
        for (const db::Row& r : uow.query(u"select distinct CARIKOD from FIRMALAR where SIRKETKODU = ?"_s, {test::kCompany}))
            out << crossCheckMessages(AccountCrossCheck(uow, test::kCompany, r.text(u"CARIKOD")));
        return out;
    };
    ASSERT_GT(count(u"CARI_HAREKET"_s, u"ISLEMTURU in ('Fatura', 'Nakit', 'Havale')"_s), 0);
    EXPECT_EQ(all(), QStringList()) << all().join(u'\n').toStdString();

    inUnit([](db::UnitOfWork& uow) {
        uow.execute(u"delete from CARI_HAREKET where KAYITNO = (select min(KAYITNO) from CARI_HAREKET where ISLEMTURU = 'Havale' "
                    "and SIRKETKODU = ?)"_s,
                    {test::kCompany});
    });
    const QStringList found = all();
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found.at(0).contains(u"Cari Hareketteki Banka İşlem Adeti [ 0 ]  İle Banka Modülündeki İşlem Adeti [ 1 ] Aynı Değil"_s));
}

} // namespace
