/*
 * Exercises the counter sale against the test database, from its settings through scanning,
 * saving, abandoning, cancelling and bulk line edits. The fixture helpers follow the screen's
 * order: newSale stores a header, each scan stores one line through the line rules and merges the
 * returned totals into the in-memory header, and save asks its questions before posting in its own
 * unit of work. Refusals come back as messages, and tests compare snapshot() before and after a
 * step to show that a refused step wrote nothing. boxes is shared by every helper, so a test
 * queues answers with answerYes before a save and reads back the questions asked.
 */
#include "InvoiceEntryFixture.h"

#include "admin/BookCheck.h"
#include "documents/InvoiceLineEntry.h"
#include "documents/InvoiceSave.h"
#include "foundation/ActionFlags.h"
#include "foundation/Refusal.h"
#include "quicksale/QuickSale.h"
#include "support/ScriptedMessages.h"

using namespace prg;
using namespace Qt::StringLiterals;
using namespace prg::documents;
using namespace prg::quicksale;
using prg::test::kCompany;
namespace qtexts = prg::quicksale::texts;

namespace {

// SetUp gives the items A and B barcodes, prices and VAT rates, and adds a third item C. Every
// helper below uses kCompany and the fixed day kToday.
class QuickSaleTest : public test::InvoiceEntryFixture {
protected:
    void SetUp() override
    {
        InvoiceEntryFixture::SetUp();
        db::UnitOfWork uow(db());
        // Barcodes, prices and VAT rates of the fixture's items, and a third item without VAT.
        uow.execute(QStringLiteral("update STOK set BARKODKODU = '869A', SATISFIYATI1 = 10, KDV = 18, PARABIRIMI = 'TL', "
                                   "BIRIMCARPANI = 1 where STOKNO = 'A'"));
        uow.execute(QStringLiteral("update STOK set BARKODKODU = '869B', SATISFIYATI1 = 25, KDV = 8, PARABIRIMI = 'TL', "
                                   "BIRIMCARPANI = 1 where STOKNO = 'B'"));
        // C has KDV 0, so a scan gives it the settings' zero-VAT rate: 18 by default, or whatever
        // position 15 holds.
        uow.execute(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, BARKODKODU, SATISFIYATI1, KDV, "
                                   "PARABIRIMI, BIRIMCARPANI, STOKACILISMIKTARI) values (?, ?, 'C', 'ÜRÜN C', '869C', 4.5, 0, "
                                   "'TL', 1, 10)"),
                    {uow.nextKey(QStringLiteral("AUTOINCSTOK")), kCompany});
        // Committed here so that every later unit of work finds the barcodes and prices.
        uow.commit();
    }

    // Starts from the layout's values and overwrites the given positions as texts. For example,
    // {{1, "10"}} yields a maximum discount of 10.
    DocumentSettings quickSettings(const QList<std::pair<int, QString>>& values = {}) const
    {
        ScreenParameters p(quickSaleSettingsMap().layout);
        for (const auto& [position, value] : values)
            p.setValue(position, value);
        return quickSaleSettings(p);
    }

    // Always built with the default quick settings, whatever settings the sale itself uses.
    AccountTerms customer()
    {
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        return AccountTerms::forAccount(uow, kCompany, QStringLiteral("C1"), quickSettings());
    }

    // "Yeni" on the counter: the header stored with the customer.
    RowValues newSale(const DocumentSettings& s, bool withCustomer = true)
    {
        db::UnitOfWork uow(db());
        // Without a customer the header has no account, which save later refuses with
        // kAccountEmpty.
        const std::optional<AccountTerms> c = withCustomer ? std::optional<AccountTerms>(customer()) : std::nullopt;
        // The key comes from AUTOINCFATURA in the same unit of work that stores the header.
        RowValues h = startQuickSale(uow, m_context, s, c, false, kToday, uow.nextKey(QStringLiteral("AUTOINCFATURA")));
        uow.commit();
        return h;
    }

    // A scan as the screen runs it: the item by its barcode, the line stored through the
    // invoice's line rules in one unit of work; the header as the screen then shows it.
    void scan(RowValues& header, const QString& barcode, const DocumentSettings& s, double quantity = 1,
              const std::function<void(RowValues&)>& adjust = {})
    {
        db::UnitOfWork uow(db());
        const std::optional<db::Row> item = findItemByBarcode(uow, kCompany, barcode);
        // A failed ASSERT_TRUE returns from scan only, so the calling test keeps running with an
        // unchanged header.
        ASSERT_TRUE(item) << barcode.toStdString();
        RowValues line = newLineValues(header, AccountTerms{}, s, m_context, kToday);
        // The item's values override the new line's defaults. counterPricing gets false here,
        // meaning the no-VAT box is not ticked.
        line.merge(scannedLine(*item, quantity, counterPricing(s, 0, false)));
        // adjust runs after the merge and before storeLine, so its values go through the line
        // rules as if they had been typed.
        if (adjust)
            adjust(line);
        // A Refusal here leaves scan before the commit and before the header merge.
        const StoredLine stored = storeLine(uow, m_context, header, line, s, {}, kToday);
        uow.commit();
        // Keeps the in-memory header's totals equal to what was stored, so GENELTOPLAM read after
        // the scans is the amount that save posts.
        header.merge(stored.totals.header);
    }

