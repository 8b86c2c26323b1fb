/*
 * Exercises InvoiceSave, the save, change, cancel and abandon commands behind the invoice screen,
 * against a test database through InvoiceEntryFixture. save runs a command the way the screen
 * does: first ask puts its questions to the scripted message boxes with no unit of work open and
 * returns no answers when the user declines; then post writes in one unit of work. Refusals are
 * caught as Refusal or MissingField and returned in an Outcome, so a case can compare the message
 * and then check through snapshot() that nothing was written. The last case uses a second database
 * attachment to show that a cancel and a save of the same invoice exclude each other.
 */
#include "InvoiceEntryFixture.h"

#include "documents/InvoiceSave.h"
#include "foundation/ActionFlags.h"
#include "foundation/Refusal.h"
#include "support/ScriptedMessages.h"

using namespace prg;
using namespace prg::documents;

namespace {

// The refusal expected when a card invoice is saved and the bank chooser returns no account.
const QString kCardNeedsBank =
    QStringLiteral("Kredi kartı ile ödenen fatura için önce Banka Arama ile bir banka hesabı seçmelisiniz.");

// saved false with an empty refusal means a question was answered No and nothing was attempted.
struct Outcome {
    SaveResult result;
    QString refusal;
    QString column; // the field a missing-field refusal focuses
};

class InvoiceSaveTest : public test::InvoiceEntryFixture {
protected:
    // "Kaydet" as the screen runs it: the questions with no unit of work open, then one unit of
    // work, committed whether or not a rule refused.
    Outcome save(const RowValues& header, SaveState& state, const DocumentSettings& params,
                 const InvoiceSave::BankChooser& chooser = {}, const ActionFlags& flags = ActionFlags::allGranted())
    {
        Outcome o;
        // One InvoiceSave serves both steps, so the answers ask returns are the ones post then
        // uses.
        InvoiceSave s(db(), m_context, params, flags, boxes, kToday);
        try {
            const std::optional<SaveAnswers> answers = s.ask(header, state, chooser);
            // No answers means the user declined a question; no unit of work is opened and the
            // Outcome stays empty.
            if (!answers)
                return o;
            db::UnitOfWork uow(db());
            try {
                o.result = s.post(uow, header, state, *answers);
            } catch (...) {
                uow.commit();
                throw;
            }
            uow.commit();
        } catch (const MissingField& m) {
            o.refusal = m.message();
            o.column = m.column();
        } catch (const Refusal& r) {
            o.refusal = r.message();
        }
        return o;
    }

    // A command's body in one unit of work, committed whether or not a rule refused.
    template<typename F>
    QString command(F&& f, const ActionFlags& flags = ActionFlags::allGranted())
    {
        // Uses the fixture's default parameters(); the body gets the InvoiceSave and the unit of
        // work, and a Refusal becomes the returned text.
        db::UnitOfWork uow(db());
        InvoiceSave s(db(), m_context, parameters(), flags, boxes, kToday);
        QString refusal;
        try {
            f(s, uow);
        } catch (const Refusal& r) {
            refusal = r.message();
        }
        uow.commit();
        return refusal;
    }

    // The form as it is while open for editing; a case that clears editing expects the locked
    // refusal.
    static SaveState editing()
    {
        SaveState s;
        s.editing = true;
        return s;
    }

    static qint64 keyOf(const RowValues& h) { return h.value(QStringLiteral("KAYITNO")).toLongLong(); }

    // Answers are queued with answerYes/answerNo and used in order, and every text shown is
    // recorded for the checks.
    test::ScriptedMessages boxes;
};

} // namespace

