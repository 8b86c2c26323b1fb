// The invoice search "Fatura Arama": the typed text on the chosen column, bound, in Turkish
// capitals, from the start or anywhere; numbers as their text, dates by the day; only the
// offered columns; the signed-in company only.
#include "InvoiceSearchFixture.h"

#include "documents/InvoiceSearch.h"
#include "foundation/Refusal.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::documents;
using namespace prg::test;
using namespace Qt::StringLiterals;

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