    // "Kaydet": the questions with no unit of work open, then one unit of work that rolls back
    // on a refusal. Returns the refusal, empty when saved.
    QString save(const RowValues& header, const DocumentSettings& s, QuickSaleState state = editing(),
                 const ActionFlags& flags = ActionFlags::allGranted())
    {
        // The save rules get the database itself, not a unit of work, because the questions are
        // asked outside any unit.
        QuickSaleSave rules(db(), m_context, s, flags, boxes, kToday);
        try {
            // A declined question returns "(no)". This is distinct both from a refusal's text and
            // from the empty string of a saved sale.
            if (!rules.ask(header, state))
                return QStringLiteral("(no)");
            db::UnitOfWork uow(db());
            rules.post(uow, header, state);
            uow.commit();
        } catch (const Refusal& r) {
            return r.message();
        }
        return {};
    }

    // A default QuickSaleState is refused as locked, as SaveChecksRefuseBeforeAnythingIsWritten
    // shows, so save defaults to an editing state.
    static QuickSaleState editing()
    {
        QuickSaleState s;
        s.editing = true;
        return s;
    }

    // The key newSale drew, as the header keeps it.
    static qint64 keyOf(const RowValues& h) { return h.value(QStringLiteral("KAYITNO")).toLongLong(); }

    // Runs a statement with the sale's key as its only bound value.
    std::vector<db::Row> rows(const QString& sql, qint64 key) { return db().read(sql, {key}); }

    // Scripted message boxes shared by save and the tests. Answers are queued before a call, and
    // the texts asked are recorded for later checks.
    test::ScriptedMessages boxes;
};

TEST_F(QuickSaleTest, SettingsComeFromTheCounterSalesOwnPositions)
{
    const DocumentSettings empty = quickSettings();
    // Position 1 left empty means there is no maximum discount at all, not a maximum of 0.
    EXPECT_FALSE(empty.maxDiscountRate);
    EXPECT_EQ(empty.printTemplate, u"fatura.frf"_s);
    EXPECT_EQ(empty.priceFormat, u"#,##0.00"_s);
    EXPECT_EQ(empty.zeroVatItemRate, 18);
    EXPECT_TRUE(empty.showChange);
    EXPECT_FALSE(empty.checkDuplicateNumber);
    // Never the invoice's own switches: a counter sale has no per-currency rows, no credit
    // limit, no averaged due dates and always moves its stock.
    EXPECT_FALSE(empty.perCurrency || empty.creditLimitCheck || empty.salesDueDates || empty.alwaysTl);
    EXPECT_TRUE(empty.postMovements);

    // As this test reads them: 1 is the maximum discount, 2 the default VAT, 6 "E" no VAT, 7 the
    // automatic account, 9 the print template, 10 "H" no new sale after saving, 13 "1" the
    // duplicate-number check, 15 the zero-VAT item rate and 16 "E" a locked price.
    const DocumentSettings s = quickSettings({{1, u"10"_s}, {2, u"8"_s}, {6, u"E"_s}, {7, u"C1"_s}, {9, u"fis.frf"_s},
                                              {10, u"H"_s}, {13, u"1"_s}, {15, u"8"_s}, {16, u"E"_s}});
    EXPECT_EQ(s.maxDiscountRate, 10.0);
    EXPECT_EQ(s.defaultVatRate, 8);
    EXPECT_TRUE(s.noVat);
    EXPECT_EQ(s.autoAccount, u"C1"_s);
    EXPECT_EQ(s.printTemplate, u"fis.frf"_s);
    EXPECT_FALSE(s.newAfterSave);
    EXPECT_TRUE(s.checkDuplicateNumber);
    EXPECT_TRUE(s.showChange);
    EXPECT_EQ(s.zeroVatItemRate, 8);
    EXPECT_TRUE(s.priceLocked);
    // Position 13 set to "H" turns the change display off.
    EXPECT_FALSE(quickSettings({{13, u"H"_s}}).showChange);
}

TEST_F(QuickSaleTest, DefaultParametersReplaceTheRowsWholeAndNeedTheSpecialRight)
{
    {
        db::UnitOfWork uow(db());
        EXPECT_FALSE(quickSaleParametersExist(uow));
        std::array<QString, 8> texts;
        texts.fill(u"E"_s);
        texts[7] = u"H"_s; // OZELYETKI2
        // Without special right 2 the write is refused, and the next check shows it left no
        // parameter rows behind.
        EXPECT_THROW(writeDefaultQuickSaleParameters(uow, ActionFlags::fromTexts(texts)), Refusal);
        EXPECT_FALSE(quickSaleParametersExist(uow));
        writeDefaultQuickSaleParameters(uow, ActionFlags::allGranted());
        // Writing twice must still leave 28 rows, because each write replaces the rows whole
        // instead of adding to them.
        writeDefaultQuickSaleParameters(uow, ActionFlags::allGranted());
        uow.commit();
    }
    EXPECT_EQ(db().read(u"select count(*) from FORMPAREMETRELERI where FORMADI = 'hizlisatis' and SIRKETKODU = 'SISTEM'"_s)
                  .at(0)
                  .at(0)
                  .toInt(),
              28);
    const ScreenParameters p = ScreenParameters::load(db(), quickSaleSettingsMap().layout);
    // Checks one value from each part of the default rows: the discount cap, a closed switch, the
    // switches 10 to 13 and the price format.
    EXPECT_EQ(p.value(1), u"100"_s);
    EXPECT_EQ(p.value(4), u"Kapalı"_s);
    for (int i = 10; i <= 13; ++i)
        EXPECT_EQ(p.value(i), u"E"_s) << i;
    EXPECT_EQ(p.value(28), u"#,##0.00"_s);
    // Ten product buttons, Stok1 to Stok10, none of them with an item code yet.
    const std::vector<ProductButton> buttons = productButtons(p);
    ASSERT_EQ(buttons.size(), 10u);
    EXPECT_EQ(buttons[0].caption, u"Stok1"_s);
    EXPECT_EQ(buttons[9].caption, u"Stok10"_s);
    EXPECT_TRUE(buttons[0].code.isEmpty());
    // The default "100" in position 1 lets any discount up to 100 % through.
    EXPECT_EQ(quickSaleSettings(p).maxDiscountRate, 100.0);
}

