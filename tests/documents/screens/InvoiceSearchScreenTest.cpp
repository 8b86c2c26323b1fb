// The invoice search dialog "Fatura Arama" as the invoice screen opens it: its preset column,
// the list as the user types, the chosen invoice's key and row, and "-1" when left.
#include "InvoiceSearchFixture.h"

#include "documents/screens/Tfrm_fatura_ara.h"
#include "foundation/Refusal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::documents;
using namespace prg::test;
using namespace Qt::StringLiterals;

// The fixture's session is expected to hold three invoices, since the unfiltered grid shows three
// rows; the first dialog is chosen by Enter and the second is left with No.
TEST_F(InvoiceSearchTest, TheDialogPresetsItsColumnAndReturnsTheKey)
{
    Tfrm_fatura_ara search(session(), nullptr, u"Cariunvan"_s);
    search.show();
    EXPECT_EQ(search.windowTitle(), u"Fatura Arama"_s);
    EXPECT_EQ(search.columnBox()->currentText(), u"Cariunvan"_s);
    EXPECT_EQ(search.grid()->rowCount(), 3);
    // The text is typed in lower case and one row is still expected to match, so the filter on the
    // preset column is expected to ignore case.
    QTest::keyClicks(search.searchBox(), u"sahra ltd"_s);
    ASSERT_EQ(search.grid()->rowCount(), 1);
    // With one row left, the focus is expected on the grid's view, either directly or as the
    // dialog's focus widget, so the Enter below reaches the grid.
    EXPECT_TRUE(search.grid()->view()->hasFocus() || search.focusWidget() == search.grid()->view()); // a whole value
    // The key is read before choosing so that result() can be compared with the row's own KAYITNO
    // written as text.
    const qint64 key = search.grid()->currentRow()->integer(u"KAYITNO");
    QTest::keyClick(search.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(search.result(), QString::number(key));
    EXPECT_EQ(search.chosenRow()->text(u"FATURANO"), u"129"_s);

    // Built without a column argument and never shown, the dialog falls back to the invoice-number
    // column and still filters as keys arrive.
    Tfrm_fatura_ara byNumber(session());
    EXPECT_EQ(byNumber.columnBox()->currentText(), u"Faturano"_s);
    // With contains checked, "-12-" may match inside an invoice number and not only at its start.
    byNumber.containsBox()->setChecked(true);
    QTest::keyClicks(byNumber.searchBox(), u"-12-"_s);
    EXPECT_EQ(byNumber.grid()->rowCount(), 1);
    QTest::mouseClick(byNumber.noButton(), Qt::LeftButton);
    EXPECT_EQ(byNumber.result(), u"-1"_s);
    // An empty boxes() list means neither dialog raised a message box; last() is only printed when
    // that fails.
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}

// "İrsaliye Arama": the same rules over the company's waybills, on the waybill's own columns.
TEST_F(InvoiceSearchTest, WaybillSearchFindsTheCompanysWaybillsOnTheirOwnColumns)
{
    // Each call inserts one waybill in its own committed unit of work and returns its key;
    // FATURANO is "F" plus the waybill number, so "-20" with contains matches only the row
    // numbered "İR-20".
    const auto waybill = [&](const QString& company, const QString& number, const QString& title, const QString& state) {
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(u"AUTOINCIRSALIYE"_s);
        uow.execute(u"insert into IRSALIYE (KAYITNO, SIRKETKODU, IRSALIYEO, IRSALIYETARIHI, CARIKOD, CARIUNVAN, IRSALIYETURU, "
                    u"IRSALIYEDURUMU, FATURANO) values (?, ?, ?, ?, 'C1', ?, 'SATIŞ İRSALİYESİ', ?, ?)"_s,
                    {key, company, number, QDate(2024, 1, 12).startOfDay(), title, state, u"F"_s + number});
        uow.commit();
        return key;
    };
    waybill(kCompany, u"İR-1"_s, u"ŞAHİN TİCARET"_s, u"ESKİ İRSALİYE"_s);
    const qint64 second = waybill(kCompany, u"İR-20"_s, u"SAHRA LTD"_s, u"İPTAL"_s);
    // This row belongs to the other company and must never appear: every expected list below holds
    // only the first two waybills.
    waybill(kOtherCompany, u"İR-2"_s, u"ŞAHİN TİCARET"_s, u"ESKİ İRSALİYE"_s);

    // Runs the built query straight against the database with its order clause appended, which
    // checks the query builder apart from the screen.
    const auto found = [&](const LookupQuery& q) {
        QStringList out;
        for (const db::Row& r : db().read(q.sql + u" order by "_s + q.orderBy, q.params))
            out << r.text(u"IRSALIYEO");
        return out;
    };
    struct Case { const char* entry; const char* typed; bool contains; QStringList expected; };
    const Case cases[] = {
        {"irsaliyeo", "", false, {u"İR-1"_s, u"İR-20"_s}},
        {"irsaliyeo", "ir-2", false, {u"İR-20"_s}},   // Turkish capitals: i -> İ
        {"cariunvan", "şah", false, {u"İR-1"_s}},
        {"irsaliyedurumu", "ipt", false, {u"İR-20"_s}},
        {"faturano", "-20", true, {u"İR-20"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(waybillSearchQuery(kCompany, QString::fromUtf8(c.entry), QString::fromUtf8(c.typed), c.contains)), c.expected)
            << c.entry << " " << c.typed;
    EXPECT_THROW(waybillSearchQuery(kCompany, u"Faturaturu"_s, u"1"_s, false), Refusal); // an invoice column, not offered

    Tfrm_irsaliye_ara search(session());
    search.show();
    EXPECT_EQ(search.windowTitle(), u"İrsaliye Arama"_s);
    EXPECT_EQ(search.columnBox()->currentText(), u"irsaliyeo"_s);
    // Only the two waybills of kCompany are listed; the other company's row is left out.
    EXPECT_EQ(search.grid()->rowCount(), 2);
    QTest::keyClicks(search.searchBox(), u"ir-20"_s);
    ASSERT_EQ(search.grid()->rowCount(), 1);
    QTest::keyClick(search.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(search.result(), QString::number(second));
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}
