/*
 * Checks the invoice entry logic against the fixture's database: starting a new invoice and its
 * proposed number, account card presets and account terms, the balance panel, due alerts,
 * duplicate and waybill checks, the reserved explanation, marking as posted, and moving through
 * the list. Most calls run inside inUnit, which supplies a unit of work. refusalOf turns a thrown
 * Refusal into its message, so each check compares texts, with an empty text meaning that nothing
 * was refused. Tests first write the rows a case needs through the fixture's helpers, then read
 * FATURA back through invoiceRow.
 */
#include "InvoiceEntryFixture.h"

#include "accounts/AccountCard.h"
#include "foundation/ActionFlags.h"
#include "foundation/NewDocumentBusyGuard.h"
#include "foundation/Refusal.h"

using namespace prg;
using namespace prg::documents;

namespace {

class InvoiceEntryTest : public test::InvoiceEntryFixture {
protected:
    // Reads the account's terms inside a unit of work. The defaults are company kCompany, account
    // C1 and empty settings.
    AccountTerms terms(const QString& company = test::kCompany, const QString& code = QStringLiteral("C1"),
                       const DocumentSettings& params = {})
    {
        return inUnit([&](db::UnitOfWork& uow) { return AccountTerms::forAccount(uow, company, code, params); });
    }

    // Returns the message of a Refusal thrown by f, or an empty string if f returns normally. Any
    // other exception passes through to the test.
    QString refusalOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Refusal& r) {
            return r.message();
        }
        return {};
    }
};

} // namespace

TEST_F(InvoiceEntryTest, NewInvoiceTakesTheParameterDefaultsAndIsStoredAtOnce)
{
    // The company has two invoices of different types, and the other company's invoice is not
    // counted, so the proposed number is 2 + 1 = "3".
    storedInvoice(test::kCompany, QStringLiteral("1"), kToday, kSalesInvoice);
    storedInvoice(test::kCompany, QStringLiteral("2"), kToday, kPurchaseInvoice);
    storedInvoice(test::kOtherCompany, QStringLiteral("1"), kToday, kSalesInvoice);

    db::UnitOfWork uow(db());
    // Settings are given by screen position. Position 5 makes the new invoice a purchase invoice,
    // position 2 sets KDVORANI 18, position 3 sets ISKONTOORANI 5, and position 4 "Acık" makes it
    // on account.
    const DocumentSettings params = parameters({{2, QStringLiteral("18")},
                                                {3, QStringLiteral("5")},
                                                {4, QStringLiteral("Acık")},
                                                {5, QStringLiteral("ALIM FATURASI")},
                                                {61, QStringLiteral("E")},
                                                {62, QStringLiteral("TOPTAN")},
                                                {63, QStringLiteral("ÖZEL-1")},
                                                {64, QStringLiteral("E")}});
    const NewInvoice n = startNewInvoice(uow, m_context, params, {}, kToday);
    const qint64 key = n.header.value(QStringLiteral("KAYITNO")).toLongLong();
    // Not visible to anyone before the command ends.
    EXPECT_FALSE(NewDocumentBusyGuard::check(*secondAttachment(), test::kCompany, NewDocumentBusyGuard::Kind::Invoice).busy);
    // Only after this commit can the second attachment see the new header.
    uow.commit();

    const db::Row h = invoiceRow(key);
    EXPECT_EQ(h.text(u"FATURANO"), QStringLiteral("3"));
    EXPECT_EQ(h.text(u"FATURATURU"), kPurchaseInvoice);
    EXPECT_EQ(h.text(u"FATURADURUMU"), kNewInvoice);
    EXPECT_EQ(h.date(u"FATURATARIHI"), kToday);
    EXPECT_EQ(h.date(u"DEGISTIRMETARIHI"), kToday);
    EXPECT_EQ(h.text(u"KULLANICI"), QStringLiteral("PERGEL"));
    EXPECT_EQ(h.text(u"SIRKETKODU"), test::kCompany);
    EXPECT_EQ(h.number(u"KDVORANI"), 18.0);
    EXPECT_EQ(h.number(u"ISKONTOORANI"), 5.0);
    EXPECT_EQ(h.text(u"ACIKKAPALI"), kOnAccount);
    EXPECT_EQ(h.text(u"FOZELGRUBU"), QStringLiteral("TOPTAN"));
    EXPECT_EQ(h.text(u"OZELKOD"), QStringLiteral("ÖZEL-1"));
    EXPECT_EQ(h.text(u"IRSALIYEOLUSTUR"), QStringLiteral("E"));
    EXPECT_EQ(h.text(u"EVRAKCINSI"), QStringLiteral("FTR"));
    EXPECT_EQ(h.text(u"KILIT"), QStringLiteral("H"));
    EXPECT_FALSE(h.isNull(u"GENELTOPLAM"));
    EXPECT_EQ(h.number(u"GENELTOPLAM"), 0.0);
    // With no preset, the account stays empty.
    EXPECT_TRUE(h.isNull(u"CARIKOD"));
    EXPECT_TRUE(n.manualDueDate);
    // A purchase type prices its lines by the purchase price.
    EXPECT_EQ(n.priceLevel, kPurchasePriceLevel);

    // Another user of the program sees the new invoice; a program entering it holds its entry
    // (NewDocumentEntry), which nobody does here: it counts as left behind.
    const NewDocumentBusyGuard::Result seen =
        NewDocumentBusyGuard::check(*secondAttachment(), test::kCompany, NewDocumentBusyGuard::Kind::Invoice);
    // The second attachment finds the uncommitted-then-committed invoice by its key.
    EXPECT_EQ(seen.key, key);
    EXPECT_TRUE(seen.leftBehind);
    EXPECT_FALSE(seen.busy);

    // Without parameters: a sales invoice, no waybill, VAT 0, no payment kind.
    const NewInvoice plain = inUnit([&](db::UnitOfWork& u) { return startNewInvoice(u, m_context, parameters(), {}, kToday); });
    const db::Row p = invoiceRow(plain.header.value(QStringLiteral("KAYITNO")).toLongLong());
    EXPECT_EQ(p.text(u"FATURATURU"), kSalesInvoice);
    EXPECT_EQ(p.text(u"IRSALIYEOLUSTUR"), QStringLiteral("H"));
    EXPECT_EQ(p.number(u"KDVORANI"), 0.0);
    EXPECT_TRUE(p.isNull(u"ACIKKAPALI"));
    EXPECT_EQ(p.text(u"FATURANO"), QStringLiteral("4"));
    EXPECT_FALSE(plain.manualDueDate);
    EXPECT_EQ(plain.priceLevel, kSalesPriceLevel);
}