TEST_F(QuickSaleTest, ThreeScansPaidInCashPostOneSetOfRowsAsASalesInvoice)
{
    const DocumentSettings s = quickSettings();
    // The header starts on account, taken from the customer's card. Switching it to cash below
    // makes save add the cash rows.
    RowValues h = newSale(s);
    EXPECT_EQ(h.text(u"ACIKLAMA"_s), kQuickSaleMark);
    EXPECT_EQ(h.text(u"ACIKKAPALI"_s), kOnAccount); // the card's "ACIK"
    h.set(u"ACIKKAPALI"_s, kPaidCash);
    h.set(u"KDVORANI"_s, 0.0); // the lines' own VAT
    scan(h, u"869A"_s, s);
    scan(h, u"869B"_s, s, 2);
    scan(h, u"869C"_s, s);
    // A: 10 + 18 % = 11.80; B: 2 x 25 + 8 % = 54; C: 4.50 with the default 18 % = 5.31.
    EXPECT_NEAR(h.number(u"GENELTOPLAM"_s), 71.11, 1e-9);
    // One yes for the save question. The texts check that follows shows no other question was
    // asked.
    boxes.answerYes();
    ASSERT_EQ(save(h, s), QString());
    EXPECT_EQ(boxes.texts(), QStringList{savetexts::kSaveQuestion});
    boxes.answerYes();
    ASSERT_EQ(save(h, s), QString()); // saving again replaces the rows

    const qint64 k = keyOf(h);
    const db::Row header = invoiceRow(k);
    EXPECT_EQ(header.text(u"FATURADURUMU"), kPostedInvoice);
    EXPECT_EQ(header.text(u"FATURATURU"), kSalesInvoice);
    EXPECT_EQ(header.text(u"ACIKLAMA"), kQuickSaleMark);
    const std::vector<db::Row> stock = rows(
        u"select STOKNO, ISLEMTURU, CIKISMIKTAR, ACIKLAMA from STOKHAREKETI where STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA' "
        "order by STOKNO"_s, k);
    // Ordered by STOKNO, so index 1 is B, which was scanned with quantity 2.
    ASSERT_EQ(stock.size(), 3u);
    EXPECT_EQ(stock[1].text(u"STOKNO"), u"B"_s);
    EXPECT_EQ(stock[1].number(u"CIKISMIKTAR"), 2);
    for (const db::Row& r : stock) {
        EXPECT_EQ(r.text(u"ISLEMTURU"), u"ÇIKIŞ"_s);
        EXPECT_EQ(r.text(u"ACIKLAMA"), kSalesInvoice);
    }
    const std::vector<db::Row> account = rows(
        u"select ISLEMTURU, ACIKLAMA, EKACIKLAMA, BORC, ALACAK, VADETARIHI, PARABIRIMI, EVRAKNO from CARI_HAREKET "
        "where EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR' order by KAYITNO"_s, k);
    // The invoice's debit and the cash payment's credit, both 71.11. This is why the balance
    // checked at the end stays at 0.
    ASSERT_EQ(account.size(), 2u);
    EXPECT_EQ(account[0].text(u"ISLEMTURU"), u"Fatura"_s);
    EXPECT_EQ(account[0].number(u"BORC"), 71.11);
    EXPECT_EQ(account[1].text(u"ISLEMTURU"), u"Nakit"_s);
    EXPECT_EQ(account[1].number(u"ALACAK"), 71.11);
    for (const db::Row& r : account) {
        EXPECT_EQ(r.text(u"ACIKLAMA"), u"SATIŞ FATURASI ve Kapalı Fatura"_s);
        EXPECT_EQ(r.text(u"EKACIKLAMA"), kQuickSaleMark);
        EXPECT_EQ(r.text(u"PARABIRIMI"), u"TL"_s);
        // Due on the sale's date, not on the customer's 30 days.
        EXPECT_EQ(r.value(u"VADETARIHI").toDate(), kToday);
        EXPECT_EQ(r.text(u"EVRAKNO"), header.text(u"FATURANO"));
    }
    const std::vector<db::Row> cash =
        rows(u"select ISLEMTURU, GELIR, TUTAR from KASA where EVRAKKAYITNO = ? and EVRAKTURU = 'FTR'"_s, k);
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0].text(u"ISLEMTURU"), u"Gelir"_s);
    EXPECT_EQ(cash[0].number(u"TUTAR"), 71.11);
    // A cash sale writes neither a bank row nor a dispatch note.
    EXPECT_TRUE(rows(u"select KAYITNO from BANKA where EVRAKKAYITNO = ?"_s, k).empty());
    EXPECT_TRUE(rows(u"select KAYITNO from IRSALIYE where EVRAKKAYITNO = ?"_s, k).empty());
    // The cash sale leaves the customer's balance where it was.
    EXPECT_EQ(db().read(u"select BAKIYE from FIRMALAR where CARIKOD = 'C1' and SIRKETKODU = ?"_s, {kCompany}).at(0).at(0).toDouble(), 0);
}

