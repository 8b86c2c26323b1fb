// The invoice search "Fatura Arama": the typed text on the chosen column, bound, in Turkish
// capitals, from the start or anywhere; numbers as their text, dates by the day; only the
// offered columns; the signed-in company only; and the dialog as the invoice screen opens it.
#include "documents/InvoiceSearch.h"
#include "documents/screens/Tfrm_fatura_ara.h"
#include "foundation/Refusal.h"
#include "support/ScriptedMessages.h"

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

namespace {

class InvoiceSearchTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        invoice(kCompany, u"12345"_s, QDate(2024, 1, 12), u"C1"_s, u"ŞAHİN TİCARET"_s, u"SATIŞ FATURASI"_s, u"ESKİ FATURA"_s, 118);
        invoice(kCompany, u"A-12-B"_s, QDate(2024, 2, 1), u"C2"_s, u"İPEK \"ÖZEL\" 50%"_s, u"ALIM FATURASI"_s, u"İPTAL"_s, 1200.5);
        invoice(kCompany, u"129"_s, QDate(2024, 1, 12), u"SA1"_s, u"SAHRA LTD"_s, u"SATIŞ İADE FATURASI"_s, u"YENİ FATURA"_s, 18);
        invoice(kOtherCompany, u"12999"_s, QDate(2024, 1, 12), u"C1"_s, u"ŞAHİN TİCARET"_s, u"SATIŞ FATURASI"_s, u"ESKİ FATURA"_s, 5);
    }

    void invoice(const QString& company, const QString& number, const QDate& date, const QString& account, const QString& title,
                 const QString& type, const QString& state, double total)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, CARIKOD, CARIUNVAN, FATURATURU, "
                    u"FATURADURUMU, GENELTOPLAM) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCFATURA"_s), company, number, date.startOfDay(), account, title, type, state, total});
        uow.commit();
    }

    // The numbers found, in number order (the list's own order depends on the column searched).
    QStringList numbers(const LookupQuery& q)
    {
        QStringList out;
        for (const db::Row& r : db().read(q.sql + u" order by "_s + q.orderBy, q.params))
            out << r.text(u"FATURANO");
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(InvoiceSearchTest, TypedTextSearchesTheChosenColumnOfTheCompanysInvoices)
{
    struct Case { const char* entry; const char* typed; bool contains; QStringList expected; };
    const Case cases[] = {
        {"faturano", "", false, {u"12345"_s, u"129"_s, u"A-12-B"_s}},
        {"faturano", "12", false, {u"12345"_s, u"129"_s}},
        {"Faturano", "12", true, {u"12345"_s, u"129"_s, u"A-12-B"_s}},
        {"faturano", "a-12", false, {u"A-12-B"_s}},                       // lower case typed, capitals stored
        {"Cariunvan", "şah", false, {u"12345"_s}},                        // Turkish capitals: ş -> Ş, no "SAHRA"
        {"Cariunvan", "sah", false, {u"129"_s}},
        {"Cariunvan", "\"ÖZEL\" 50%", true, {u"A-12-B"_s}},                // quotes and "%" are text
        {"Cariunvan", "_", true, {}},
        {"Carikod", "c", false, {u"12345"_s, u"A-12-B"_s}},
        {"Faturaturu", "satış", false, {u"12345"_s, u"129"_s}},
        {"faturadurumu", "i", false, {u"A-12-B"_s}},
        {"Faturatarihi", "12.01.2024", false, {u"12345"_s, u"129"_s}},
        {"Faturatarihi", "12.01", false, {}},                              // not a day yet
        {"Geneltoplam", "1", false, {u"12345"_s, u"129"_s, u"A-12-B"_s}}, // 118, 18, 1200.5
        {"Geneltoplam", "1200,5", false, {u"A-12-B"_s}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numbers(invoiceSearchQuery(kCompany, QString::fromUtf8(c.entry), QString::fromUtf8(c.typed), c.contains)), c.expected)
            << c.entry << " " << c.typed;
    for (const char* refused : {"SIRKETKODU", "faturano; delete from FATURA", "Yok"})
        EXPECT_THROW(invoiceSearchQuery(kCompany, QString::fromLatin1(refused), u"1"_s, false), Refusal) << refused;
}

TEST_F(InvoiceSearchTest, TheDialogPresetsItsColumnAndReturnsTheKey)
{
    Tfrm_fatura_ara search(session(), nullptr, u"Cariunvan"_s);
    search.show();
    EXPECT_EQ(search.windowTitle(), u"Fatura Arama"_s);
    EXPECT_EQ(search.columnBox()->currentText(), u"Cariunvan"_s);
    EXPECT_EQ(search.grid()->rowCount(), 3);
    QTest::keyClicks(search.searchBox(), u"sahra ltd"_s);
    ASSERT_EQ(search.grid()->rowCount(), 1);
    EXPECT_TRUE(search.grid()->view()->hasFocus() || search.focusWidget() == search.grid()->view()); // a whole value
    const qint64 key = search.grid()->currentRow()->integer(u"KAYITNO");
    QTest::keyClick(search.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(search.result(), QString::number(key));
    EXPECT_EQ(search.chosenRow()->text(u"FATURANO"), u"129"_s);

    Tfrm_fatura_ara byNumber(session());
    EXPECT_EQ(byNumber.columnBox()->currentText(), u"Faturano"_s);
    byNumber.containsBox()->setChecked(true);
    QTest::keyClicks(byNumber.searchBox(), u"-12-"_s);
    EXPECT_EQ(byNumber.grid()->rowCount(), 1);
    QTest::mouseClick(byNumber.noButton(), Qt::LeftButton);
    EXPECT_EQ(byNumber.result(), u"-1"_s);
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}

// "İrsaliye Arama": the same rules over the company's waybills, on the waybill's own columns.
TEST_F(InvoiceSearchTest, WaybillSearchFindsTheCompanysWaybillsOnTheirOwnColumns)
{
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
    waybill(kOtherCompany, u"İR-2"_s, u"ŞAHİN TİCARET"_s, u"ESKİ İRSALİYE"_s);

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
    EXPECT_EQ(search.grid()->rowCount(), 2);
    QTest::keyClicks(search.searchBox(), u"ir-20"_s);
    ASSERT_EQ(search.grid()->rowCount(), 1);
    QTest::keyClick(search.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(search.result(), QString::number(second));
    EXPECT_TRUE(boxes().empty()) << boxes().last().toStdString();
}