TEST_F(InvoiceEntryTest, TheAccountCardsPresetSetsAccountKindAndDueDate)
{
    // The account card's "Yeni Fatura", with a long representative and address that the
    // invoice's narrower columns cannot hold whole.
    const QString street = QString(60, QLatin1Char('X'));
    {
        // The 60-character street and the long representative overflow the invoice's columns. The
        // card's kind KAPALI is expected to override parameter 4.
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("update FIRMALAR set ADRES = ?, ILGILI = 'AYŞE YILMAZ KARADENİZLİ', FKAPALIACIK = 'KAPALI', "
                                   "ISKONTOORANI = 7.5, KARORANI = 20 where CARIKOD = 'C1' and SIRKETKODU = ?"),
                    {street, test::kCompany});
        uow.commit();
    }
    const db::Row card =
        db().read(QStringLiteral("select * from FIRMALAR where CARIKOD = 'C1' and SIRKETKODU = ?"), {test::kCompany}).at(0);
    struct Case {
        PresetKind kind;
        QString type;
        QString level;
    };
    // Sales and purchase use their own price levels, and the expense case uses the sales price
    // level.
    for (const Case& c : {Case{PresetKind::Sales, kSalesInvoice, kSalesPriceLevel}, Case{PresetKind::Purchase, kPurchaseInvoice, kPurchasePriceLevel},
                          Case{PresetKind::Expense, kExpenseInvoice, kSalesPriceLevel}}) {
        SCOPED_TRACE(c.type.toStdString());
        const InvoicePreset preset = InvoicePreset::fromAccountCard(card, c.kind);
        EXPECT_EQ(preset.kind, c.kind);
        const NewInvoice n = inUnit([&](db::UnitOfWork& uow) {
            return startNewInvoice(uow, m_context, parameters({{4, QStringLiteral("Acık")}}), preset, kToday);
        });
        EXPECT_EQ(n.priceLevel, c.level);
        const db::Row h = invoiceRow(n.header.value(QStringLiteral("KAYITNO")).toLongLong());
        EXPECT_EQ(h.text(u"FATURATURU"), c.type);
        EXPECT_EQ(h.text(u"CARIKOD"), QStringLiteral("C1"));
        EXPECT_EQ(h.text(u"CARIUNVAN"), QStringLiteral("ŞAHİN TİCARET"));
        // The address is joined with " - " and cut to 70 characters: 60 X's plus " - ÇANKAYA" is
        // exactly 70, so " - ANKARA" is dropped.
        EXPECT_EQ(h.text(u"CARIADRES"), (street + QStringLiteral(" - ÇANKAYA - ANKARA")).left(70));
        // The representative is cut to 15 characters, which is "AYŞE YILMAZ KAR".
        EXPECT_EQ(h.text(u"SATISTEMSILCISI"), QStringLiteral("AYŞE YILMAZ KAR"));
        EXPECT_EQ(h.text(u"ODEMESEKLI"), QStringLiteral("NAKIT"));
        EXPECT_EQ(h.text(u"ACIKKAPALI"), kPaidCash); // the card's kind wins over parameter 4
        // The due date is today plus the card's 30 due days.
        EXPECT_EQ(h.date(u"VADETARIHI"), kToday.addDays(30));
        EXPECT_EQ(h.number(u"ISTENENISKONTOORANI"), 7.5);
        EXPECT_EQ(h.number(u"ISTENENKARORANI"), 20.0);
    }
}

