/*
 * Tests the waybill save in two steps. First, ask puts the questions and runs the checks with no
 * unit of work open; it returns nothing when a No stops the save. Then post writes in a unit that
 * the helper commits. The fixture builds a fresh WaybillSave from the test database, a sign-in
 * context, numbered parameters and action flags, and scripted boxes answer the questions in the
 * order the answers were queued. The tests check which questions are asked, which rows are
 * written, that no refusal changes the database snapshot, and the next waybill number proposed for
 * each company and type.
 */
#include "WaybillFixture.h"

#include "documents/WaybillSave.h"
#include "foundation/Refusal.h"
#include "support/ScriptedMessages.h"

using namespace prg;
using namespace prg::documents;

namespace {

// The waybill's save as the screen runs it: the questions with no unit of work open, then the
// posting in one unit.
class WaybillSaveTest : public test::WaybillFixture {
protected:
    // Parameters are given as number–text pairs and turned into settings by settingsOf. The flags
    // default to all granted, so only a case that passes narrower flags reaches the rights
    // refusal.
    WaybillSave saver(const QList<std::pair<int, QString>>& params = {}, const ActionFlags& flags = ActionFlags::allGranted())
    {
        SignInContext context;
        context.companyCode = test::kCompany;
        context.userName = QStringLiteral("PERGEL");
        return WaybillSave(db(), context, settingsOf(params), flags, boxes, kToday);
    }

    // Takes the first row for the key, so the waybill must already exist.
    RowValues header(qint64 key) { return RowValues(rows(QStringLiteral("select * from IRSALIYE where KAYITNO = ?"), {key}).at(0)); }

    // The default state: the waybill is open for editing. The "locked" case clears the flag to
    // reach the lock refusal.
    static WaybillSaveState editing()
    {
        WaybillSaveState s;
        s.editing = true;
        return s;
    }

    // The whole save: the questions, then the posting in its own unit. Nothing when a question
    // stopped it.
    std::optional<WaybillSaveResult> save(WaybillSave s, const RowValues& h, WaybillSaveState state = editing())
    {
        // A Refusal thrown here or in post leaves save before commit and reaches the caller, which
        // is what the refusal cases catch.
        const std::optional<WaybillSaveAnswers> answers = s.ask(h, state);
        if (!answers)
            return std::nullopt;
        db::UnitOfWork uow(db());
        WaybillSaveResult r = s.post(uow, h, state, *answers);
        uow.commit();
        return r;
    }

    test::ScriptedMessages boxes;
};

} // namespace

// A new waybill with the invoice's number and date typed: the save question, then the invoice
// question; Yes writes the waybill's goods and its invoice in the same save.
TEST_F(WaybillSaveTest, ANewWaybillAsksThenSavesWithItsInvoice)
{
    const qint64 key = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 2, 100}}, invoiceFields(QStringLiteral("F1")));
    // Two answers, used in order: Yes to the save question, then Yes to the invoice question.
    boxes.answerYes().answerYes();
    const std::optional<WaybillSaveResult> r = save(saver(), header(key));
    ASSERT_TRUE(r);
    EXPECT_EQ(boxes.texts(), QStringList({waybilltexts::kSaveQuestion, waybilltexts::kInvoiceQuestion}));
    EXPECT_TRUE(r->posting.invoiceKey);
    // The invoice answer is stored on the header: "E" after Yes here, and "H" after the No further
    // down.
    EXPECT_EQ(r->header.text(QStringLiteral("FATURAOLUSTUR")), QStringLiteral("E"));
    EXPECT_EQ(stockRows(key), 1);
    EXPECT_DOUBLE_EQ(balance(), 236);

    // Saved again as a change: no save question, no invoice question (the invoice is there).
    boxes.clear();
    WaybillSaveState change = editing();
    // As a finished change the save skips the save question, and the invoice question is not asked
    // because the invoice exists. FATURA therefore still holds one row.
    change.finishingChange = true;
    EXPECT_TRUE(save(saver(), header(key), change));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(count(QStringLiteral("FATURA")), 1);

    // No to the invoice question: the waybill alone.
    const qint64 other = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 100}}, invoiceFields(QStringLiteral("F2")));
    boxes.answerYes().answerNo();
    ASSERT_TRUE(save(saver(), header(other)));
    EXPECT_EQ(header(other).text(QStringLiteral("FATURAOLUSTUR")), QStringLiteral("H"));
    // Still one row: No to the invoice question writes the waybill's goods but adds no invoice.
    EXPECT_EQ(count(QStringLiteral("FATURA")), 1);
    EXPECT_EQ(stockRows(other), 1);
}

