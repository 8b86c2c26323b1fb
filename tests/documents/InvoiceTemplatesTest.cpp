// The invoice templates shipped in templates/ over the printout of a saved invoice: their
// committed layouts (tests/reporting/golden/<template>.txt), their PDF text, and a long invoice
// running over several pages with the totals on the last one.
#include "PrintFixture.h"

#include "documents/DocumentPrint.h"
#include "reporting/Report.h"
#include "reporting/ReportRendering.h"
#include "reporting/ReportTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace prg;
using namespace prg::documents;

namespace {

struct TemplateCase {
    const char* file;
    QSizeF page;
    const char* wordsObject; // where the template prints the amount in words
};

const TemplateCase kTemplates[] = {
    {"fatura.frf", QSizeF(210, 297), "Memo24"},
    {"fatura2.frf", QSizeF(210, 297), "Memo24"},
    {"fatura3.frf", QSizeF(148, 210), "Memo24"},
    {"fatura4.frf", QSizeF(210, 297), "Mtutaryazisi1"},
};

class InvoiceTemplatesTest : public test::PrintFixture {
protected:
    reporting::ReportDocument print(const QString& file, qint64 key)
    {
        DocumentPrintOptions options;
        options.withBalance = true;
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        const std::optional<DocumentPrint> p = DocumentPrint::read(uow, m_context, DocumentPrintKind::invoice(), key, options);
        uow.commit();
        reporting::Report report = reporting::Report::load(test::sourceTemplatesFolder(), file);
        report.setPrintTime(test::fixedPrintTime());
        p->fill(report);
        return report.layout();
    }
};

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_F(InvoiceTemplatesTest, AThreeLineInvoiceOnEachTemplate)
{
    const qint64 key = invoice(threeLines());
    movement(1500, 0);
    QTemporaryDir dir;
    for (const TemplateCase& t : kTemplates) {
        SCOPED_TRACE(t.file);
        const QString file = QString::fromLatin1(t.file);
        const reporting::ReportDocument doc = print(file, key);
        ASSERT_EQ(doc.pageCount(), 1);
        EXPECT_EQ(doc.pageSize(), t.page);
        test::expectMatchesGolden(file.section(QLatin1Char('.'), 0, 0), doc.layoutText());

        // The PDF a customer gets: Turkish letters come out of it as they went in.
        const QString pdf = QDir(dir.path()).filePath(file + QStringLiteral(".pdf"));
        reporting::writePdf(doc, pdf);
        // (The text tool gives runs of blanks as one.)
        const QString text = pdfText(pdf).simplified();
        for (const QString& expected : {kTitle, QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ."), QStringLiteral("Işıklı tornavida seti"),
                                        QStringLiteral("Şerit metre 5 m"), QStringLiteral("Çelik vida 4x40 (İğne uçlu)"),
                                        QStringLiteral("BinIkiYüzYirmiDört TL OnSekiz  Kr"), QStringLiteral("1.224,18"),
                                        QStringLiteral("Bakiye: 1.500,00 Borc")})
            EXPECT_TRUE(text.contains(expected.simplified())) << expected.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(InvoiceTemplatesTest, ASixtyLineInvoiceRunsOverPagesWithTheTotalsOnTheLast)
{
    const qint64 key = invoice(manyLines(60));
    for (const TemplateCase& t : kTemplates) {
        SCOPED_TRACE(t.file);
        const reporting::ReportDocument doc = print(QString::fromLatin1(t.file), key);
        const int pages = doc.pageCount();
        ASSERT_GE(pages, 2);
        // Every line once, in its order; the header and page count on every page.
        const QStringList names = test::textsOf(doc, QStringLiteral("STOKADI"));
        ASSERT_EQ(names.size(), 60);
        EXPECT_TRUE(names.first().endsWith(QStringLiteral(" 1")));
        EXPECT_TRUE(names.last().endsWith(QStringLiteral(" 60")));
        for (int page = 0; page < pages; ++page) {
            EXPECT_EQ(test::textsOf(doc, QStringLiteral("CARIUNVAN"), page), QStringList({kTitle})) << page;
            // The totals and the words only on the last page; the carried total on the others.
            const QStringList totals = test::textsOf(doc, QStringLiteral("GENELTOPLAM"), page);
            const QStringList carried = test::textsOf(doc, QStringLiteral("NAKLIYEKUN"), page);
            if (page == pages - 1) {
                ASSERT_EQ(totals.size(), 1);
                EXPECT_EQ(test::textsOf(doc, QString::fromLatin1(t.wordsObject), page).size(), 1);
                EXPECT_EQ(carried, QStringList({QString()}));
            } else {
                EXPECT_TRUE(totals.isEmpty());
                ASSERT_EQ(carried.size(), 1);
                EXPECT_TRUE(carried.first().startsWith(QStringLiteral("Nakli Yekün: ")));
            }
        }
        const QStringList totals = test::textsOf(doc, QStringLiteral("GENELTOPLAM"), pages - 1);
        ASSERT_EQ(totals.size(), 1);
        // 20 times the three lines of the small invoice.
        EXPECT_EQ(totals.first(), QStringLiteral("24.483,51"));
    }
}