TEST_F(InvoiceSaveTest, RefusalsComeInTheirOrderAndWriteNothing)
{
    // F-1 is stored as a sales invoice of account C2 three days before the posting day, for the
    // duplicate-number case.
    storedInvoice(test::kCompany, QStringLiteral("F-1"), kToday.addDays(-3), kSalesInvoice, QStringLiteral("C2"));
    // Parameter 13 "1" is set for every case; with it, the F-1 number is refused as used even
    // though its invoice belongs to C2.
    const DocumentSettings params = parameters({{13, QStringLiteral("1")}});
    const RowValues invoice = newInvoice(params);
    const QString E = QStringLiteral("E"), H = QStringLiteral("H");

    struct Case {
        const char* name;
        std::function<void(RowValues&, SaveState&)> adjust;
        bool summaryAsked;
        QString message;
        QString column = {};
        ActionFlags flags = ActionFlags::allGranted();
    };
    // Each case breaks one rule, or two to show which is reported first. The first four are
    // refused before any question is shown; the rest come only after the summary is answered Yes.
    const std::vector<Case> cases = {
        {"no save right", [](RowValues&, SaveState&) {}, false, texts::kNotAuthorised, {}, ActionFlags::fromTexts({H, E, E, E, E, E, E, E})},
        {"type before the locked state", [](RowValues& h, SaveState& s) { h.set(QStringLiteral("FATURATURU"), QStringLiteral("SATIS FATURASI")); s.editing = false; },
         false, savetexts::kInvalidType},
        {"payment kind", [](RowValues& h, SaveState&) { h.set(QStringLiteral("ACIKKAPALI"), QStringLiteral("Peşin")); }, false,
         savetexts::kInvalidPaymentKind},
        {"locked", [](RowValues&, SaveState& s) { s.editing = false; }, false, savetexts::kLocked},
        {"date", [](RowValues& h, SaveState&) { h.set(QStringLiteral("FATURATARIHI"), QVariant()); }, true, savetexts::kDateEmpty,
         QStringLiteral("FATURATARIHI")},
        {"number before account", [](RowValues& h, SaveState&) {
             // Both number and account are empty, and the number is reported first.
             h.set(QStringLiteral("FATURANO"), QStringLiteral("  "));
             h.set(QStringLiteral("CARIKOD"), QVariant());
         }, true, savetexts::kNumberEmpty, QStringLiteral("FATURANO")},
        {"account", [](RowValues& h, SaveState&) { h.set(QStringLiteral("CARIKOD"), QString()); }, true, savetexts::kAccountEmpty,
         QStringLiteral("CARIKOD")},
        {"number used by a sales invoice", [](RowValues& h, SaveState&) { h.set(QStringLiteral("FATURANO"), QStringLiteral("F-1")); },
         true, invoicetexts::kNumberUsed},
    };
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowValues h = invoice;
        SaveState state = editing();
        c.adjust(h, state);
        boxes.clear();
        // Only the cases past the summary get a Yes; the others must show no box at all.
        if (c.summaryAsked)
            boxes.answerYes();
        const Outcome o = save(h, state, params, {}, c.flags);
        EXPECT_FALSE(o.result.saved);
        EXPECT_EQ(o.refusal, c.message);
        EXPECT_EQ(o.column, c.column);
        EXPECT_EQ(boxes.shown().size(), c.summaryAsked ? 1u : 0u);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(InvoiceSaveTest, TheSummaryShowsTheInvoiceAndNoWritesNothing)
{
    // 2 * 617.25 = 1234.50 at VAT 0, which the summary shows as 1.234,50.
    const RowValues h = newInvoice(parameters(), 2, 617.25, [](RowValues& h) { h.set(QStringLiteral("FATURANO"), QStringLiteral("F-77")); });
    const QStringList before = snapshot();
    const QString head = QStringLiteral("FATURA TÜRÜ = SATIŞ FATURASI\n\n"
                                        "FATURA NO = F-77\n\n"
                                        "FATURA TARİHİ = 15.06.2026\n\n"
                                        "CARI ÜNVAN = ŞAHİN TİCARET\n\n"
                                        "ACIK KAPALI = Acık\n\n"
                                        "KDV ORANI = 0\n\n"
                                        "FATURA TOPLAMI = 1.234,50\n\n");
    SaveState state = editing();
    // Answering No to the summary ends the save with no refusal and no write.
    boxes.answerNo();
    Outcome o = save(h, state, parameters());
    EXPECT_FALSE(o.result.saved);
    EXPECT_TRUE(o.refusal.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{head + savetexts::kSaveQuestion});
    EXPECT_EQ(snapshot(), before);

    // Posting per currency, with lines whose currency total is not the grand total: the
    // summary says so.
    {
        db::UnitOfWork uow(db());
        // Each line now holds 617.25 at rate 2, so the currency total of 617.25 differs from the
        // grand total of 1234.50. With parameter 11 "1", that mismatch adds a warning line before
        // the question.
        uow.execute(QStringLiteral("update FATURAHAREKETI set PARABIRIMI = 'USD', DOVIZKURU = 2, DOVIZLITUTAR = 617.25 "
                                   "where FATURAKAYITNO = ?"),
                    {keyOf(h)});
        uow.commit();
    }
    boxes.clear();
    boxes.answerNo();
    save(h, state, parameters({{11, QStringLiteral("1")}}));
    EXPECT_EQ(boxes.texts(), QStringList{head + QStringLiteral("GENEL TOPLAM İLE ARKASINDAKI (TOPLAMLAR KISMINDAKI) \n"
                                                               "TDOVIZLITUTAR AYNI DEĞİL. DÖVİZLİ İŞLEMLERDE KONRTOL EDİN.\n\n") +
                                         savetexts::kSaveQuestion});
}

TEST_F(InvoiceSaveTest, ASavePostsTheInvoiceWithTheHeaderAsShown)
{
    // 3 * 40 = 120, the amount expected as GENELTOPLAM and as the account row's BORC.
    RowValues h = newInvoice(parameters(), 3, 40);
    h.set(QStringLiteral("ACIKLAMA"), QStringLiteral("PEŞİN SATIŞ"));
    h.set(QStringLiteral("VADETARIHI"), kToday.addDays(10).startOfDay());
    SaveState state = editing();
    boxes.answerYes();
    const Outcome o = save(h, state, parameters());
    ASSERT_TRUE(o.refusal.isEmpty()) << o.refusal.toStdString();
    EXPECT_TRUE(o.result.saved);
    EXPECT_TRUE(o.result.warnings.isEmpty());
    // A successful save takes the form out of editing.
    EXPECT_FALSE(state.editing);

    const db::Row stored = invoiceRow(keyOf(h));
    EXPECT_EQ(stored.text(u"FATURADURUMU"), kPostedInvoice);
    EXPECT_EQ(stored.text(u"ACIKLAMA"), QStringLiteral("PEŞİN SATIŞ"));
    EXPECT_EQ(stored.text(u"ACIKKAPALI"), kOnAccount);
    EXPECT_EQ(stored.number(u"GENELTOPLAM"), 120.0);
    EXPECT_EQ(o.result.header.text(QStringLiteral("FATURADURUMU")), kPostedInvoice);
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = ?"), {QString::number(keyOf(h))}), 1);
    const auto acc = db().read(QStringLiteral("select ISLEMTURU, BORC, ACIKLAMA from CARI_HAREKET where EVRAKKAYITNO = ?"), {keyOf(h)});
    ASSERT_EQ(acc.size(), 1u);
    EXPECT_EQ(acc[0].text(u"ISLEMTURU"), QStringLiteral("Fatura"));
    EXPECT_EQ(acc[0].number(u"BORC"), 120.0);
    EXPECT_EQ(acc[0].text(u"ACIKLAMA"), QStringLiteral("PEŞİN SATIŞ"));
    // The screen's balance after the save.
    EXPECT_EQ(state.balance.balance, 120.0);
    // The sixth balance panel shows a count of 1, the account's single posted document.
    EXPECT_EQ(state.balance.panels().at(5), QStringLiteral("K.Sayısı: 1"));
}

TEST_F(InvoiceSaveTest, ARefusedPostingLeavesTheHeaderAsItWasStored)
{
    // Item A has 10 in stock; parameter 8 refuses a sale of 11 when the ledger checks the lines.
    const DocumentSettings params = parameters({{8, QStringLiteral("1")}});
    // A sale of 11 * 5 against 10 of A in stock is what parameter 8 refuses.
    RowValues h = newInvoice(params, 11, 5);
    // These header edits must not reach the stored row when the posting is refused.
    h.set(QStringLiteral("ACIKLAMA"), QStringLiteral("DEĞİŞTİ"));
    h.set(QStringLiteral("CARIUNVAN"), QStringLiteral("BAŞKA ÜNVAN"));
    const QStringList before = snapshot();
    SaveState state = editing();
    boxes.answerYes();
    const Outcome o = save(h, state, params);
    EXPECT_EQ(o.refusal, QStringLiteral("Stok Miktarı Eksiye (-) Düşemez"));
    EXPECT_EQ(snapshot(), before);
    // After the refusal the form stays in editing, so the user can correct and save again.
    EXPECT_TRUE(state.editing);
}

TEST_F(InvoiceSaveTest, TheCreditLimitRefusesUnlessTheManagerCodeWasGiven)
{
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("update FIRMALAR set KREDITUTARI = 1000 where CARIKOD = 'C1'"));
        uow.commit();
    }
    // 800 already stands on the account, so this invoice's 300 makes 1100 against the limit of
    // 1000.
    accountRow(test::kCompany, 800, 0); // an opening balance: no document behind it
    const DocumentSettings params = parameters({{40, QStringLiteral("E")}});
    const RowValues h = newInvoice(params, 1, 300);
    const QStringList before = snapshot();

    SaveState state = editing();
    boxes.answerYes();
    Outcome o = save(h, state, params);
    EXPECT_EQ(o.refusal, QStringLiteral("Girmiş Olduğunuz Fatura Tutarı  (300,00)  ile Birlikte Toplam Kredi Tutarını  (1.000,00)  Aşıyorsunuz"));
    EXPECT_EQ(snapshot(), before);

    // With managerCodeGiven set, the same save passes the limit and posts.
    state.managerCodeGiven = true;
    boxes.answerYes();
    o = save(h, state, params);
    EXPECT_TRUE(o.result.saved) << o.refusal.toStdString();
    EXPECT_EQ(invoiceRow(keyOf(h)).text(u"FATURADURUMU"), kPostedInvoice);
}