TEST_F(InvoiceEntryTest, TheProposedNumberCountsTheCompanysInvoices)
{
    storedInvoice(test::kCompany, QStringLiteral("A1"), kToday, kSalesInvoice);
    storedInvoice(test::kCompany, QStringLiteral("A2"), kToday, kSalesInvoice);
    storedInvoice(test::kCompany, QStringLiteral("A3"), kToday, kPurchaseInvoice);
    storedInvoice(test::kOtherCompany, QStringLiteral("X"), kToday, kSalesInvoice);
    struct Case {
        QString type;
        QString parameter14;
        QString expected;
    };
    for (const Case& c : {Case{kSalesInvoice, QString(), QStringLiteral("4")}, Case{kSalesInvoice, QStringLiteral("0"), QStringLiteral("4")},
                          Case{kSalesInvoice, QStringLiteral("100"), QStringLiteral("103")},
                          Case{kPurchaseInvoice, QStringLiteral("100"), QStringLiteral("4")}}) {
        SCOPED_TRACE((c.type + QLatin1Char('/') + c.parameter14).toStdString());
        EXPECT_EQ(inUnit([&](db::UnitOfWork& uow) { return proposeInvoiceNumber(uow, test::kCompany, c.type, parameters({{14, c.parameter14}}).numberOffset); }),
                  c.expected);
    }
}

