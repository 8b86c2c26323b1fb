/*
 * Tests the stock detail rules and the Tfrm_stokdetayi screen over one card, D1. The fixture's
 * SetUp gives D1 an opening quantity of 2, two receipts and one issue, plus a receipt under
 * another company that every SISTEM figure must leave out. The rule tests call detailStatistics,
 * lineFromMovement, canCopyMovements, copyMovements and the carry-over functions inside a
 * UnitOfWork. The screen tests build Tfrm_stokdetayi from Options holding a filter, a target
 * document, a mode and a card. RecordingDocument collects the lines a copy delivers and can be set
 * to refuse one of them.
 */
#include "StockFixtures.h"

#include "foundation/Refusal.h"
#include "stock/StockDetail.h"
#include "stock/screens/Tfrm_stokdetayi.h"
#include "support/ScriptedMessages.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace prg;
using namespace prg::stock;
using namespace prg::test;

namespace {

// Builds RowValues from pairs of column name and value, reading each name as Latin-1.
RowValues values(std::initializer_list<std::pair<const char*, QVariant>> items)
{
    RowValues r;
    for (const auto& [c, v] : items)
        r.set(QString::fromLatin1(c), v);
    return r;
}

class StockDetailTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        addCard(db(), kCompany, QStringLiteral("D1"), QStringLiteral("DEFTER"), values({{"STOKACILISMIKTARI", 2.0}}));
        // Receipt prices are 4 and 6 for quantities 10 and 5; only the first has a discount (10),
        // the second has none. The issue is 3 at 9, with a 5 discount.
        addMovement(db(), kCompany, QStringLiteral("D1"), kReceipt, 10,
                    values({{"GIRISIBIRIMFIYAT", 4.0}, {"GIRISTUTAR", 40.0}, {"ISKONTOORANI", 10.0}, {"CARIKODU", QStringLiteral("C1")},
                            {"ISLEMTARIHI", QDate(2024, 3, 1).startOfDay()}}));
        addMovement(db(), kCompany, QStringLiteral("D1"), kReceipt, 5,
                    values({{"GIRISIBIRIMFIYAT", 6.0}, {"GIRISTUTAR", 30.0}, {"CARIKODU", QStringLiteral("C2")},
                            {"ISLEMTARIHI", QDate(2024, 3, 2).startOfDay()}}));
        addMovement(db(), kCompany, QStringLiteral("D1"), kIssue, 3,
                    values({{"CIKISBIRIMFIYAT", 9.0}, {"CIKISTUTAR", 27.0}, {"ISKONTOORANI", 5.0}, {"CARIKODU", QStringLiteral("C1")},
                            {"ISLEMTARIHI", QDate(2024, 4, 1).startOfDay()}}));
        // This receipt of 1000 at 1000 belongs to the other company, so any SISTEM figure that
        // included it would show at once.
        addMovement(db(), kOtherCompany, QStringLiteral("D1"), kReceipt, 1000, values({{"GIRISIBIRIMFIYAT", 1000.0}}));
    }

    db::Row card(const QString& code) { return db().read(QStringLiteral("select * from STOK where SIRKETKODU = 'SISTEM' and STOKNO = ?"), {code}).at(0); }
};

} // namespace

// Receipts: highest price 6, lowest 4, and average 5, the mean of the two prices rather than 70 /
// 15. Quantity is 10 + 5 = 15 and amount 40 + 30 = 70. Balances are 15 - 3 = 12 and 70 - 27 = 43;
// the opening 2 does not enter the quantity balance.
TEST_F(StockDetailTest, StatisticsOfTheFilterByDirection)
{
    db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
    const DetailStatistics s = detailStatistics(uow, kCompany, MovementFilter().item(QStringLiteral("D1")));
    EXPECT_EQ(s.receipts.highestPrice.toDouble(), 6);
    EXPECT_EQ(s.receipts.lowestPrice.toDouble(), 4);
    EXPECT_EQ(s.receipts.averagePrice.toDouble(), 5);
    EXPECT_EQ(s.receipts.quantity.toDouble(), 15);
    EXPECT_EQ(s.receipts.amount.toDouble(), 70);
    EXPECT_EQ(s.receipts.averageDiscount.toDouble(), 10); // a NULL discount is skipped
    EXPECT_EQ(s.issues.amount.toDouble(), 27);
    EXPECT_EQ(s.quantityBalance(), 12);
    EXPECT_EQ(s.amountBalance(), 43);
    // A filter that keeps only receipts leaves the issue side empty, without failing.
    const DetailStatistics r = detailStatistics(uow, kCompany, MovementFilter().item(QStringLiteral("D1")).direction(kReceipt));
    EXPECT_TRUE(r.issues.averagePrice.isNull());
    EXPECT_EQ(r.quantityBalance(), 15);
    // A column unknown to the filter is rejected with a DbError as the filter is built, before any
    // query runs.
    EXPECT_THROW(MovementFilter().equal(QStringLiteral("NOPE"), 1), db::DbError);
}

