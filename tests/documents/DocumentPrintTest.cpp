// What an invoice's printout is given: its lines, the named data sets and the values filled
// by object name, as the invoice parameters ask for them.
#include "PrintFixture.h"

#include "documents/DocumentPrint.h"

using namespace prg;
using namespace prg::documents;

namespace {

class DocumentPrintTest : public test::PrintFixture {
protected:
    DocumentPrint read(qint64 key, const DocumentPrintOptions& options)
    {
        // The print is read in a read-only unit that is then committed. A missing print fails the
        // expectation and is replaced by a default DocumentPrint, so the test can go on.
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        std::optional<DocumentPrint> p = DocumentPrint::read(uow, m_context, DocumentPrintKind::invoice(), key, options);
        uow.commit();
        EXPECT_TRUE(p.has_value());
        return p ? std::move(*p) : DocumentPrint();
    }

    // Returns "<yok>" when no value has that name, so a missing entry never compares equal to a
    // present but empty one.
    static QString valueOf(const DocumentPrint& p, const QString& name)
    {
        const reporting::ReportValues::Entry* e = p.values().find(name);
        return e ? e->text : QStringLiteral("<yok>");
    }

    // Gives one column of a data set as texts through db::variantText, in row order.
    static QStringList column(const DocumentPrint::Rows& rows, const QString& name)
    {
        QStringList out;
        for (const db::Row& r : rows.rows)
            out << db::variantText(r.value(name));
        return out;
    }
};

} // namespace

TEST_F(DocumentPrintTest, ATwoRateInvoiceGivesItsWordsBalanceAndVatBreakdown)
{
    const qint64 key = invoice(threeLines());
    // Movements of 1500 and 250.75 on the two sides give the 1249.25 balance expected below. The
    // USD movement is left out of it.
    movement(1500, 0);
    movement(0, 250.75);
    movement(999, 0, QStringLiteral("USD")); // another currency than the invoice's

    // The two flags ask for the balance and the per-rate VAT slots. priceFormat is expected back
    // as the format of Memo7.
    DocumentPrintOptions options;
    options.withBalance = true;
    options.withVatRates = true;
    options.priceFormat = QStringLiteral("#,##0.000");
    const DocumentPrint p = read(key, options);

    // 1.224,18: lira and kuruş in words, the currency of the only currency total.
    EXPECT_EQ(p.amountInWords(), QStringLiteral("BinIkiYüzYirmiDört TL OnSekiz  Kr"));
    // Every word slot carries exactly the same text as amountInWords().
    for (const char* name : {"Memo24", "Mtutaryazisi1", "Mtutaryazisi2", "Mtutaryazisi3", "Mtutaryazisi4"})
        EXPECT_EQ(valueOf(p, QString::fromLatin1(name)), p.amountInWords()) << name;
    EXPECT_EQ(valueOf(p, QStringLiteral("mbakiye")), QStringLiteral("Bakiye: 1.249,25 Borc"));
    // The first three rates of the lines with their VAT; the third slot is cleared.
    EXPECT_EQ(valueOf(p, QStringLiteral("Mkdvorani1")), QStringLiteral("10"));
    EXPECT_EQ(valueOf(p, QStringLiteral("Mkdvtutari1")), QStringLiteral("51,67"));
    EXPECT_EQ(valueOf(p, QStringLiteral("Mkdvorani2")), QStringLiteral("20"));
    EXPECT_EQ(valueOf(p, QStringLiteral("Mkdvtutari2")), QStringLiteral("109,30"));
    // The third slot exists but is empty, which valueOf tells apart from a missing name.
    EXPECT_EQ(valueOf(p, QStringLiteral("Mkdvorani3")), QString());
    EXPECT_EQ(valueOf(p, QStringLiteral("Mkdvtutari3")), QString());
    ASSERT_NE(p.values().find(QStringLiteral("Memo7")), nullptr);
    EXPECT_EQ(p.values().find(QStringLiteral("Memo7"))->format, QStringLiteral("#,##0.000"));

    // The data sets: the lines in their order, the header, the card, the totals, the note,
    // the VAT per rate adding up to the header's VAT, and the seller.
    EXPECT_EQ(column(p.lines(), QStringLiteral("STOKKODU")), QStringList({"VD-440", "SM-5", "TR-01"}));
    EXPECT_EQ(column(p.data(printdata::kDocument), QStringLiteral("GENELTOPLAM")), QStringList({"1224.18"}));
    EXPECT_EQ(column(p.data(printdata::kAccount), QStringLiteral("TEL1")), QStringList({"0232 444 55 66"}));
    EXPECT_EQ(column(p.data(printdata::kTotals), QStringLiteral("PARABIRIMI")), QStringList({"TL"}));
    EXPECT_EQ(p.data(printdata::kNotes).rows.size(), 1u);
    const DocumentPrint::Rows& vat = p.data(printdata::kVat);
    EXPECT_EQ(column(vat, QStringLiteral("KDVORANI")), QStringList({"10", "20"}));
    EXPECT_EQ(column(vat, QStringLiteral("MATRAH")), QStringList({"516.705", "546.5"}));
    // The per-rate VAT rows must add up to the header's KDVTUTARI within 1e-9.
    double vatSum = 0;
    for (const db::Row& r : vat.rows)
        vatSum += r.number(u"KDVTUTARI");
    EXPECT_NEAR(vatSum, p.header().number(u"KDVTUTARI"), 1e-9);
    EXPECT_EQ(column(p.data(printdata::kSeller), QStringLiteral("SIRKETUNVANI")), QStringList({"PERGEL YAZILIM TİC. LTD. ŞTİ."}));
}