TEST_F(InvoiceEntryTest, ChoosingAnAccountFillsTheHeaderAndItsCustomerTypeSetsTheType)
{
    {
        db::UnitOfWork uow(db());
        // Every account of the company gets USD, VAT 8, profit 12 and discount 3, so that starting
        // and later headers can be told apart.
        uow.execute(QStringLiteral("update FIRMALAR set HESAPPARABIRIMI = 'USD', KDVORANI = 8, KARORANI = 12, ISKONTOORANI = 3 "
                                   "where SIRKETKODU = ?"),
                    {test::kCompany});
        uow.commit();
    }
    const DocumentSettings params = parameters({{44, QStringLiteral("E")}});
    const AccountTerms card = terms(test::kCompany, QStringLiteral("C1"), params);
    // Account terms join the address parts with spaces, unlike the preset's " - " joins.
    EXPECT_EQ(card.address, QStringLiteral("ATATÜRK CAD. 5 ÇANKAYA ANKARA"));
    EXPECT_EQ(card.dueDays, 30);

    auto freshHeader = [] {
        RowValues h;
        h.set(QStringLiteral("FATURADURUMU"), kNewInvoice);
        h.set(QStringLiteral("FATURATURU"), kSalesInvoice);
        h.set(QStringLiteral("KDVORANI"), 18.0);
        h.set(QStringLiteral("ACIKKAPALI"), kPaidCash);
        h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
        return h;
    };

    // Starting a new invoice takes the account's terms; a later change of the account only its
    // descriptive data.
    RowValues starting = freshHeader();
    // true marks the start of a new invoice. Only then do the account's VAT rate, payment kind,
    // waybill flag and wanted rates replace the header's values.
    applyAccountToHeader(starting, card, true, PresetKind::None, params, kSalesPriceLevel, kToday);
    RowValues later = freshHeader();
    applyAccountToHeader(later, card, false, PresetKind::None, params, kSalesPriceLevel, kToday);
    for (RowValues* h : {&starting, &later}) {
        EXPECT_EQ(h->text(QStringLiteral("CARIKOD")), QStringLiteral("C1"));
        EXPECT_EQ(h->text(QStringLiteral("CARIUNVAN")), QStringLiteral("ŞAHİN TİCARET"));
        EXPECT_EQ(h->text(QStringLiteral("OZELKOD")), QStringLiteral("AYŞE"));
        EXPECT_EQ(h->text(QStringLiteral("SATISTEMSILCISI")), QStringLiteral("AYŞE"));
        EXPECT_EQ(h->text(QStringLiteral("ODEMESEKLI")), QStringLiteral("NAKIT"));
        EXPECT_EQ(h->text(QStringLiteral("MUHASEBEKODU")), QStringLiteral("120.01"));
        EXPECT_EQ(h->text(QStringLiteral("DOVIZPARABIRIMI")), QStringLiteral("USD"));
    }
    EXPECT_EQ(starting.number(QStringLiteral("KDVORANI")), 8.0);
    EXPECT_EQ(starting.text(QStringLiteral("ACIKKAPALI")), kOnAccount);
    EXPECT_EQ(starting.text(QStringLiteral("IRSALIYEOLUSTUR")), QStringLiteral("E"));
    EXPECT_EQ(starting.number(QStringLiteral("ISTENENKARORANI")), 12.0);
    EXPECT_EQ(starting.number(QStringLiteral("ISTENENISKONTOORANI")), 3.0);
    // A later change of account keeps VAT 18, cash payment and no waybill from freshHeader.
    EXPECT_EQ(later.number(QStringLiteral("KDVORANI")), 18.0);
    EXPECT_EQ(later.text(QStringLiteral("ACIKKAPALI")), kPaidCash);
    EXPECT_EQ(later.text(QStringLiteral("IRSALIYEOLUSTUR")), QStringLiteral("H"));
    EXPECT_FALSE(later.contains(QStringLiteral("ISTENENKARORANI")));

    // The customer type sets the type, the price level and the due date of a new invoice.
    struct Case {
        QString customerType;
        QString salesLevel;
        QString purchaseLevel;
        QString type;
        QString level;
    };
    // ALICI gives a sales invoice and SATICI a purchase invoice, each priced at the account's own
    // level if it has one, or else at the default level. GİDER gives an expense invoice at the
    // purchase level. An empty type keeps the sales return type and the level passed in
    // ("SatisFiyati2").
    for (const Case& c : {Case{QStringLiteral("ALICI"), QStringLiteral("SATISFIYATI3"), QString(), kSalesInvoice, QStringLiteral("SATISFIYATI3")},
                          Case{QStringLiteral("ALICI"), QString(), QString(), kSalesInvoice, kSalesPriceLevel},
                          Case{QStringLiteral("SATICI"), QString(), QStringLiteral("ALISFIYATI2"), kPurchaseInvoice, QStringLiteral("ALISFIYATI2")},
                          Case{QStringLiteral("SATICI"), QString(), QString(), kPurchaseInvoice, kPurchasePriceLevel},
                          Case{QStringLiteral("GİDER"), QString(), QString(), kExpenseInvoice, kPurchasePriceLevel},
                          Case{QString(), QString(), QString(), kSalesReturnInvoice, QStringLiteral("SatisFiyati2")}}) {
        SCOPED_TRACE(c.customerType.toStdString());
        AccountTerms t = card;
        t.customerType = c.customerType;
        t.salesPriceLevel = c.salesLevel;
        t.purchasePriceLevel = c.purchaseLevel;
        RowValues h = freshHeader();
        // The header starts as a sales return, so typeChanged is true exactly when the customer
        // type chose another type.
        h.set(QStringLiteral("FATURATURU"), kSalesReturnInvoice);
        const AccountApplied a = applyAccountToHeader(h, t, false, PresetKind::None, params, QStringLiteral("SatisFiyati2"), kToday);
        EXPECT_EQ(h.text(QStringLiteral("FATURATURU")), c.type);
        EXPECT_EQ(a.priceLevel, c.level);
        EXPECT_EQ(a.typeChanged, c.type != kSalesReturnInvoice);
        // Each case sets the due date to today plus 30, because the header is still new and there
        // is no preset.
        EXPECT_EQ(dayOf(h, QStringLiteral("VADETARIHI")), kToday.addDays(30));
    }

    // A preset kind, or an invoice already saved, keeps its type, level and due date.
    AccountTerms seller = card;
    seller.customerType = QStringLiteral("SATICI");
    RowValues preset = freshHeader();
    // The Sales preset wins over the seller's customer type, and no due date is written.
    AccountApplied a = applyAccountToHeader(preset, seller, true, PresetKind::Sales, params, kSalesPriceLevel, kToday);
    EXPECT_EQ(preset.text(QStringLiteral("FATURATURU")), kSalesInvoice);
    EXPECT_EQ(a.priceLevel, kSalesPriceLevel);
    EXPECT_FALSE(a.typeChanged);
    EXPECT_FALSE(preset.contains(QStringLiteral("VADETARIHI")));
    RowValues saved = freshHeader();
    saved.set(QStringLiteral("FATURADURUMU"), kPostedInvoice);
    // A posted header keeps its sales type and gets no due date, even when the account is not at
    // the start.
    a = applyAccountToHeader(saved, seller, false, PresetKind::None, params, kSalesPriceLevel, kToday);
    EXPECT_EQ(saved.text(QStringLiteral("FATURATURU")), kSalesInvoice);
    EXPECT_FALSE(saved.contains(QStringLiteral("VADETARIHI")));

    // An account without a card of this company: only its code (and the default VAT rate).
    const AccountTerms none = terms(test::kCompany, QStringLiteral("YOK"), parameters({{2, QStringLiteral("18")}}));
    EXPECT_EQ(none.code, QStringLiteral("YOK"));
    EXPECT_TRUE(none.title.isEmpty());
    EXPECT_EQ(none.vatRate, 18.0);
}