TEST_F(StockDetailTest, TheDetailShowsTheStatisticsAndListsAnAccountsMovements)
{
    Tfrm_stokdetayi::Options o;
    o.filter.item(QStringLiteral("D1"));
    Tfrm_stokdetayi screen(session(), o);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Stok Detayı"));
    EXPECT_EQ(screen.grid()->rowCount(), 3);
    // Labels show two decimals with a comma: the issue side's lowest price is its only price, 9,
    // and the amount balance is 70 - 27.
    EXPECT_EQ(screen.statisticLabel(QStringLiteral("receipts.highest"))->text(), QStringLiteral("6,00"));
    EXPECT_EQ(screen.statisticLabel(QStringLiteral("issues.lowest"))->text(), QStringLiteral("9,00"));
    EXPECT_EQ(screen.statisticLabel(QStringLiteral("issues.discount"))->text(), QStringLiteral("5,00"));
    EXPECT_EQ(screen.statisticLabel(QStringLiteral("balance.amount"))->text(), QStringLiteral("43,00"));
    EXPECT_EQ(screen.grid()->footerText(), QStringLiteral("Kayıt Sayısı : 3"));

    // Without an account from the caller, the current row's account is listed.
    screen.grid()->setCurrentIndex(0);
    screen.directionBox()->setCurrentText(kReceipt);
    QTest::keyClicks(screen.fromDate(), QStringLiteral("01032024"));
    screen.listAccountMovements();
    EXPECT_EQ(screen.grid()->rowCount(), 1);
    QTest::keyClicks(screen.toDate(), QStringLiteral("29022024"));
    screen.listAccountMovements();
    EXPECT_EQ(screen.grid()->rowCount(), 0);
    // The last list left no rows and so no current row; without an account, listing leaves the
    // grid as it was.
    screen.directionBox()->setCurrentIndex(0);
    screen.fromDate()->clear();
    screen.toDate()->clear();
    screen.listAccountMovements();
    EXPECT_EQ(screen.grid()->rowCount(), 0); // no current row any more, so no account: the list stays
}

