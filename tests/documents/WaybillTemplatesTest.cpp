// The waybill templates shipped in templates/ over the printout of a saved waybill: their
// committed layouts (tests/reporting/golden/<template>.txt), the commands that choose them, and a
// long waybill running over several pages with its totals on the last one.
#include "PrintFixture.h"

#include "documents/DocumentPrint.h"
#include "documents/WaybillPosting.h"
#include "documents/WaybillTypes.h"
#include "reporting/Report.h"
#include "reporting/ReportTestSupport.h"

using namespace prg;
using namespace prg::documents;

namespace {

// Writes a saved waybill straight through the line and header computations, without the save. It
// then prints it through DocumentPrint onto the templates in the source folder at a fixed print
// time, so layouts can be compared with committed golden text.
class WaybillTemplatesTest : public test::PrintFixture {
protected:
    // A saved sales waybill of the account "C7" with `lines` and its currency totals.
    qint64 waybill(const std::vector<Line>& lines)
    {
        // The header, its lines, its ledger rows and its note are all written inside this one
        // inUnit call, which returns the new header key.
        return inUnit([&](db::UnitOfWork& uow) {
            const qint64 key = uow.nextKey(QStringLiteral("AUTOINCIRSALIYE"));
            LineRules rules;
            // A fixed date, the same as the header's, so the computed lines do not depend on the
            // day the test runs.
            rules.today = QDate(2026, 3, 10);
            std::vector<RowValues> computed;
            for (const Line& l : lines) {
                RowValues r;
                // Each line gets its own key from the line counter. IRSALIYEKAYITNO ties it to the
                // header key drawn above.
                r.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCIRSALIYEHAREKETI")));
                r.set(QStringLiteral("SIRKETKODU"), test::kCompany);
                r.set(QStringLiteral("IRSALIYEKAYITNO"), key);
                r.set(QStringLiteral("IRSALIYENO"), QStringLiteral("İ-2026-0107"));
                r.set(QStringLiteral("STOKKODU"), l.code);
                r.set(QStringLiteral("STOKADI"), l.name);
                r.set(QStringLiteral("BIRIM"), l.unit);
                r.set(QStringLiteral("MIKTAR"), l.quantity);
                r.set(QStringLiteral("TUTAR"), l.price);
                r.set(QStringLiteral("KDVORANI"), l.vat);
                r.set(QStringLiteral("ISKONTOORANI"), l.discount);
                r.set(QStringLiteral("ISKONTOORANI2"), l.discount2);
                r.set(QStringLiteral("PARABIRIMI"), l.currency);
                r.set(QStringLiteral("DOVIZKURU"), l.rate);
                r.set(QStringLiteral("BIRIMCARPANI"), 1.0);
                // computeLine fills the derived fields of r before the insert. The filled rows are
                // kept in computed for computeHeader and currencyTotals.
                computeLine(r, rules);
                insertRow(uow, QStringLiteral("IRSALIYEHAREKETI"), r);
                computed.push_back(r);
            }
            RowValues h;
            h.set(QStringLiteral("KAYITNO"), key);
            h.set(QStringLiteral("SIRKETKODU"), test::kCompany);
            h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("İ-2026-0107"));
            h.set(QStringLiteral("IRSALIYETARIHI"), QDate(2026, 3, 10).startOfDay());
            h.set(QStringLiteral("VADETARIHI"), QDate(2026, 4, 9).startOfDay());
            h.set(QStringLiteral("IRSALIYETURU"), kSalesWaybill);
            // Stored as already posted, without running the posting. The ledger rows that posting
            // would need are added by hand below.
            h.set(QStringLiteral("IRSALIYEDURUMU"), kPostedWaybill);
            h.set(QStringLiteral("ACIKKAPALI"), kOnAccount);
            h.set(QStringLiteral("CARIKOD"), QStringLiteral("C7"));
            h.set(QStringLiteral("CARIUNVAN"), test::PrintFixture::kTitle);
            h.set(QStringLiteral("CARIADRES"), QStringLiteral("Gazi Bulvarı No:7 Kat:3 Konak İzmir"));
            h.set(QStringLiteral("VDAIRESI"), QStringLiteral("Kordon"));
            h.set(QStringLiteral("VNO"), QStringLiteral("1234567890"));
            h.set(QStringLiteral("EVRAKCINSI"), kWaybillLink);
            h.set(QStringLiteral("KDVORANI"), 0.0);
            h.set(QStringLiteral("ISKONTO1"), 0.0);
            // Header totals are derived from the computed lines, so the header can only be built
            // after the loop.
            computeHeader(h, computed);
            insertRow(uow, QStringLiteral("IRSALIYE"), h);
            ledger::Ledger ledger(uow, test::kCompany, ledger::Stamp{});
            // One ledger entry for each currency total of the lines, each linked to this waybill.
            // finish is called once, after all adds.
            for (const CurrencyTotal& t : currencyTotals(computed))
                ledger.add(waybillLink(key), t);
            ledger.finish();
            // A note row under the waybill's key, so the printout has a note to show.
            uow.execute(QStringLiteral("insert into ACIKLAMALAR (KAYITNO, EVRAKKAYITNO, EVRAKTURU, ACIKLAMA1, SIRKETKODU) "
                                       "values (?, ?, ?, ?, ?)"),
                        {uow.nextKey(QStringLiteral("AUTOINCACIKLAMALAR")), key, QStringLiteral("İrsaliye"),
                         QStringLiteral("Mal depo kapısında teslim edilecek; forklift gerekir."), test::kCompany});
            return key;
        });
    }