TEST_F(QuickSaleTest, LineAmountsAndTheSalesVat)
{
    const DocumentSettings s = quickSettings();
    // 10 x 3, 10 % discount, 18 % VAT: gross 30, discount 3, net 27, VAT 4.86, line 31.86.
    for (const double headerVat : {0.0, 18.0}) {
        RowValues h = newSale(s);
        h.set(u"KDVORANI"_s, headerVat);
        // The 10 % discount is set before storeLine, so the stored line already holds the
        // discounted amounts.
        scan(h, u"869A"_s, s, 3, [](RowValues& l) { l.set(u"ISKONTOORANI"_s, 10.0); });
        const db::Row line = rows(u"select BURUTTUTAR, ISKONTOTUTARI, NETTUTAR, KDVTUTARI, TOPLAMTUTAR from FATURAHAREKETI "
                                  "where FATURAKAYITNO = ?"_s, keyOf(h)).at(0);
        EXPECT_NEAR(line.number(u"BURUTTUTAR"), 30, 1e-9);
        EXPECT_NEAR(line.number(u"ISKONTOTUTARI"), 3, 1e-9);
        EXPECT_NEAR(line.number(u"NETTUTAR"), 27, 1e-9);
        EXPECT_NEAR(line.number(u"KDVTUTARI"), 4.86, 1e-9);
        EXPECT_NEAR(line.number(u"TOPLAMTUTAR"), 31.86, 1e-9);
        // With the header rate 0 the sale's VAT is the lines'; with 18 it is 18 % of the goods.
        EXPECT_NEAR(h.number(u"GENELTOPLAM"_s), 31.86, 1e-9) << headerVat;
    }
}

TEST_F(QuickSaleTest, ScannedVatFollowsTheItemTheDefaultAndNoVat)
{
    db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
    const db::Row a = *findItemByBarcode(uow, kCompany, u"869A"_s);
    const db::Row c = *findItemByBarcode(uow, kCompany, u"869C"_s);
    struct Case {
        const db::Row* item;
        QList<std::pair<int, QString>> parameters;
        bool noVatTicked;
        double vat;
    };
    // Case by case: A keeps its own 18. C with position 15 at 8 takes 8. C with no setting takes
    // the default 18. A ticked no-VAT box gives 0 even when position 15 is set. Position 6 "E"
    // gives 0 even for A's 18.
    const Case cases[] = {{&a, {}, false, 18},       {&c, {{15, u"8"_s}}, false, 8}, {&c, {}, false, 18},
                          {&c, {{15, u"8"_s}}, true, 0}, {&a, {{6, u"E"_s}}, false, 0}};
    for (const Case& t : cases) {
        // Quantity 0 is passed and MIKTAR comes back as 1, so a zero quantity becomes one.
        const RowValues line = scannedLine(*t.item, 0, counterPricing(quickSettings(t.parameters), 0, t.noVatTicked));
        EXPECT_EQ(line.number(u"KDVORANI"_s), t.vat);
        EXPECT_EQ(line.number(u"MIKTAR"_s), 1);
    }
    // A typed code names the item by its code or, failing that, by its barcode.
    EXPECT_EQ(findTypedItem(uow, kCompany, u"A"_s)->text(u"STOKNO"), u"A"_s);
    EXPECT_EQ(findTypedItem(uow, kCompany, u"869B"_s)->text(u"STOKNO"), u"B"_s);
    EXPECT_FALSE(findTypedItem(uow, kCompany, u"X"_s));
    // An empty or negative typed quantity falls back to 1.
    EXPECT_EQ(scanQuantity(u"3"_s), 3);
    EXPECT_EQ(scanQuantity(u""_s), 1);
    EXPECT_EQ(scanQuantity(u"-2"_s), 1);
}

