// The cash and bank templates over rows the postings wrote, filled as the screens fill them:
// each gives its committed layout (tests/reporting/golden/<template>.txt).
#include "reporting/ReportTestSupport.h"
#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"
#include "treasury/TreasuryCriteria.h"
#include "treasury/TreasuryFixture.h"

#include "reporting/ReportData.h"

using namespace prg;
using namespace prg::treasury;
using namespace prg::reporting;

namespace {

// The same title is set on the sign-in context and appended as SIRKETUNVANI to every rendered
// report, so the receipt's company line and the report header show the same text.
const QString kCompanyTitle = QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ.");
// A fixed day keeps the dates in the rendered layouts equal to the golden files; the daily report
// posts on this day and on the two days before it.
const QDate kDay(2026, 3, 12);

// Adds to the treasury fixture a sign-in context that carries a company title and address, and
// gives account A of the signed-in company a full card (title, address, district, city, tax office
// and number) for the receipts and the bank advice to print.
class TreasuryTemplatesTest : public TreasuryTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it inserts the FIRMALAR rows that the update below
        // changes.
        TreasuryTest::SetUp();
        m_ctx.companyCode = test::kCompany;
        m_ctx.userName = QStringLiteral("PERGEL");
        m_ctx.companyTitle = kCompanyTitle;
        m_ctx.companyAddress = QStringLiteral("Atatürk Cad. No:12 Çankaya / ANKARA");
        inUnit([&](db::UnitOfWork& uow) {
            // Only the signed-in company's A is changed; the other company's A keeps its plain
            // "FİRMA A" name.
            uow.execute(QStringLiteral("update FIRMALAR set FIRMA_ADI = ?, ADRES = ?, ILCE = ?, IL = ?, V_DAIRESI = ?, V_NO = ? "
                                       "where CARIKOD = 'A' and SIRKETKODU = ?"),
                        {QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."), QStringLiteral("Gazi Bulvarı No:7"), QStringLiteral("Konak"),
                         QStringLiteral("İZMİR"), QStringLiteral("KONAK"), QStringLiteral("2110045678"), test::kCompany});
        });
    }

    // Posts one cash row as the cash screen would, inside its own unit: it starts a row with
    // default settings, overwrites the fields a user types, posts it and returns the posted row's
    // key.
    qint64 cash(const QString& kind, const QString& direction, const QString& account, const QString& title, double amount,
                const QDate& day, const QString& number, const QString& text)
    {
        return inUnit([&](db::UnitOfWork& uow) {
            CashSettings settings;
            RowValues row = startCashRow(uow, m_ctx, settings, CashStart{});
            row.set(QStringLiteral("ISLEMCINSI"), kind);
            row.set(QStringLiteral("ISLEMTURU"), direction);
            row.set(QStringLiteral("CARIKOD"), account);
            row.set(QStringLiteral("CARIUNVAN"), title);
            row.set(QStringLiteral("TUTAR"), amount);
            // The row's date is a date-time at the start of the day, while postCashRow is given
            // the plain day separately.
            row.set(QStringLiteral("ISLEMTARIHI"), day.startOfDay());
            row.set(QStringLiteral("EVRAKNO"), number);
            row.set(QStringLiteral("ACIKLAMA"), text);
            return postCashRow(uow, m_ctx, row, true, day).key;
        });
    }

    // Loads the template from the source folder, fixes the print time so the layout text repeats
    // exactly, takes the caller's values and appends the company title, then fills the report from
    // the query and lays it out.
    ReportDocument render(const QString& templateName, const ListQuery& q, const ReportValues& values = {})
    {
        Report r = Report::load(test::sourceTemplatesFolder(), templateName);
        r.setPrintTime(test::fixedPrintTime());
        r.values() = values;
        r.values().append(QStringLiteral("SIRKETUNVANI"), kCompanyTitle);
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        // " order by " is added only when the query names an ordering; an empty orderBy leaves the
        // SQL as it stands.
        r.setData(queryDataSet(uow, q.orderBy.isEmpty() ? q.sql : q.sql + QStringLiteral(" order by ") + q.orderBy, q.params));
        ReportDocument doc = r.layout();
        // The read-only unit is committed only after layout has produced the document.
        uow.commit();
        return doc;
    }

    SignInContext m_ctx;
};