TEST_F(InvoiceSaveTest, AnOverdueBalanceBlocksANewInvoiceOnlyBeyondTheAllowedDays)
{
    struct Case {
        const char* account;
        int earlierInvoiceDaysAgo;
        QString warnOnly;
        bool saved;
    };
    // Parameter 33 allows 10 days. K1's latest invoice is 30 days old, so its save is refused. K2
    // is the same age, but parameter 34 "1" turns the refusal into a warning. K3 (5 days) and K4
    // (exactly 10) are not beyond the limit and save without a warning.
    for (const Case& c : {Case{"K1", 30, QString(), false}, Case{"K2", 30, QStringLiteral("1"), true},
                          Case{"K3", 5, QString(), true}, Case{"K4", 10, QString(), true}}) {
        const QString account = QString::fromLatin1(c.account);
        SCOPED_TRACE(c.account);
        const DocumentSettings params =
            parameters({{32, QStringLiteral("1")}, {33, QStringLiteral("10")}, {34, c.warnOnly}});
        const QDate earlier = kToday.addDays(-c.earlierInvoiceDaysAgo);
        // Each account gets two earlier invoices; the message must name the later one, not the one
        // 100 days older.
        storedInvoice(test::kCompany, QStringLiteral("E-") + account, earlier, kSalesInvoice, account);
        storedInvoice(test::kCompany, QStringLiteral("O-") + account, earlier.addDays(-100), kSalesInvoice, account);
        // A balance of 500 per account is the amount the message quotes as 500,00.
        accountRow(test::kCompany, 500, 0, QStringLiteral("TL"), account);
        const RowValues h = newInvoice(params, 1, 10, [&](RowValues& h) { h.set(QStringLiteral("CARIKOD"), account); });
        SaveState state = editing();
        // The screen's balance is read for the case's own account before saving, as the form would
        // hold it.
        state.balance = [&] {
            db::UnitOfWork uow(db());
            return invoiceAccountBalance(uow, test::kCompany, account, QString());
        }();
        const QStringList before = snapshot();
        boxes.answerYes();
        const Outcome o = save(h, state, params);
        const QString message = QStringLiteral("En Son ") + earlier.toString(QStringLiteral("dd.MM.yyyy")) +
                                QStringLiteral(" Tarihinde Kesilen Faturadan Dolayı Bakiye (500,00 ) Göründüğünden Çıkış İşlemi Yapamazsınız");
        EXPECT_EQ(o.result.saved, c.saved);
        if (!c.saved) {
            EXPECT_EQ(o.refusal, message);
            EXPECT_EQ(snapshot(), before);
        } else if (c.earlierInvoiceDaysAgo > 10) {
            EXPECT_EQ(o.result.warnings, QStringList{message});
        } else {
            EXPECT_TRUE(o.result.warnings.isEmpty());
        }
    }
}