TEST_F(QuickSaleTest, ADiscountAboveTheMaximumIsRefusedBeforeAnythingIsStored)
{
    // Position 1 caps the discount at 10 %, so the 15 % set below is refused.
    const DocumentSettings s = quickSettings({{1, u"10"_s}});
    RowValues h = newSale(s);
    const QStringList before = snapshot();
    db::UnitOfWork uow(db());
    RowValues line = newLineValues(h, AccountTerms{}, s, m_context, kToday);
    line.merge(scannedLine(*findItemByBarcode(uow, kCompany, u"869A"_s), 1, counterPricing(s, 0, false)));
    line.set(u"ISKONTOORANI"_s, 15.0);
    try {
        storeLine(uow, m_context, h, line, s, {}, kToday);
        FAIL() << "stored";
    } catch (const Refusal& r) {
        EXPECT_EQ(r.message(), u"Tanımlanan Max. İskonto Oranından Fazla İsk. Yapamazsınız"_s);
    }
    // Committed even after the refusal, so the unchanged snapshot proves that storeLine wrote
    // nothing before refusing.
    uow.commit();
    EXPECT_EQ(snapshot(), before);
    // Exactly the maximum is allowed.
    scan(h, u"869A"_s, s, 1, [](RowValues& l) { l.set(u"ISKONTOORANI"_s, 10.0); });
    EXPECT_EQ(rows(u"select count(*) from FATURAHAREKETI where FATURAKAYITNO = ?"_s, keyOf(h)).at(0).at(0).toInt(), 1);
}

TEST_F(QuickSaleTest, ALineWithoutAnItemIsRefusedWhateverParameter12Says)
{
    // Both values of position 12 must refuse a line that has no STOKKODU.
    for (const QString& p12 : {u"E"_s, u"H"_s}) {
        const DocumentSettings s = quickSettings({{12, p12}});
        RowValues h = newSale(s);
        const QStringList before = snapshot();
        db::UnitOfWork uow(db());
        RowValues line = newLineValues(h, AccountTerms{}, s, m_context, kToday);
        line.set(u"MIKTAR"_s, 1.0);
        line.set(u"TUTAR"_s, 10.0);
        try {
            storeLine(uow, m_context, h, line, s, {}, kToday);
            FAIL() << "stored with parameter 12 " << p12.toStdString();
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), u"Stok Kodu Boş Olmaz"_s);
        }
        // Committed for the same reason: any write made before the refusal would show up in the
        // snapshot.
        uow.commit();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(QuickSaleTest, ACardSaleNeedsABankAccountAndKeepsItThroughAChange)
{
    const DocumentSettings s = quickSettings();
    RowValues h = newSale(s);
    h.set(u"ACIKKAPALI"_s, kCard);
    scan(h, u"869A"_s, s);
    const QStringList before = snapshot();
    // A card sale with no bank in its state is refused before any question is asked.
    EXPECT_EQ(save(h, s), qtexts::kCardNeedsBank);
    EXPECT_TRUE(boxes.empty()); // refused before the question
    EXPECT_EQ(snapshot(), before);

    QuickSaleState state = editing();
    // The bank account's currency is USD while the sale is in TL. The bank and account rows below
    // take the bank's currency.
    state.bank = BankAccount{u"B1"_s, u"ZİRAAT"_s, u"USD"_s};
    boxes.answerYes();
    ASSERT_EQ(save(h, s, state), QString());
    const qint64 k = keyOf(h);
    const auto bankRows = [&] {
        return rows(u"select BANKAKODU, EVRAKNO, PARABIRIMI, GIRIS from BANKA where EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"_s, k);
    };
    ASSERT_EQ(bankRows().size(), 1u);
    EXPECT_EQ(bankRows()[0].text(u"EVRAKNO"), h.text(u"FATURANO"_s)); // the sale's number, not "F-" + key
    EXPECT_EQ(bankRows()[0].text(u"PARABIRIMI"), u"USD"_s);           // the bank's own currency
    const std::vector<db::Row> havale =
        rows(u"select PARABIRIMI, ALACAK from CARI_HAREKET where EVRAKKAYITNO = ? and ISLEMTURU = 'Havale'"_s, k);
    ASSERT_EQ(havale.size(), 1u);
    EXPECT_EQ(havale[0].text(u"PARABIRIMI"), u"USD"_s);

    // "Değiştir" twice without choosing again: the bank row is written with the same account.
    {
        db::UnitOfWork uow(db());
        // beginChange runs in its own committed unit of work, before the save that finishes the
        // change.
        QuickSaleSave(db(), m_context, s, ActionFlags::allGranted(), boxes, kToday).beginChange(uow, k);
        uow.commit();
    }
    // change.bank is left unset, yet afterwards the bank row still names B1.
    QuickSaleState change = editing();
    change.finishingChange = true;
    ASSERT_EQ(save(h, s, change), QString());
    ASSERT_EQ(bankRows().size(), 1u);
    EXPECT_EQ(bankRows()[0].text(u"BANKAKODU"), u"B1"_s);
}