    reporting::ReportDocument print(WaybillPrintCommand command, qint64 key, const DocumentSettings& settings)
    {
        // The command and settings choose the template name and the print options. The options go
        // to the read, and the name goes to the template load.
        const PrintRequest request = waybillPrintRequest(command, settings);
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        const std::optional<DocumentPrint> p = DocumentPrint::read(uow, m_context, DocumentPrintKind::waybill(), key, request.options);
        uow.commit();
        // Loaded from the source templates folder, so the shipped templates themselves are what is
        // printed.
        reporting::Report report = reporting::Report::load(test::sourceTemplatesFolder(), request.templateName);
        // A fixed print time keeps the layout text comparable with the golden files.
        report.setPrintTime(test::fixedPrintTime());
        p->fill(report);
        return report.layout();
    }

    static DocumentSettings settings()
    {
        DocumentSettings s;
        s.printTemplate = QStringLiteral("irsaliye.frf"); // waybill parameter 9
        s.balanceBeforePrint = true;                       // waybill parameter 25 "1"
        return s;
    }
};

} // namespace

// " İrsaliye Bas " prints on the template of parameter 9 with prices and totals; "2.İrsaliye
// Çıktısı" on "irsaliye2.frf", the goods without prices, with the balance.
TEST_F(WaybillTemplatesTest, AThreeLineWaybillOnBothTemplates)
{
    const qint64 key = waybill(threeLines());
    // The account's balance for the second printout, expected below as "Bakiye: 1.500,00 Borc".
    movement(1500, 0);
    struct Case {
        WaybillPrintCommand command;
        const char* golden;
        QSizeF page;
    };
    // The two commands and their page sizes: 210 × 297 for the default template and 148 × 210 for
    // the second.
    for (const Case& c : {Case{WaybillPrintCommand::Default, "irsaliye", QSizeF(210, 297)},
                          Case{WaybillPrintCommand::SecondPrint, "irsaliye2", QSizeF(148, 210)}}) {
        SCOPED_TRACE(c.golden);
        const reporting::ReportDocument doc = print(c.command, key, settings());
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.pageSize(), c.page);
        test::expectMatchesGolden(QString::fromLatin1(c.golden), doc.layoutText());
        // The waybill number appears exactly once on the single page.
        EXPECT_EQ(test::textsOf(doc, QStringLiteral("IRSALIYEO")).size(), 1);
        EXPECT_EQ(test::textsOf(doc, QStringLiteral("STOKADI")),
                  QStringList({QStringLiteral("Çelik vida 4x40 (İğne uçlu)"), QStringLiteral("Şerit metre 5 m"),
                               QStringLiteral("Işıklı tornavida seti")}));
    }
    const reporting::ReportDocument second = print(WaybillPrintCommand::SecondPrint, key, settings());
    EXPECT_EQ(test::textsOf(second, QStringLiteral("mbakiye")), QStringList({QStringLiteral("Bakiye: 1.500,00 Borc")}));
    EXPECT_EQ(test::textsOf(second, QStringLiteral("TOPLAMMIKTAR")), QStringList({QStringLiteral("3 / 265")}));
    // Memo7 is absent from the second printout, which carries no prices.
    EXPECT_TRUE(test::textsOf(second, QStringLiteral("Memo7")).isEmpty()) << "no prices on the second printout";
    const reporting::ReportDocument first = print(WaybillPrintCommand::Default, key, settings());
    // Amounts use a dot for thousands and a comma for decimals, as in "1.224,18".
    EXPECT_EQ(test::textsOf(first, QStringLiteral("GENELTOPLAM")), QStringList({QStringLiteral("1.224,18")}));
    // Without parameter 25 the second printout shows no balance.
    DocumentSettings noBalance = settings();
    // Without the balance setting, the mbakiye field still prints, holding one empty text.
    noBalance.balanceBeforePrint = false;
    EXPECT_EQ(test::textsOf(print(WaybillPrintCommand::SecondPrint, key, noBalance), QStringLiteral("mbakiye")),
              QStringList({QString()}));
}