TEST_F(DocumentPrintTest, TheParametersDecideWhatIsFilledAndADocumentRateGivesOneVatRow)
{
    // Without parameters 25 and 66 (and 12) only the words are filled.
    const qint64 key = invoice(threeLines(), 18);
    movement(1500, 0);
    // With empty options, no balance, VAT slot or price-format entry is made.
    const DocumentPrint plain = read(key, {});
    EXPECT_FALSE(plain.amountInWords().isEmpty());
    for (const char* name : {"mbakiye", "Mkdvorani1", "Mkdvtutari1", "Mkdvorani3", "Memo7"})
        EXPECT_EQ(plain.values().find(QString::fromLatin1(name)), nullptr) << name;
    // A document rate applies to the goods total as a whole: one VAT row.
    const DocumentPrint::Rows& vat = plain.data(printdata::kVat);
    // A document rate yields one VAT row. Its base is the goods total MALZEMETUTARI, and its VAT
    // equals the header's.
    ASSERT_EQ(vat.rows.size(), 1u);
    EXPECT_EQ(vat.rows[0].number(u"KDVORANI"), 18);
    EXPECT_NEAR(vat.rows[0].number(u"MATRAH"), plain.header().number(u"MALZEMETUTARI"), 1e-9);
    EXPECT_NEAR(vat.rows[0].number(u"KDVTUTARI"), plain.header().number(u"KDVTUTARI"), 1e-9);

    // Without an account there is no balance and no VAT rates, and the card's columns are
    // still there for the template's fields.
    inUnit([&](db::UnitOfWork& uow) { uow.execute(QStringLiteral("update FATURA set CARIKOD = null where KAYITNO = ?"), {key}); });
    DocumentPrintOptions all;
    all.withBalance = true;
    all.withVatRates = true;
    const DocumentPrint noAccount = read(key, all);
    EXPECT_EQ(noAccount.values().find(QStringLiteral("mbakiye")), nullptr);
    EXPECT_EQ(noAccount.values().find(QStringLiteral("Mkdvorani1")), nullptr);
    EXPECT_TRUE(noAccount.data(printdata::kAccount).rows.empty());
    EXPECT_TRUE(noAccount.data(printdata::kAccount).columns.contains(QStringLiteral("V_DAIRESI")));
}