TEST_F(InvoiceSaveTest, TheWaybillQuestionDecidesWhetherTheLedgerWritesOne)
{
    // Builds an adjust step that gives the invoice a waybill number and a date on the posting day.
    const auto withWaybill = [](const QString& number) {
        return [number](RowValues& h) {
            h.set(QStringLiteral("IRSALIYEO"), number);
            h.set(QStringLiteral("IRSALIYETARIHI"), kToday.startOfDay());
        };
    };
    const auto waybills = [&](qint64 key) { return count(QStringLiteral("IRSALIYE"), QStringLiteral("EVRAKKAYITNO = ?"), {key}); };

    RowValues yes = newInvoice(parameters(), 1, 10, withWaybill(QStringLiteral("İ-1")));
    SaveState state = editing();
    // The first Yes answers the summary and the second the waybill question.
    boxes.answerYes().answerYes();
    Outcome o = save(yes, state, parameters());
    EXPECT_TRUE(o.result.saved) << o.refusal.toStdString();
    EXPECT_EQ(boxes.texts().at(1), savetexts::kWaybillQuestion);
    EXPECT_EQ(invoiceRow(keyOf(yes)).text(u"IRSALIYEOLUSTUR"), QStringLiteral("E"));
    EXPECT_TRUE(o.result.posting.wroteWaybill);
    EXPECT_EQ(waybills(keyOf(yes)), 1);

    RowValues no = newInvoice(parameters(), 1, 10, withWaybill(QStringLiteral("İ-2")));
    state = editing();
    // No to the waybill question stores IRSALIYEOLUSTUR "H", and the ledger writes no waybill.
    boxes.answerYes().answerNo();
    o = save(no, state, parameters());
    EXPECT_TRUE(o.result.saved);
    EXPECT_EQ(invoiceRow(keyOf(no)).text(u"IRSALIYEOLUSTUR"), QStringLiteral("H"));
    EXPECT_EQ(waybills(keyOf(no)), 0);

    // Yes to the question for a number and date another waybill of the account already has.
    RowValues taken = newInvoice(parameters(), 1, 10, withWaybill(QStringLiteral("İ-1")));
    // This reuses İ-1 with the same date as the first waybill of the account, so Yes to the
    // question is refused with kWaybillExists and nothing is written.
    const QStringList before = snapshot();
    state = editing();
    boxes.answerYes().answerYes();
    o = save(taken, state, parameters());
    EXPECT_EQ(o.refusal, invoicetexts::kWaybillExists);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(InvoiceSaveTest, ACardPaymentTakesTheChosenBankAndAChangeKeepsIt)
{
    const auto card = [](RowValues& h) { h.set(QStringLiteral("ACIKKAPALI"), kCard); };
    RowValues h = newInvoice(parameters(), 1, 250, card);
    const QStringList before = snapshot();
    SaveState state = editing();
    boxes.answerYes();
    // The chooser returning no account refuses the card save before anything is written.
    Outcome o = save(h, state, parameters(), [] { return std::optional<BankAccount>(); });
    EXPECT_EQ(o.refusal, kCardNeedsBank);
    EXPECT_EQ(snapshot(), before);

    boxes.answerYes();
    o = save(h, state, parameters(), [] { return std::optional<BankAccount>(BankAccount{QStringLiteral("B07"), QStringLiteral("HALK"), QStringLiteral("TL")}); });
    ASSERT_TRUE(o.result.saved) << o.refusal.toStdString();
    EXPECT_EQ(db().read(QStringLiteral("select BANKAKODU from BANKA where EVRAKKAYITNO = ?"), {keyOf(h)}).at(0).text(u"BANKAKODU"),
              QStringLiteral("B07"));

    // The change of a saved card invoice: no bank is asked for; the earlier one stays.
    EXPECT_EQ(command([&](InvoiceSave& s, db::UnitOfWork& uow) { s.beginChange(uow, keyOf(h)); }), QString());
    // The change starts from the header the save returned, so it carries the posted state.
    RowValues changed = o.result.header;
    changed.set(QStringLiteral("ACIKLAMA"), QStringLiteral("DÜZELTME"));
    SaveState change = editing();
    boxes.answerYes();
    // The chooser fails the test if it is called, since a change of a card invoice must keep its
    // earlier bank.
    o = save(changed, change, parameters(), [] {
        ADD_FAILURE() << "the bank search was opened for a change";
        return std::optional<BankAccount>();
    });
    ASSERT_TRUE(o.result.saved) << o.refusal.toStdString();
    const auto bank = db().read(QStringLiteral("select BANKAKODU, ACIKLAMA from BANKA where EVRAKKAYITNO = ?"), {keyOf(h)});
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(bank[0].text(u"BANKAKODU"), QStringLiteral("B07"));
    // The bank row is rewritten with the changed ACIKLAMA but keeps B07.
    EXPECT_EQ(bank[0].text(u"ACIKLAMA"), QStringLiteral("DÜZELTME"));
}

TEST_F(InvoiceSaveTest, CancelAndAbandonFollowTheirRightsAndQuestions)
{
    const QString E = QStringLiteral("E"), H = QStringLiteral("H");
    RowValues h = newInvoice(parameters());
    SaveState state = editing();
    boxes.answerYes();
    ASSERT_TRUE(save(h, state, parameters()).result.saved);
    const qint64 key = keyOf(h);

    // A saved invoice is not abandoned; the change needs its right.
    EXPECT_EQ(command([&](InvoiceSave& s, db::UnitOfWork& uow) { s.abandon(uow, key); }), invoicetexts::kOldInvoiceCancelHint);
    // An "H" in the third right blocks beginChange with kNotAuthorised.
    EXPECT_EQ(command([&](InvoiceSave& s, db::UnitOfWork& uow) { s.beginChange(uow, key); }, ActionFlags::fromTexts({E, E, H, E, E, E, E, E})),
              texts::kNotAuthorised);

    // Cancelling needs special right 2 before anything is asked, then a Yes.
    EXPECT_EQ(command([&](InvoiceSave& s, db::UnitOfWork& uow) { if (s.confirmCancel()) s.cancel(uow, key); }, ActionFlags::fromTexts({E, E, E, E, E, E, E, H})),
              texts::kNotAuthorised);
    // With the rights granted, No to the cancel question leaves the invoice posted.
    boxes.clear();
    boxes.answerNo();
    EXPECT_EQ(command([&](InvoiceSave& s, db::UnitOfWork&) { EXPECT_FALSE(s.confirmCancel()); }), QString());
    EXPECT_EQ(boxes.texts(), QStringList{invoicetexts::kCancelQuestion});
    EXPECT_EQ(invoiceRow(key).text(u"FATURADURUMU"), kPostedInvoice);
    boxes.answerYes();
    // confirmCancel and cancel run in one command; after a Yes the invoice is İPTAL and its
    // account rows are gone.
    EXPECT_EQ(command([&](InvoiceSave& s, db::UnitOfWork& uow) { EXPECT_TRUE(s.confirmCancel()); s.cancel(uow, key); }), QString());
    EXPECT_EQ(invoiceRow(key).text(u"FATURADURUMU"), kCancelled);
    EXPECT_EQ(count(QStringLiteral("CARI_HAREKET"), QStringLiteral("EVRAKKAYITNO = ?"), {key}), 0);

    // A cancelled invoice is not saved again.
    state = editing();
    // Saving a cancelled invoice is refused with the İPTAL message, whatever state the form is in.
    EXPECT_EQ(save(RowValues(invoiceRow(key)), state, parameters()).refusal,
              QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız "));

    // A new invoice is abandoned with its lines.
    const RowValues fresh = newInvoice(parameters());
    EXPECT_EQ(command([&](InvoiceSave& s, db::UnitOfWork& uow) { s.abandon(uow, keyOf(fresh)); }), QString());
    EXPECT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("KAYITNO = ?"), {keyOf(fresh)}), 0);
    EXPECT_EQ(count(QStringLiteral("FATURAHAREKETI"), QStringLiteral("FATURAKAYITNO = ?"), {keyOf(fresh)}), 0);
}