TEST_F(QuickSaleTest, SaveChecksRefuseBeforeAnythingIsWritten)
{
    // Position 13 "1" turns the duplicate-number check on, which the third case needs.
    const DocumentSettings s = quickSettings({{13, u"1"_s}});
    // An empty sale (as closing with Yes saves it), a sale without customer, a used number.
    RowValues empty = newSale(s);
    RowValues noCustomer = newSale(s, false);
    scan(noCustomer, u"869A"_s, s);
    RowValues duplicate = newSale(s);
    scan(duplicate, u"869A"_s, s);
    // Stores another sales invoice under the same number, so that number counts as used.
    storedInvoice(kCompany, duplicate.text(u"FATURANO"_s), kToday, kSalesInvoice);
    const std::pair<RowValues*, QString> cases[] = {
        {&empty, qtexts::kNoLines}, {&noCustomer, savetexts::kAccountEmpty}, {&duplicate, invoicetexts::kNumberUsed}};
    for (const auto& [header, refusal] : cases) {
        const QStringList before = snapshot();
        // A yes is queued for each save, so a refusal cannot come from a declined question.
        boxes.answerYes();
        EXPECT_EQ(save(*header, s), refusal);
        EXPECT_EQ(snapshot(), before) << refusal.toStdString();
    }
    // A locked screen and a payment kind of no kind: refused before the question.
    boxes.clear();
    // A default state is not editing, and save refuses it as locked.
    QuickSaleState locked;
    EXPECT_EQ(save(duplicate, s, locked), savetexts::kLocked);
    RowValues odd = duplicate;
    // 'Peşin' is not one of the payment kinds that save accepts.
    odd.set(u"ACIKKAPALI"_s, u"Peşin"_s);
    EXPECT_EQ(save(odd, s), savetexts::kInvalidPaymentKind);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(QuickSaleTest, AbandoningANewSaleRemovesItsLinesSerialNumbersAndHeader)
{
    const DocumentSettings s = quickSettings();
    RowValues h = newSale(s);
    scan(h, u"869A"_s, s);
    const qint64 k = keyOf(h);
    {
        db::UnitOfWork uow(db());
        // A serial number row tied to the unsaved sale, to show that abandon removes it as well.
        uow.execute(u"insert into SERINOLAR (KAYIT_NO, SIRKETKODU, STOKNO, SERINO, EVRAKKAYITNO, EVRAKTURU) "
                    "values (?, ?, 'A', 'SN-1', ?, 'FATURA')"_s,
                    {uow.nextKey(u"AUTOINCSERINOLAR"_s), kCompany, double(k)});
        QuickSaleSave(db(), m_context, s, ActionFlags::allGranted(), boxes, kToday).abandon(uow, k);
        uow.commit();
    }
    EXPECT_TRUE(rows(u"select KAYITNO from FATURA where KAYITNO = ?"_s, k).empty());
    EXPECT_TRUE(rows(u"select KAYITNO from FATURAHAREKETI where FATURAKAYITNO = ?"_s, k).empty());
    EXPECT_TRUE(rows(u"select KAYIT_NO from SERINOLAR where EVRAKKAYITNO = ?"_s, k).empty());

    // A saved sale is not abandoned.
    RowValues saved = newSale(s);
    scan(saved, u"869B"_s, s);
    boxes.answerYes();
    ASSERT_EQ(save(saved, s), QString());
    db::UnitOfWork uow(db());
    // Once saved, the header is no longer a new sale, so abandon refuses it.
    EXPECT_THROW(QuickSaleSave(db(), m_context, s, ActionFlags::allGranted(), boxes, kToday).abandon(uow, keyOf(saved)), Refusal);
}

TEST_F(QuickSaleTest, CancellingASavedSaleRemovesItsRowsAndKeepsTheBooksRight)
{
    const DocumentSettings s = quickSettings();
    const auto stockOf = [&](const QString& item) {
        return db().read(u"select KALANSTOKMIKTARI from STOK where STOKNO = ? and SIRKETKODU = ?"_s, {item, kCompany}).at(0).number(u"KALANSTOKMIKTARI");
    };
    {
        // The cards agree with their movements before the sales.
        db::UnitOfWork uow(db());
        // The item cards are set to their opening quantities first, so checkBooks finds nothing
        // that predates the sales.
        uow.execute(u"update STOK set KALANSTOKMIKTARI = coalesce(STOKACILISMIKTARI, 0)"_s);
        uow.commit();
    }
    const double opening = stockOf(u"A"_s);
    // Both payment kinds get the same bank account; the card sale needs it to be saved at all.
    for (const QString& kind : {kPaidCash, kCard}) {
        RowValues h = newSale(s);
        h.set(u"ACIKKAPALI"_s, kind);
        scan(h, u"869A"_s, s, 2);
        scan(h, u"869B"_s, s);
        QuickSaleState state = editing();
        state.bank = BankAccount{u"B1"_s, u"ZİRAAT"_s, u"TL"_s};
        boxes.answerYes();
        ASSERT_EQ(save(h, s, state), QString());
        const qint64 k = keyOf(h);
        // The save moved 2 of item A out of stock.
        EXPECT_EQ(stockOf(u"A"_s), opening - 2);

        // Without special right 2 nothing happens.
        std::array<QString, 8> texts;
        texts.fill(u"E"_s);
        texts[7] = u"H"_s;
        const ActionFlags noSpecial2 = ActionFlags::fromTexts(texts);
        // confirmCancel refuses outright without special right 2.
        EXPECT_THROW(confirmCancel(noSpecial2, boxes), Refusal);
        {
            const QStringList before = snapshot();
            db::UnitOfWork uow(db());
            EXPECT_THROW(QuickSaleSave(db(), m_context, s, noSpecial2, boxes, kToday).cancel(uow, k), Refusal);
            // Rolled back after the refusal, and the snapshot then shows the database as it was.
            uow.rollback();
            EXPECT_EQ(snapshot(), before);
        }

        boxes.answerYes();
        // With every right granted, the cancel question is asked and answered yes.
        ASSERT_TRUE(confirmCancel(ActionFlags::allGranted(), boxes));
        EXPECT_EQ(boxes.last(), invoicetexts::kCancelQuestion);
        {
            db::UnitOfWork uow(db());
            QuickSaleSave(db(), m_context, s, ActionFlags::allGranted(), boxes, kToday).cancel(uow, k);
            uow.commit();
        }
        EXPECT_EQ(invoiceRow(k).text(u"FATURADURUMU"), kCancelled);
        // Each of the sale's posted rows, for stock, account, cash and bank, must be gone for
        // either payment kind.
        for (const QString& derived : {u"select KAYIT_NO from STOKHAREKETI where STOKHAREKETKODU = ? and ISLEMCINSI = 'FATURA'"_s,
                                       u"select KAYITNO from CARI_HAREKET where EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"_s,
                                       u"select KAYITNO from KASA where EVRAKKAYITNO = ? and EVRAKTURU = 'FTR'"_s,
                                       u"select KAYITNO from BANKA where EVRAKKAYITNO = ? and EVRAKCINSI = 'FTR'"_s})
            EXPECT_TRUE(rows(derived, k).empty()) << kind.toStdString() << ": " << derived.toStdString();
        // The lines stay with the cancelled sale; the items have their stock back.
        EXPECT_EQ(rows(u"select KAYITNO from FATURAHAREKETI where FATURAKAYITNO = ?"_s, k).size(), 2u);
        EXPECT_EQ(stockOf(u"A"_s), opening);
        QStringList findings;
        // Any finding from the book check is gathered into the failure message.
        for (const admin::Finding& f : admin::checkBooks(db(), kCompany))
            findings << f.area + u": "_s + f.text;
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();

        // Cancelled once is cancelled.
        db::UnitOfWork uow(db());
        try {
            QuickSaleSave(db(), m_context, s, ActionFlags::allGranted(), boxes, kToday).cancel(uow, k);
            FAIL() << "cancelled twice";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), u"Bu Fatura Zaten İPTAL Edilmiş. Yeniden İptal Edemessiniz "_s);
        }
    }
}