TEST_F(InvoiceEntryTest, TheBalancePanelSumsTheInvoicesCurrencyAndLeavesTheCardAlone)
{
    // Only the first two rows are C1's TL rows in this company: 500 - 200.50 = 299.50 on the debit
    // side, from 2 rows. The USD row, account C2 and the other company are left out.
    accountRow(test::kCompany, 500, 0);
    accountRow(test::kCompany, 0, 200.5);
    accountRow(test::kCompany, 1000, 0, QStringLiteral("USD"));
    accountRow(test::kCompany, 70, 0, QStringLiteral("TL"), QStringLiteral("C2"));
    accountRow(test::kOtherCompany, 9000, 0);

    const ScreenBalance tl = inUnit([&](db::UnitOfWork& uow) {
        return invoiceAccountBalance(uow, test::kCompany, QStringLiteral("C1"), QString());
    });
    // Amounts are shown with two decimals and a comma as the decimal separator.
    EXPECT_EQ(tl.panels(), (QStringList{QStringLiteral("C.Kodu: C1"), QStringLiteral("T.Borc: 500,00"),
                                        QStringLiteral("T.Alacak: 200,50"), QStringLiteral("Bakiye: 299,50"),
                                        QStringLiteral("Borc"), QStringLiteral("K.Sayısı: 2")}));

    // In USD: 1000 - 1500 = -500. A negative balance is shown on the "Alacak" side as the amount
    // without its sign, "500,00".
    accountRow(test::kCompany, 0, 1500, QStringLiteral("USD"));
    const ScreenBalance usd = inUnit([&](db::UnitOfWork& uow) {
        return invoiceAccountBalance(uow, test::kCompany, QStringLiteral("C1"), QStringLiteral("USD"));
    });
    EXPECT_EQ(usd.balance, -500.0);
    EXPECT_EQ(usd.side(), QStringLiteral("Alacak"));
    EXPECT_EQ(usd.panels().at(3), QStringLiteral("Bakiye: 500,00"));
    // The panel's one-currency figure never reaches a card: the card holds the balance of all
    // the account's movements, as every posting stores it.
    for (const QString& company : {test::kCompany, test::kOtherCompany})
        EXPECT_TRUE(db().read(QStringLiteral("select BAKIYE from FIRMALAR where SIRKETKODU = ?"), {company}).at(0).isNull(u"BAKIYE"));

    // No account: nothing summed, nothing shown but zeros.
    const ScreenBalance empty = inUnit([&](db::UnitOfWork& uow) {
        // With no account the panel shows plain "0" amounts and the "Sıfır" side.
        return invoiceAccountBalance(uow, test::kCompany, QString(), QString());
    });
    EXPECT_EQ(empty.panels(), (QStringList{QStringLiteral("C.Kodu: "), QStringLiteral("T.Borc: 0"), QStringLiteral("T.Alacak: 0"),
                                           QStringLiteral("Bakiye: 0"), QStringLiteral("Sıfır"), QStringLiteral("K.Sayısı: 0")}));
}

TEST_F(InvoiceEntryTest, WarningsShowDueNotesChequesAndRemindersOfTheAccountOnly)
{
    // The time of day is dropped, because only now.date() is passed to accountAlerts.
    const QDateTime now(kToday, QTime(10, 0));
    auto insert = [&](const QString& sql, const QVariantList& params) {
        db::UnitOfWork uow(db());
        uow.execute(sql, params);
        uow.commit();
    };
    const QString note = QStringLiteral("insert into SENETLER (KAYITNO, SIRKETKODU, GIRISCARIKODU, TARIHI, ODEMEDURUMU) values (gen_id(AUTOINCSENETLER, 1), ?, ?, ?, ?)");
    const QString cheque = QStringLiteral("insert into CEKLER (KAYITNO, SIRKETKODU, GIRISCARIKODU, TARIHI, ODEMEDURUMU) values (gen_id(AUTOINCCEKLER, 1), ?, ?, ?, ?)");
    const QString reminder = QStringLiteral("insert into ACIKLAMALAR (KAYITNO, SIRKETKODU, CARIKODU, TARIH2, UYARSINMI) values (gen_id(AUTOINCACIKLAMALAR, 1), ?, ?, ?, ?)");
    const QDateTime due = kToday.startOfDay();
    const QDateTime notDue = kToday.addDays(1).startOfDay();

    // Rows that do not count: another company, another account, not yet due, no longer in
    // the portfolio, a reminder that does not warn.
    for (const QString* sql : {&note, &cheque}) {
        // Each of these four rows misses exactly one condition: the company, the account, being
        // due (tomorrow), or the PORTFÖY state.
        insert(*sql, {test::kOtherCompany, QStringLiteral("C1"), due, QStringLiteral("PORTFÖY")});
        insert(*sql, {test::kCompany, QStringLiteral("C2"), due, QStringLiteral("PORTFÖY")});
        insert(*sql, {test::kCompany, QStringLiteral("C1"), notDue, QStringLiteral("PORTFÖY")});
        insert(*sql, {test::kCompany, QStringLiteral("C1"), due, QStringLiteral("TAHSİL")});
    }
    // These reminders miss by company, by UYARSINMI "HAYIR", or by a date after today.
    insert(reminder, {test::kOtherCompany, QStringLiteral("C1"), due, QStringLiteral("EVET")});
    insert(reminder, {test::kCompany, QStringLiteral("C1"), due, QStringLiteral("HAYIR")});
    insert(reminder, {test::kCompany, QStringLiteral("C1"), notDue, QStringLiteral("EVET")});
    auto warnings = [&] {
        return inUnit([&](db::UnitOfWork& uow) { return accounts::accountAlerts(uow, test::kCompany, QStringLiteral("C1"), now.date()); });
    };
    accounts::AccountAlerts w = warnings();
    EXPECT_FALSE(w.any());

    insert(note, {test::kCompany, QStringLiteral("C1"), due, QStringLiteral("PORTFÖY")});
    w = warnings();
    EXPECT_TRUE(w.dueNote);
    EXPECT_FALSE(w.dueCheque || w.dueReminder);
    // A cheque dated three days ago still counts, because anything dated up to today is due.
    insert(cheque, {test::kCompany, QStringLiteral("C1"), due.addDays(-3), QStringLiteral("PORTFÖY")});
    insert(reminder, {test::kCompany, QStringLiteral("C1"), due, QStringLiteral("EVET")});
    w = warnings();
    EXPECT_TRUE(w.dueNote && w.dueCheque && w.dueReminder);
}