// Every refusal of a save comes before anything is written, No to the save question included.
TEST_F(WaybillSaveTest, RefusalsComeBeforeAnyWrite)
{
    // Posted under the number "I-USED", so the "a number used" case finds that number taken when
    // parameter 13 is "1".
    const qint64 posted = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}},
                                  [](RowValues& h) { h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("I-USED")); });
    post(posted);
    const qint64 key = waybill(kSalesWaybill, kOnAccount, {{QStringLiteral("A"), 1, 10}});
    // A waybill with no lines, for the "no lines" refusal.
    const qint64 empty = waybill(kSalesWaybill, kOnAccount, {});
    const QString H = QStringLiteral("H"), E = QStringLiteral("E");

    // One refusal: how the header and state are changed, how many Yes answers come before it, the
    // expected message, and any parameters or flags of its own.
    struct Case {
        const char* name;
        qint64 key;
        std::function<void(RowValues&, WaybillSaveState&)> adjust;
        int yes; // answers Yes given before the refusal
        QString message;
        QList<std::pair<int, QString>> params = {};
        ActionFlags flags = ActionFlags::allGranted();
    };
    // The first four cases refuse before the save question (yes 0). The last three refuse after
    // one Yes to it. In the flag texts, only the first is "H".
    const std::vector<Case> cases = {
        {"no save right", key, [](RowValues&, WaybillSaveState&) {}, 0, texts::kNotAuthorised, {},
         ActionFlags::fromTexts({H, E, E, E, E, E, E, E})},
        {"another type", key, [](RowValues& h, WaybillSaveState&) { h.set(QStringLiteral("IRSALIYETURU"), kSalesInvoice); }, 0,
         waybilltexts::kInvalidType},
        {"locked", key, [](RowValues&, WaybillSaveState& s) { s.editing = false; }, 0, waybilltexts::kLocked},
        {"no lines", empty, [](RowValues&, WaybillSaveState&) {}, 0, waybilltexts::kNoLines},
        {"no date", key, [](RowValues& h, WaybillSaveState&) { h.set(QStringLiteral("IRSALIYETARIHI"), QVariant()); }, 1,
         waybilltexts::kDateEmpty},
        {"a number used (parameter 13)", key,
         [](RowValues& h, WaybillSaveState&) { h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("I-USED")); }, 1,
         waybilltexts::kNumberUsed, {{13, QStringLiteral("1")}}},
        {"an invoice wanted without its date", key,
         [](RowValues& h, WaybillSaveState&) {
             // An invoice number and "E" ask for an invoice while the invoice date stays empty.
             h.set(QStringLiteral("FATURANO"), QStringLiteral("F9"));
             h.set(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("E"));
         },
         1, waybilltexts::kInvoiceDateEmpty},
    };
    // Taken once before all cases. Every refusal and the final No must leave the database equal to
    // it.
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowValues h = header(c.key);
        WaybillSaveState state = editing();
        c.adjust(h, state);
        // Queue exactly the Yes answers the case expects to use. The check below then asserts that
        // every queued answer was used.
        for (int i = 0; i < c.yes; ++i)
            boxes.answerYes();
        try {
            save(saver(c.params, c.flags), h, state);
            // Reached only if save returns without throwing, including when it returns nothing.
            ADD_FAILURE() << "saved";
        } catch (const Refusal& r) {
            EXPECT_EQ(r.message(), c.message);
        }
        EXPECT_EQ(boxes.pendingAnswers(), 0);
        EXPECT_EQ(snapshot(), before);
    }
    // No to the save question ends the save without a refusal, so save returns nothing and writes
    // nothing.
    boxes.answerNo();
    EXPECT_FALSE(save(saver(), header(key)));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(WaybillSaveTest, TheProposedNumber)
{
    waybill(kSalesWaybill, kOnAccount, {});
    waybill(kPurchaseWaybill, kOnAccount, {});
    // A read-only unit is enough, since proposing a number only reads.
    db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
    // For the purchase type the fourth argument of 100 still gives "3". For sales the same 100
    // gives "102".
    EXPECT_EQ(proposeWaybillNumber(uow, test::kCompany, kPurchaseWaybill, 100), QStringLiteral("3"));
    EXPECT_EQ(proposeWaybillNumber(uow, test::kCompany, kSalesWaybill, 0), QStringLiteral("3"));
    EXPECT_EQ(proposeWaybillNumber(uow, test::kCompany, kSalesWaybill, 100), QStringLiteral("102")) << "one sales waybill + 100 + 1";
    // Gives "1" for test::kOtherCompany, for which this test makes no waybill.
    EXPECT_EQ(proposeWaybillNumber(uow, test::kOtherCompany, kSalesWaybill, 0), QStringLiteral("1"));
}