TEST_F(DocumentPrintTest, ForeignCurrencyWordsAndAnotherCompanysInvoice)
{
    std::vector<Line> lines = threeLines();
    // Every line is in USD at rate 1, so the only currency total is USD. The words then end in USD
    // and Cent, unless alwaysTlWords asks for TL.
    for (Line& l : lines) {
        l.currency = QStringLiteral("USD");
        l.rate = 1;
    }
    const qint64 key = invoice(lines);
    EXPECT_TRUE(read(key, {}).amountInWords().endsWith(QStringLiteral(" USD OnSekiz  Cent")));
    DocumentPrintOptions tl;
    tl.alwaysTlWords = true;
    EXPECT_TRUE(read(key, tl).amountInWords().endsWith(QStringLiteral(" TL OnSekiz  Kr")));

    // An invoice of kOtherCompany cannot be read in this context, so read returns no value.
    const qint64 other = invoice(threeLines(), 0, test::kOtherCompany);
    db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
    EXPECT_FALSE(DocumentPrint::read(uow, m_context, DocumentPrintKind::invoice(), other, {}).has_value());
}

TEST(DocumentPrintRequest, TheInvoiceCommandsTakeTheirTemplateAndOptionsFromTheParameters)
{
    ScreenParameters positions(invoiceSettingsMap().layout);
    // The name is padded with spaces on purpose: the Default command must come back with it
    // trimmed.
    positions.setValue(9, QStringLiteral(" ozel.frf "));
    positions.setValue(12, QStringLiteral("#,##0.000"));
    positions.setValue(25, QStringLiteral("1"));
    positions.setValue(36, QStringLiteral("1"));
    positions.setValue(66, QStringLiteral("E"));
    const DocumentSettings p = invoiceSettingsMap().read(positions);
    struct Case {
        InvoicePrintCommand command;
        const char* file;
        bool vatRates;
    };
    // Only Default takes its template from the settings, and only Default gets VAT rates here. The
    // other commands use their fixed files. The balance, TL words and price format carry into
    // every request.
    for (const Case& c : {Case{InvoicePrintCommand::Default, "ozel.frf", true}, Case{InvoicePrintCommand::DesignA5, "fatura3.frf", false},
                          Case{InvoicePrintCommand::DesignA4, "fatura2.frf", false},
                          Case{InvoicePrintCommand::SecondDesign, "fatura4.frf", false}}) {
        const PrintRequest r = invoicePrintRequest(c.command, p);
        EXPECT_EQ(r.templateName, QString::fromLatin1(c.file));
        EXPECT_EQ(r.options.withVatRates, c.vatRates) << c.file;
        EXPECT_TRUE(r.options.withBalance && r.options.alwaysTlWords) << c.file;
        EXPECT_EQ(r.options.priceFormat, QStringLiteral("#,##0.000"));
    }
    // Empty settings give no template name and no balance.
    EXPECT_TRUE(invoicePrintRequest(InvoicePrintCommand::Default, DocumentSettings()).templateName.isEmpty());
    EXPECT_FALSE(invoicePrintRequest(InvoicePrintCommand::Default, DocumentSettings()).options.withBalance);
}

TEST(DocumentPrintRequest, ATemplateIsReadOnlyFromInsideTheProgramFolder)
{
    const QString home = QStringLiteral("/opt/prg");
    struct Case {
        const char* name;
        const char* path; // empty: refused
    };
    // Names are trimmed, and backslashes become slashes. An absolute path is accepted only inside
    // the folder. A name whose .. leaves the folder is refused, as are an outside absolute path,
    // the sibling folder /opt/prgx that shares the folder's prefix, and an empty name.
    for (const Case& c : {Case{"fatura.frf", "/opt/prg/fatura.frf"}, Case{" sablon/fatura.frf ", "/opt/prg/sablon/fatura.frf"},
                          Case{"sablon\\fatura.frf", "/opt/prg/sablon/fatura.frf"}, Case{"/opt/prg/fatura.frf", "/opt/prg/fatura.frf"},
                          Case{"../fatura.frf", ""}, Case{"sablon/../../etc/fatura.frf", ""}, Case{"/etc/fatura.frf", ""},
                          Case{"/opt/prgx/fatura.frf", ""}, Case{"", ""}}) {
        const std::optional<QString> path = templatePathInFolder(home, QString::fromLatin1(c.name));
        EXPECT_EQ(path.value_or(QString()), QString::fromLatin1(c.path)) << c.name;
    }
}