TEST_F(InvoiceEntryTest, DuplicateChecksCountOtherInvoicesOnly)
{
    // The invoice being checked is itself stored, so both checks must exclude its own key.
    const qint64 own = storedInvoice(test::kCompany, QStringLiteral("F-10"), kToday, kPurchaseInvoice);
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), own);
    h.set(QStringLiteral("FATURANO"), QStringLiteral("F-10"));
    h.set(QStringLiteral("FATURATARIHI"), QDateTime(kToday, QTime(0, 0)));
    h.set(QStringLiteral("CARIKOD"), QStringLiteral("C1"));
    h.set(QStringLiteral("FATURATURU"), kPurchaseInvoice);

    // The date can only be checked with number, date and account filled.
    for (const char* column : {"FATURANO", "FATURATARIHI", "CARIKOD"}) {
        RowValues missing = h;
        missing.set(QString::fromLatin1(column), QVariant());
        EXPECT_EQ(refusalOf([&] { inUnit([&](db::UnitOfWork& uow) { enteredBefore(uow, test::kCompany, missing); }); }),
                  invoicetexts::kNumberDateAccountFirst)
            << column;
    }
    auto before = [&] { return inUnit([&](db::UnitOfWork& uow) { return enteredBefore(uow, test::kCompany, h); }); };
    auto unused = [&] { return refusalOf([&] { inUnit([&](db::UnitOfWork& uow) { requireNumberUnused(uow, test::kCompany, h); }); }); };

    // The invoice itself, another company's, another day's, another account's: none count.
    storedInvoice(test::kOtherCompany, QStringLiteral("F-10"), kToday, kSalesInvoice);
    storedInvoice(test::kCompany, QStringLiteral("F-10"), kToday.addDays(-1), kPurchaseInvoice);
    storedInvoice(test::kCompany, QStringLiteral("F-10"), kToday, kPurchaseInvoice, QStringLiteral("C2"));
    EXPECT_FALSE(before());
    // Only sales invoices take a number away.
    EXPECT_EQ(unused(), QString());

    // Same company, number, day and account, but a different type, still counts as entered before:
    // the invoice type does not matter to this check.
    storedInvoice(test::kCompany, QStringLiteral("F-10"), kToday, kExpenseInvoice);
    EXPECT_TRUE(before());
    EXPECT_EQ(unused(), QString());
    // A sales invoice with this number counts for requireNumberUnused even with another account
    // and 40 days earlier. Only the company and the number decide.
    storedInvoice(test::kCompany, QStringLiteral("F-10"), kToday.addDays(-40), kSalesInvoice, QStringLiteral("C9"));
    EXPECT_EQ(unused(), invoicetexts::kNumberUsed);
}