TEST_F(TreasuryTemplatesTest, AReceiptForACollectionAndForAPayment)
{
    const qint64 income = cash(kCashKindCash, kIncome, QStringLiteral("A"), QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."), 1234.56, kDay,
                               QStringLiteral("M-0042"), QStringLiteral("Mart ayı hakedişi"));
    // Builds a receipt as the screen does: the stored row is read back, cashReceipt derives the
    // amount in words, the title and the company line, and these go to the template as values.
    const auto receiptOf = [&](qint64 key) {
        const std::optional<RowValues> row = inUnit([&](db::UnitOfWork& uow) { return storedCashRow(uow, test::kCompany, key); });
        const CashReceipt receipt = cashReceipt(*row, m_ctx);
        ReportValues values;
        values.append(QStringLiteral("Mm_yaziylatutar"), receipt.amountInWords);
        values.set(QStringLiteral("Memo3"), receipt.title);
        values.append(QStringLiteral("Memo7"), receipt.companyLine);
        return render(QStringLiteral("kasa.frf"), cashReceiptQuery(test::kCompany, key), values);
    };
    const ReportDocument doc = receiptOf(income);
    test::expectMatchesGolden(QStringLiteral("kasa"), doc.layoutText());
    // 1234.56 is spelled as the lira part 1234 followed by the kuruş part 56.
    EXPECT_EQ(test::textsOf(doc, QStringLiteral("Mm_yaziylatutar")), QStringList{QStringLiteral("BinIkiYüzOtuzDört TL  ElliAlti  Kr")});

    const qint64 payment = cash(kCashKindCash, kExpense, QStringLiteral("B"), QStringLiteral("FİRMA B"), 500, kDay, QStringLiteral("M-0043"),
                                QStringLiteral("Avans"));
    const ReportDocument paid = receiptOf(payment);
    EXPECT_EQ(test::textsOf(paid, QStringLiteral("Memo3")), QStringList{QStringLiteral("TEDİYE MAKBUZU")});
    // For 500 with no kuruş the words stop after the lira part.
    EXPECT_EQ(test::textsOf(paid, QStringLiteral("Mm_yaziylatutar")), QStringList{QStringLiteral("BesYüz TL  ")});
}

TEST_F(TreasuryTemplatesTest, TheDailyReportAndTheCashListOverTheScreensList)
{
    // Rows in key order: a 15000 carry-over two days before, a 1234.56 collection the day before,
    // then a 99.9 expense and a 10000 bank deposit on the day itself.
    cash(kCashKindCarryOver, kIncome, kCarryOverAccount, kCarryOverTitle, 15000, kDay.addDays(-2), QStringLiteral("D-1"), QStringLiteral("Devir"));
    cash(kCashKindCash, kIncome, QStringLiteral("A"), QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."), 1234.56, kDay.addDays(-1),
         QStringLiteral("M-0042"), QStringLiteral("Mart ayı hakedişi"));
    cash(kCashKindCash, kExpense, QStringLiteral("B"), QStringLiteral("FİRMA B"), 99.9, kDay, QStringLiteral("M-0043"), QStringLiteral("Kırtasiye"));
    cash(kCashKindBank, kExpense, QStringLiteral("X"), QStringLiteral("AKBANK"), 10000, kDay, QStringLiteral("M-0044"), QStringLiteral("Bankaya yatan"));
    // The same criteria feed both the daily report and the cash list.
    TreasuryCriteria c(QStringLiteral("KASA"), test::kCompany);
    c.orderBy(QStringLiteral("KAYITNO"), true);
    const ReportDocument daily = render(QStringLiteral("kasarapor4.frf"), c.query());
    test::expectMatchesGolden(QStringLiteral("kasarapor4"), daily.layoutText());
    // The balance traces as 15000 + 1234.56 − 99.9 − 10000 = 6134.66, printed with Turkish
    // thousand and decimal separators.
    EXPECT_EQ(test::textsOf(daily, QStringLiteral("T_BAKIYE")), QStringList{QStringLiteral("6.134,66")});
    const ReportDocument list = render(QStringLiteral("kasarapor1.frf"), c.query());
    test::expectMatchesGolden(QStringLiteral("kasarapor1"), list.layoutText());
}

TEST_F(TreasuryTemplatesTest, ABankAdviceWithTheAmountInWords)
{
    const qint64 key = inUnit([&](db::UnitOfWork& uow) {
        // The row starts from the incoming-wire preset, which decides the advice's header checked
        // at the end.
        RowValues row = startBankRow(uow, m_ctx, kPresetWireIn);
        row.set(QStringLiteral("BANKAKODU"), QStringLiteral("X"));
        row.set(QStringLiteral("BANKAADI"), QStringLiteral("AKBANK"));
        row.set(QStringLiteral("CARIKOD"), QStringLiteral("A"));
        row.set(QStringLiteral("CARIUNVAN"), QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."));
        row.set(QStringLiteral("TUTAR"), 1000.05);
        row.set(QStringLiteral("ISLEMTARIHI"), kDay.startOfDay());
        row.set(QStringLiteral("VADETARIHI"), kDay.startOfDay());
        row.set(QStringLiteral("EVRAKNO"), QStringLiteral("DK-17"));
        row.set(QStringLiteral("ACIKLAMA"), QStringLiteral("Gelen havale"));
        return postBankRow(uow, m_ctx, row, true, false, kDay).key;
    });
    ReportValues values;
    // The amount in words is derived from the same 1000.05 that was posted, so the printed figures
    // and words agree.
    values.append(QStringLiteral("Memo24"), bankAdviceWords(1000.05));
    const ReportDocument doc = render(QStringLiteral("bankadekontu1.frf"), bankAdviceQuery(test::kCompany, key), values);
    test::expectMatchesGolden(QStringLiteral("bankadekontu1"), doc.layoutText());
    EXPECT_EQ(test::textsOf(doc, QStringLiteral("BASLIK")), QStringList{QStringLiteral("BANKA GİRİŞ DEKONTU")});
}

} // namespace