TEST_F(StockDetailTest, CopiedRowsTakeTheirQuantityAndPriceByTheCommandsPrecedence)
{
    const db::Row both = db().read(QStringLiteral("select * from STOKHAREKETI where SIRKETKODU = 'SISTEM' and GIRISMIKTAR = 10")).at(0);
    {
        db::UnitOfWork uow(db());
        uow.execute(QStringLiteral("update STOKHAREKETI set CIKISMIKTAR = 7, CIKISBIRIMFIYAT = 11, KARORANI = 25 where KAYIT_NO = ?"),
                    {both.value(u"KAYIT_NO")});
        uow.commit();
    }
    const db::Row row = db().read(QStringLiteral("select * from STOKHAREKETI where KAYIT_NO = ?"), {both.value(u"KAYIT_NO")}).at(0);
    const RowValues select = lineFromMovement(row, MovementCopy::SelectAndTransfer);
    EXPECT_EQ(select.number(QStringLiteral("MIKTAR")), 7);  // the issue side wins
    EXPECT_EQ(select.number(QStringLiteral("TUTAR")), 11);
    EXPECT_FALSE(select.contains(QStringLiteral("KARORANI")));
    const RowValues selected = lineFromMovement(row, MovementCopy::TransferSelected);
    EXPECT_EQ(selected.number(QStringLiteral("MIKTAR")), 10); // the receipt side wins
    EXPECT_EQ(selected.number(QStringLiteral("TUTAR")), 4);
    EXPECT_EQ(selected.number(QStringLiteral("KARORANI")), 25);
    // Both commands take the code from the movement, leave the name empty because the movement has
    // none, and give the unit Adet.
    for (const RowValues& line : {select, selected}) {
        EXPECT_EQ(line.text(QStringLiteral("STOKKODU")), QStringLiteral("D1"));
        EXPECT_EQ(line.text(QStringLiteral("STOKADI")), QString()); // the movement carried no name
        EXPECT_EQ(line.text(QStringLiteral("BIRIM")), QStringLiteral("Adet"));
    }

    RecordingDocument invoice(DocumentLineSink::Kind::Invoice);
    RecordingDocument lockedInvoice(DocumentLineSink::Kind::Invoice, true);
    RecordingDocument waybill(DocumentLineSink::Kind::Waybill);
    RecordingDocument lockedWaybill(DocumentLineSink::Kind::Waybill, true);
    RecordingDocument quickSale(DocumentLineSink::Kind::QuickSale);
    struct Case { DocumentLineSink* doc; bool select, selected; };
    // Which documents accept which command: an invoice takes both, a locked invoice only
    // select-and-transfer, and a waybill only transfer-selected. A locked waybill, a quick sale
    // and no document at all take neither.
    for (const Case& c : {Case{&invoice, true, true}, Case{&lockedInvoice, true, false}, Case{&waybill, false, true},
                          Case{&lockedWaybill, false, false}, Case{&quickSale, false, false}, Case{nullptr, false, false}}) {
        EXPECT_EQ(canCopyMovements(c.doc, MovementCopy::SelectAndTransfer), c.select);
        EXPECT_EQ(canCopyMovements(c.doc, MovementCopy::TransferSelected), c.selected);
    }
    // A line the document refuses stops the copy there; the lines before it stay.
    invoice.refuseAt = 1;
    // With refuseAt 1, the first line goes through and the second is refused, so the third is
    // never offered.
    EXPECT_THROW(copyMovements(&invoice, {row, row, row}, MovementCopy::TransferSelected), Refusal);
    EXPECT_EQ(invoice.lines.size(), 1u);
    // A waybill does not take select-and-transfer, so nothing is copied and the count is 0.
    EXPECT_EQ(copyMovements(&waybill, {row, row}, MovementCopy::SelectAndTransfer), 0);
}

TEST_F(StockDetailTest, SelectedRowsGoIntoTheCallingInvoiceFromTheScreen)
{
    RecordingDocument invoice;
    Tfrm_stokdetayi::Options o;
    o.filter.item(QStringLiteral("D1"));
    o.document = &invoice;
    Tfrm_stokdetayi screen(session(), o);
    // All three rows are selected; the third one delivered is the issue, 3 at 9.
    screen.grid()->view()->selectAll();
    screen.transferSelected();
    ASSERT_EQ(invoice.lines.size(), 3u);
    EXPECT_EQ(invoice.lines[2].number(QStringLiteral("MIKTAR")), 3);
    EXPECT_EQ(invoice.lines[2].number(QStringLiteral("TUTAR")), 9);
}