TEST_F(WaybillTemplatesTest, ASixtyLineWaybillRunsOverPagesWithTheTotalsOnTheLast)
{
    const qint64 key = waybill(manyLines(60));
    for (const WaybillPrintCommand command : {WaybillPrintCommand::Default, WaybillPrintCommand::SecondPrint}) {
        const reporting::ReportDocument doc = print(command, key, settings());
        const int pages = doc.pageCount();
        // Sixty lines must need at least two pages on either template.
        ASSERT_GE(pages, 2);
        const QStringList names = test::textsOf(doc, QStringLiteral("STOKADI"));
        ASSERT_EQ(names.size(), 60);
        // The first and last names end in " 1" and " 60", so the lines keep their order across the
        // pages.
        EXPECT_TRUE(names.first().endsWith(QStringLiteral(" 1")));
        EXPECT_TRUE(names.last().endsWith(QStringLiteral(" 60")));
        // The default printout totals amounts in GENELTOPLAM. The second printout totals
        // quantities in TOPLAMMIKTAR.
        const QString total = command == WaybillPrintCommand::Default ? QStringLiteral("GENELTOPLAM") : QStringLiteral("TOPLAMMIKTAR");
        for (int page = 0; page < pages; ++page) {
            // The account title repeats on every page.
            EXPECT_EQ(test::textsOf(doc, QStringLiteral("CARIUNVAN"), page), QStringList({test::PrintFixture::kTitle})) << page;
            // The total appears once, on the last page only, and never on the pages before it.
            EXPECT_EQ(test::textsOf(doc, total, page).size(), page == pages - 1 ? 1 : 0) << page;
        }
        // The last page's total: "24.483,51" for the default template, "60 / 5.300" for the
        // second.
        if (command == WaybillPrintCommand::Default)
            EXPECT_EQ(test::textsOf(doc, total, pages - 1).first(), QStringLiteral("24.483,51"));
        else
            EXPECT_EQ(test::textsOf(doc, total, pages - 1).first(), QStringLiteral("60 / 5.300"));
    }
}