// Two users on one invoice: one saves a change while the other cancels it. Whichever locks the
// invoice first wins; a cancelled invoice is never posted again by a save that read it before.
TEST_F(InvoiceSaveTest, ACancelAndASaveOfTheSameInvoiceNeverLeaveACancelledInvoicePosted)
{
    RowValues h = newInvoice(parameters(), 2, 50);
    SaveState state = editing();
    boxes.answerYes();
    ASSERT_TRUE(save(h, state, parameters()).result.saved);
    const qint64 key = keyOf(h);
    // A second attachment with its own InvoiceSave and message boxes plays the other user.
    const std::unique_ptr<db::Database> other = secondAttachment();
    test::ScriptedMessages otherBoxes;
    InvoiceSave theirs(*other, m_context, parameters(), ActionFlags::allGranted(), otherBoxes, kToday);
    const auto derivedRows = [&] {
        return count(QStringLiteral("STOKHAREKETI"), QStringLiteral("STOKHAREKETKODU = ?"), {QString::number(key)}) +
               count(QStringLiteral("CARI_HAREKET"), QStringLiteral("EVRAKKAYITNO = ?"), {key});
    };

    // The other user cancels while this one is asked about the change.
    InvoiceSave mine(db(), m_context, parameters(), ActionFlags::allGranted(), boxes, kToday);
    SaveState change = editing();
    change.finishingChange = true;
    // ask runs before the other user's cancel, so its answers were formed while the invoice was
    // still posted.
    const std::optional<SaveAnswers> answers = mine.ask(h, change, {});
    ASSERT_TRUE(answers);
    {
        db::UnitOfWork uow(*other);
        theirs.cancel(uow, key);
        uow.commit();
    }
    {
        db::UnitOfWork uow(db());
        try {
            // post must read the invoice again under its lock and find it İPTAL. The unit of work
            // here is dropped without a commit.
            mine.post(uow, h, change, *answers);
            ADD_FAILURE() << "a cancelled invoice was saved";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), QStringLiteral("Fatura İPTAL edilmiş. Değişiklik Yapamassınız "));
        }
    }
    EXPECT_EQ(invoiceRow(key).text(u"FATURADURUMU"), kCancelled);
    EXPECT_EQ(derivedRows(), 0);

    // The other way round: while one user's save holds the invoice, the other's cancel meets a
    // lock conflict (no one else's posting is undone) and succeeds once the save is done.
    RowValues h2 = newInvoice(parameters(), 1, 10);
    SaveState s2 = editing();
    boxes.answerYes();
    ASSERT_TRUE(save(h2, s2, parameters()).result.saved);
    const qint64 key2 = keyOf(h2);
    db::UnitOfWork saving(db());
    // lockAndRead holds the invoice's lock inside the still-uncommitted saving unit of work.
    InvoicePosting(saving, test::kCompany, QStringLiteral("PERGEL"), parameters(), kToday).lockAndRead(key2);
    {
        db::UnitOfWork uow(*other);
        try {
            theirs.cancel(uow, key2);
            ADD_FAILURE() << "the cancel did not wait for the save";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.isLockConflict());
            EXPECT_FALSE(e.isRetryable()) << "two users on the same document are told";
        }
    }
    // Committing the save releases the lock, so the cancel that follows goes through.
    saving.commit();
    {
        db::UnitOfWork uow(*other);
        theirs.cancel(uow, key2);
        uow.commit();
    }
    EXPECT_EQ(invoiceRow(key2).text(u"FATURADURUMU"), kCancelled);
}