TEST_F(StockDetailTest, CarryOverRowsKeepTheOpeningQuantityAndOnlyTheyMayBeDeleted)
{
    const db::Row d1 = card(QStringLiteral("D1"));
    RowValues row;
    {
        db::UnitOfWork uow(db());
        // A carry-over row of 7 is built from the card and saved, and the card totals are
        // recomputed: in is 10 + 5 + 7 = 22, remaining is 22 - 3 + 2 = 21. The row points to its
        // card through STOKHAREKETKODU, which holds the card's KAYIT_NO.
        row = newCarryOverRow(uow, session().context(), d1);
        row.set(QStringLiteral("GIRISMIKTAR"), 7.0);
        saveCarryOverRow(uow, kCompany, row, true);
        uow.commit();
    }
    EXPECT_EQ(card(QStringLiteral("D1")).number(u"TOPLAMGIRISMIKTARI"), 22);
    EXPECT_EQ(card(QStringLiteral("D1")).number(u"KALANSTOKMIKTARI"), 21); // 22 - 3 + opening 2
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("ISLEMCINSI = ? and STOKHAREKETKODU = ?"),
                    {kKindCarryOver, QString::number(d1.integer(u"KAYIT_NO"))}),
              1);

    const qint64 invoiceRow = db().read(QStringLiteral("select KAYIT_NO from STOKHAREKETI where SIRKETKODU = 'SISTEM' and GIRISMIKTAR = 10"))
                                  .at(0)
                                  .integer(u"KAYIT_NO");
    const qint64 carryRow = row.value(QStringLiteral("KAYIT_NO")).toLongLong();
    // Runs one delete in its own unit of work and returns the refusal's message, or an empty
    // string once the delete has committed.
    const auto attempt = [&](qint64 key, const ActionFlags& flags) -> QString {
        db::UnitOfWork uow(db());
        try {
            deleteCarryOverRow(uow, kCompany, flags, key);
            uow.commit();
            return {};
        } catch (const Refusal& r) {
            return r.message();
        }
    };
    // The invoice receipt is refused for its kind even with every right. The carry-over row is
    // refused without rights and deleted with them, and the totals fall back to 15 and 15 - 3 + 2
    // = 14.
    EXPECT_EQ(attempt(invoiceRow, ActionFlags::allGranted()), kOnlyCarryOverMayBeDeleted);
    EXPECT_EQ(attempt(carryRow, ActionFlags()), texts::kNotAuthorised);
    EXPECT_EQ(attempt(carryRow, ActionFlags::allGranted()), QString());
    EXPECT_EQ(card(QStringLiteral("D1")).number(u"TOPLAMGIRISMIKTARI"), 15);
    EXPECT_EQ(card(QStringLiteral("D1")).number(u"KALANSTOKMIKTARI"), 14);
}

TEST_F(StockDetailTest, TheCarryOverScreenPostsATypedQuantityWhenTheRowIsLeft)
{
    Tfrm_stokdetayi::Options o;
    o.mode = Tfrm_stokdetayi::Mode::CarryOver;
    o.filter.item(QStringLiteral("D1")).direction(kReceipt);
    o.card = card(QStringLiteral("D1"));
    // In carry-over mode the grid lists D1's two receipts plus one empty editable row. Typing 7
    // there and moving to another row posts it like saveCarryOverRow (remaining 21) and adds a
    // fresh empty row.
    Tfrm_stokdetayi screen(session(), o);
    screen.show();
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("DEVİR GİRME İŞLEMİ"));
    QTableWidget* grid = screen.carryOverGrid();
    ASSERT_EQ(grid->rowCount(), 3); // two receipts and the new row
    const int qty = screen.carryOverColumn(QStringLiteral("GIRISMIKTAR"));
    EXPECT_FALSE(grid->item(0, qty)->flags().testFlag(Qt::ItemIsEditable)); // an invoice's row stays as posted
    ASSERT_TRUE(grid->item(2, qty)->flags().testFlag(Qt::ItemIsEditable));
    grid->item(2, qty)->setText(QStringLiteral("7"));
    grid->setCurrentCell(0, qty); // leaving the row posts it
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("ISLEMCINSI = ? and GIRISMIKTAR = 7"), {kKindCarryOver}), 1);
    EXPECT_EQ(card(QStringLiteral("D1")).number(u"KALANSTOKMIKTARI"), 21);
    EXPECT_EQ(grid->rowCount(), 4); // a fresh row for the next entry

    // Ctrl+Del on an invoice's row is refused; on the carry-over row it deletes and recomputes.
    grid->setCurrentCell(0, qty);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(boxes().last(), kOnlyCarryOverMayBeDeleted);
    grid->setCurrentCell(2, qty);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("STOKHAREKETI"), QStringLiteral("ISLEMCINSI = ?"), {kKindCarryOver}), 0);
    EXPECT_EQ(card(QStringLiteral("D1")).number(u"KALANSTOKMIKTARI"), 14);
    EXPECT_EQ(grid->rowCount(), 3);
}