TEST_F(InvoiceEntryTest, AWaybillChoiceNeedsNumberAndDateAndNoOtherWaybill)
{
    const qint64 key = storedInvoice(test::kCompany, QStringLiteral("F-1"), kToday, kSalesInvoice);
    RowValues h;
    h.set(QStringLiteral("KAYITNO"), key);
    h.set(QStringLiteral("CARIKOD"), QStringLiteral("C1"));
    auto check = [&] { return refusalOf([&] { inUnit([&](db::UnitOfWork& uow) { checkWaybillChoice(uow, test::kCompany, h); }); }); };
    // The waybill number and date are both needed before anything is looked up.
    EXPECT_EQ(check(), invoicetexts::kWaybillNumberFirst);
    h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("İ-7"));
    EXPECT_EQ(check(), invoicetexts::kWaybillNumberFirst);
    h.set(QStringLiteral("IRSALIYETARIHI"), kToday.startOfDay());

    // A linked waybill carries the invoice key in EVRAKKAYITNO together with kInvoiceLink; an
    // unlinked one has both columns null.
    auto waybill = [&](const QString& company, const QVariant& link, const QString& account) {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("insert into IRSALIYE (KAYITNO, SIRKETKODU, CARIKOD, IRSALIYEO, IRSALIYETARIHI, EVRAKKAYITNO, "
                                   "EVRAKCINSI) values (gen_id(AUTOINCIRSALIYE, 1), ?, ?, 'İ-7', ?, ?, ?)"),
                    {company, account, kToday.startOfDay(), link, link.isNull() ? QVariant() : QVariant(kInvoiceLink)});
        uow.commit();
    };
    // The invoice's own waybill of an earlier posting, another company's, another account's.
    waybill(test::kCompany, key, QStringLiteral("C1"));
    waybill(test::kOtherCompany, QVariant(), QStringLiteral("C1"));
    waybill(test::kCompany, QVariant(), QStringLiteral("C2"));
    EXPECT_EQ(check(), QString());
    // A waybill entered on its own screen for this account, number and date.
    waybill(test::kCompany, QVariant(), QStringLiteral("C1"));
    EXPECT_EQ(check(), invoicetexts::kWaybillExists);
}

TEST_F(InvoiceEntryTest, TheCollectiveExplanationIsNeitherTypedNorRemoved)
{
    struct Case {
        QString stored;
        QString typed;
        bool refused;
    };
    // The collective text may not be typed in, cleared or replaced by other text. Keeping it
    // unchanged, or changing between two other texts, passes.
    for (const Case& c : {Case{QString(), QStringLiteral("TOPLU İRSALİYE"), true}, Case{QStringLiteral("TOPLU İRSALİYE"), QString(), true},
                          Case{QStringLiteral("TOPLU İRSALİYE"), QStringLiteral("PEŞİN"), true},
                          Case{QStringLiteral("TOPLU İRSALİYE"), QStringLiteral("TOPLU İRSALİYE"), false},
                          Case{QStringLiteral("PEŞİN"), QStringLiteral("VADELİ"), false}}) {
        SCOPED_TRACE((c.stored + QStringLiteral(" -> ") + c.typed).toStdString());
        EXPECT_EQ(refusalOf([&] { checkExplanationChange(c.stored, c.typed); }), c.refused ? invoicetexts::kCollectiveTextReserved : QString());
    }

    // Storing the header's changes enforces it and stamps the user and the day.
    const qint64 key = storedInvoice(test::kCompany, QStringLiteral("F-1"), kToday.addDays(-3), kSalesInvoice);
    RowValues changed;
    changed.set(QStringLiteral("KAYITNO"), key);
    changed.set(QStringLiteral("ACIKLAMA"), QStringLiteral("TOPLU İRSALİYE"));
    // The refused change leaves ACIKLAMA null, because storeHeaderChanges checks the text before
    // anything is stored.
    EXPECT_EQ(refusalOf([&] { inUnit([&](db::UnitOfWork& uow) { storeHeaderChanges(uow, m_context, changed, kToday); }); }),
              invoicetexts::kCollectiveTextReserved);
    EXPECT_TRUE(invoiceRow(key).isNull(u"ACIKLAMA"));
    changed.set(QStringLiteral("ACIKLAMA"), QStringLiteral("PEŞİN SATIŞ"));
    // An accepted change also stamps the context's user name and the given day.
    inUnit([&](db::UnitOfWork& uow) { storeHeaderChanges(uow, m_context, changed, kToday); });
    const db::Row h = invoiceRow(key);
    EXPECT_EQ(h.text(u"ACIKLAMA"), QStringLiteral("PEŞİN SATIŞ"));
    EXPECT_EQ(h.text(u"KULLANICI"), QStringLiteral("PERGEL"));
    EXPECT_EQ(h.date(u"DEGISTIRMETARIHI"), kToday);

    // Another company's invoice is not reached by its key.
    RowValues foreign;
    foreign.set(QStringLiteral("KAYITNO"), storedInvoice(test::kOtherCompany, QStringLiteral("X"), kToday, kSalesInvoice));
    foreign.set(QStringLiteral("ACIKLAMA"), QStringLiteral("X"));
    // The update is restricted to the context's company, so a key from the other company is
    // refused.
    EXPECT_FALSE(refusalOf([&] { inUnit([&](db::UnitOfWork& uow) { storeHeaderChanges(uow, m_context, foreign, kToday); }); }).isEmpty());
}