TEST_F(QuickSaleTest, BulkEditsChangeTheLinesTheyName)
{
    // Position 1 caps discounts at 20 %, so the 25 further down is refused.
    const DocumentSettings s = quickSettings({{1, u"20"_s}});
    const auto line = [](const char* code, const char* brand, const char* group, const char* currency) {
        RowValues l;
        l.set(u"STOKKODU"_s, QString::fromUtf8(code));
        l.set(u"MARKA"_s, QString::fromUtf8(brand));
        l.set(u"GRUPKODU"_s, QString::fromUtf8(group));
        l.set(u"PARABIRIMI"_s, QString::fromUtf8(currency));
        l.set(u"MIKTAR"_s, 1.0);
        l.set(u"TUTAR"_s, 10.0);
        l.set(u"DOVIZKURU"_s, 1.0);
        l.set(u"KDVORANI"_s, 18.0);
        l.set(u"ISKONTOORANI"_s, 0.0);
        return l;
    };
    // A and B share the brand ÜLKER, and A and C the group GIDA. B is in USD and C in EURO. The
    // current line is A, so the brand and group come from it.
    const std::vector<RowValues> lines{line("A", "ÜLKER", "GIDA", "TL"), line("B", "ÜLKER", "İÇECEK", "USD"),
                                       line("C", "ETİ", "GIDA", "EURO")};
    struct Case {
        BulkEdit edit;
        QString answer;
        QString column;
        std::array<double, 3> expected; // the column on A, B, C; the current line is A
        std::array<bool, 3> touched;    // the lines the edit changes (and computes again)
    };
    // Worked cases: raising prices by 10 turns 10 into 11 on every line. DiscountByBrand matches A
    // and B, DiscountByGroup matches A and C, and both together match A alone. The USD rate
    // reaches only B and the euro rate only C. An empty discount answer sets 0 on every line.
    const Case cases[] = {
        {BulkEdit::RaisePrices, u"10"_s, u"TUTAR"_s, {11, 11, 11}, {true, true, true}},
        {BulkEdit::Discount, u"5"_s, u"ISKONTOORANI"_s, {5, 5, 5}, {true, true, true}},
        {BulkEdit::Discount, u""_s, u"ISKONTOORANI"_s, {0, 0, 0}, {true, true, true}},
        {BulkEdit::DiscountByBrand, u"5"_s, u"ISKONTOORANI"_s, {5, 5, 0}, {true, true, false}},
        {BulkEdit::DiscountByGroup, u"5"_s, u"ISKONTOORANI"_s, {5, 0, 5}, {true, false, true}},
        {BulkEdit::DiscountByBrandAndGroup, u"5"_s, u"ISKONTOORANI"_s, {5, 0, 0}, {true, false, false}},
        {BulkEdit::UsdRate, u"32,5"_s, u"DOVIZKURU"_s, {1, 32.5, 1}, {false, true, false}},
        {BulkEdit::EuroRate, u"35"_s, u"DOVIZKURU"_s, {1, 1, 35}, {false, false, true}},
        {BulkEdit::Vat, u"8"_s, u"KDVORANI"_s, {8, 8, 8}, {true, true, true}},
    };
    for (const Case& c : cases) {
        std::vector<RowValues> edited = lines;
        // The edit is built from the answer and the current line, then applied to a fresh copy of
        // the three lines in each case.
        const std::optional<LineEdit> change = bulkLineEdit(c.edit, c.answer, lines[0], s);
        ASSERT_TRUE(change) << bulkEditCaption(c.edit).toStdString();
        // None of the input lines carries TOPLAMTUTAR, so a positive total afterwards marks a line
        // that editLines computed again.
        editLines(edited, *change, LineRules{});
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(edited[i].number(c.column), c.expected[i], 1e-9) << bulkEditCaption(c.edit).toStdString() << " line " << i;
            // A changed line is computed again; the others are left as they were.
            EXPECT_EQ(edited[i].number(u"TOPLAMTUTAR"_s) > 0, c.touched[i]) << bulkEditCaption(c.edit).toStdString() << " line " << i;
        }
    }
    // The prompts name the current line's brand and group.
    EXPECT_EQ(bulkEditQuestion(BulkEdit::DiscountByBrandAndGroup, lines[0]).prompt,
              u"ÜLKER Marka ile GIDA Grup Kodlu Hareketlerde Uygulanacak İskonto Oranını Giriniz"_s);
    EXPECT_EQ(bulkEditQuestion(BulkEdit::UsdRate, lines[0]).title, u" K U R  "_s);
    // Refused: a discount above parameter 1, a rate that is no rate; text that is no number does nothing.
    EXPECT_THROW(bulkLineEdit(BulkEdit::DiscountByBrand, u"25"_s, lines[0], s), Refusal);
    EXPECT_THROW(bulkLineEdit(BulkEdit::UsdRate, u"0"_s, lines[0], s), Refusal);
    // Text that is not a number yields no edit rather than a refusal.
    EXPECT_FALSE(bulkLineEdit(BulkEdit::Vat, u"on sekiz"_s, lines[0], s));
}

TEST_F(QuickSaleTest, ADiscountByBrandOnAStoredSaleStoresTheLinesAndTheTotals)
{
    {
        db::UnitOfWork uow(db());
        // A and C become ÜLKER and B becomes ETİ, so a brand discount should reach two of the
        // three stored lines.
        uow.execute(u"update STOK set MARKA = 'ÜLKER' where STOKNO in ('A', 'C')"_s);
        uow.execute(u"update STOK set MARKA = 'ETİ' where STOKNO = 'B'"_s);
        uow.commit();
    }
    const DocumentSettings s = quickSettings();
    RowValues h = newSale(s);
    h.set(u"KDVORANI"_s, 0.0);
    scan(h, u"869A"_s, s);
    scan(h, u"869B"_s, s);
    scan(h, u"869C"_s, s);
    // For DiscountByBrand the current line only needs its brand.
    const RowValues current = [&] {
        RowValues l;
        l.set(u"MARKA"_s, u"ÜLKER"_s);
        return l;
    }();
    {
        db::UnitOfWork uow(db());
        // Returns the number of stored lines changed, here A and C.
        EXPECT_EQ(editInvoiceLines(uow, m_context, keyOf(h), *bulkLineEdit(BulkEdit::DiscountByBrand, u"10"_s, current, s), s, kToday), 2);
        uow.commit();
    }
    const std::vector<db::Row> stored =
        rows(u"select STOKKODU, ISKONTOORANI, TOPLAMTUTAR from FATURAHAREKETI where FATURAKAYITNO = ? order by STOKKODU"_s, keyOf(h));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].number(u"ISKONTOORANI"), 10);
    EXPECT_EQ(stored[1].number(u"ISKONTOORANI"), 0);
    EXPECT_EQ(stored[2].number(u"ISKONTOORANI"), 10);
    // A: 10 - 10 % + 18 % = 10.62; B: 27; C: 4.50 - 10 % + 18 % = 4.779.
    EXPECT_NEAR(stored[0].number(u"TOPLAMTUTAR"), 10.62, 1e-9);
    // The lines add up to 10.62 + 27 + 4.779 = 42.399, yet the header holds 42.40, so a rounding
    // to two decimals happens on the way to the header total.
    EXPECT_NEAR(invoiceRow(keyOf(h)).number(u"GENELTOPLAM"), 42.40, 1e-9);
}

TEST_F(QuickSaleTest, SmallRules)
{
    // The change: 37.50 paid with two notes of 20.
    EXPECT_DOUBLE_EQ(changeDue(40, 37.5), 2.5);
    // When nothing is paid the change is 0, not a negative amount.
    EXPECT_EQ(changeDue(0, 37.5), 0);
    // Ordering by a clicked title: only the grid's own columns reach the statement.
    const QStringList grid{u"BARKODKODU"_s, u"STOKKODU"_s, u"MIKTAR"_s};
    // Matching ignores case and returns the grid's own spelling of the column.
    EXPECT_EQ(lineOrderColumn(u"miktar"_s, grid), u"MIKTAR"_s);
    // Text beyond a column name, a column outside the grid and an empty title all give no column.
    EXPECT_FALSE(lineOrderColumn(u"MIKTAR; delete from STOK"_s, grid));
    EXPECT_FALSE(lineOrderColumn(u"KAYITNO"_s, grid));
    EXPECT_FALSE(lineOrderColumn(QString(), grid));
}

} // namespace