TEST_F(InvoiceEntryTest, MarkingAsPostedNeedsBothRightsAndRefusesACancelledInvoice)
{
    const qint64 key = inUnit([&](db::UnitOfWork& uow) {
        return startNewInvoice(uow, m_context, parameters(), {}, kToday).header.value(QStringLiteral("KAYITNO")).toLongLong();
    });
    const QString E = QStringLiteral("E"), H = QStringLiteral("H");
    // Seven flags are granted and the last is not, which is enough to refuse the call with
    // kNotAuthorised and leave the state at new.
    const ActionFlags noSpecial = ActionFlags::fromTexts({E, E, E, E, E, E, E, H});
    EXPECT_EQ(refusalOf([&] { inUnit([&](db::UnitOfWork& uow) { markAsPosted(uow, m_context, noSpecial, key, kToday); }); }),
              texts::kNotAuthorised);
    EXPECT_EQ(invoiceRow(key).text(u"FATURADURUMU"), kNewInvoice);
    // With all rights the state becomes posted and DEGISTIRMETARIHI takes the day that was passed
    // in, not kToday.
    inUnit([&](db::UnitOfWork& uow) { markAsPosted(uow, m_context, ActionFlags::allGranted(), key, kToday.addDays(1)); });
    EXPECT_EQ(invoiceRow(key).text(u"FATURADURUMU"), kPostedInvoice);
    EXPECT_EQ(invoiceRow(key).date(u"DEGISTIRMETARIHI"), kToday.addDays(1));
    // Nothing but the state: no movements.
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET")), 0);

    inUnit([&](db::UnitOfWork& uow) {
        // Setting the cancelled state directly lets the test check that markAsPosted refuses it
        // and leaves the state unchanged.
        uow.execute(QStringLiteral("update FATURA set FATURADURUMU = ? where KAYITNO = ?"), {kCancelled, key});
    });
    EXPECT_EQ(refusalOf([&] { inUnit([&](db::UnitOfWork& uow) { markAsPosted(uow, m_context, ActionFlags::allGranted(), key, kToday); }); }),
              QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız "));
    EXPECT_EQ(invoiceRow(key).text(u"FATURADURUMU"), kCancelled);
}

TEST_F(InvoiceEntryTest, TheListMovesThroughTheCompanysInvoicesByItsFilter)
{
    // The last argument is KDVTUTARI: a has 18, b has 0, and c has 5.
    const qint64 a = storedInvoice(test::kCompany, QStringLiteral("1"), kToday, kSalesInvoice, QStringLiteral("C1"), 18);
    const qint64 b = storedInvoice(test::kCompany, QStringLiteral("2"), kToday, kSalesInvoice, QStringLiteral("C1"), 0);
    storedInvoice(test::kOtherCompany, QStringLiteral("3"), kToday, kSalesInvoice, QStringLiteral("C1"), 18);
    const qint64 c = storedInvoice(test::kCompany, QStringLiteral("4"), kToday, kSalesInvoice, QStringLiteral("C1"), 5);

    // Returns the key reached by the move from current, or an empty optional when there is none.
    // First and Last ignore current.
    auto at = [&](const InvoiceListFilter& f, Move m, qint64 current) {
        return inUnit([&](db::UnitOfWork& uow) { return invoiceKeyAt(uow, f, m, current); });
    };
    auto countOf = [&](const InvoiceListFilter& f) { return inUnit([&](db::UnitOfWork& uow) { return invoiceCount(uow, f); }); };
    using Key = std::optional<qint64>;

    InvoiceListFilter all{test::kCompany, false, false, {}};
    // a, b and c belong to this company; the other company's invoice lies between b and c by key
    // and is not counted.
    EXPECT_EQ(countOf(all), 3);
    EXPECT_EQ(at(all, Move::First, 0), Key(a));
    EXPECT_EQ(at(all, Move::Next, a), Key(b));
    EXPECT_EQ(at(all, Move::Next, b), Key(c)); // the other company's invoice in between is skipped
    EXPECT_EQ(at(all, Move::Next, c), Key());
    EXPECT_EQ(at(all, Move::Previous, c), Key(b));
    EXPECT_EQ(at(all, Move::Previous, a), Key());
    EXPECT_EQ(at(all, Move::Last, a), Key(c));

    // Only invoices with a nonzero KDVTUTARI are kept, so b (0) is skipped in both directions.
    InvoiceListFilter withVat{test::kCompany, true, false, {}};
    EXPECT_EQ(countOf(withVat), 2);
    EXPECT_EQ(at(withVat, Move::Next, a), Key(c));
    EXPECT_EQ(at(withVat, Move::Previous, c), Key(a));

    // Busy mode: only what this screen started.
    InvoiceListFilter busy{test::kCompany, false, true, {}};
    EXPECT_EQ(countOf(busy), 0);
    EXPECT_EQ(at(busy, Move::Last, 0), Key());
    busy.ownKeys = {b, c};
    EXPECT_EQ(countOf(busy), 2);
    EXPECT_EQ(at(busy, Move::First, 0), Key(b));
    EXPECT_EQ(at(busy, Move::Previous, c), Key(b));
    EXPECT_EQ(at(busy, Move::Previous, b), Key());
    // invoiceListQuery gives the same SQL and parameters the list uses, and reading it directly
    // returns the two own keys.
    const auto [sql, params] = invoiceListQuery(busy);
    EXPECT_EQ(db().read(sql, params).size(), 2u);
}
