// What leaves the program: PDF files (pages, embedded fonts with Turkish letters) and the
// admin tool's report command over the shipped templates.
#include "ReportTestSupport.h"

#include "support/TestDatabase.h"

#include "reporting/ReportError.h"
#include "reporting/ReportRendering.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace prg;
using namespace prg::reporting;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    // The tool's program folder is its own (build/bin, with the templates beside it).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PRG_HOME"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

int pdfPages(const QString& path)
{
    const ToolRun r = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(r.out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& path) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}).out; }

const QString kTurkish = QStringLiteral("ğüşıöçİĞÜŞÖÇ");

ReportDocument threePages()
{
    const QString xml = QStringLiteral(R"(<report>
      <page size="A5" orientation="landscape" margins="10"/>
      <band type="title" height="10"><text x="0" y="0" width="190" height="10" size="14" bold="true">Türkçe harfler: %1</text></band>
      <band type="detail" height="8">
        <text x="0" y="0" width="120" height="8">[ACIKLAMA]</text>
        <text x="120" y="0" width="60" height="8" align="right" format="#,###.00">[TUTAR]</text>
      </band>
      <band type="pageFooter" height="6"><text x="0" y="0" width="190" height="6" align="right" italic="true">Sayfa [PAGE] / [PAGES]</text></band>
    </report>)").arg(kTurkish);
    Report r = test::reportFromXml(xml);
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 40; ++i)
        rows.push_back({QStringLiteral("%1. satır %2").arg(i).arg(kTurkish), i * 1000.5});
    r.setData(valuesDataSet({QStringLiteral("ACIKLAMA"), QStringLiteral("TUTAR")}, rows));
    return r.layout();
}

} // namespace

TEST(ReportOutput, APdfHasThePagesAndTheTurkishLettersOfTheReport)
{
    const ReportDocument doc = threePages();
    ASSERT_EQ(doc.pageCount(), 3);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("rapor.pdf"));
    writePdf(doc, path);
    EXPECT_EQ(pdfPages(path), 3);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Türkçe harfler: ") + kTurkish)) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("40. satır ") + kTurkish));
    EXPECT_TRUE(text.contains(QStringLiteral("40.020,00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sayfa 3 / 3")));
    // The fonts travel inside the file.
    const ToolRun fonts = run(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.out.contains(QStringLiteral("DejaVuSans"))) << fonts.out.toStdString();
    EXPECT_FALSE(fonts.out.contains(QRegularExpression(QStringLiteral("\\bno\\s+\\S+\\s+\\S+\\s+\\d+\\s+\\d+\\s*$"),
                                                      QRegularExpression::MultilineOption)));

    EXPECT_THROW(writePdf(doc, QDir(dir.path()).filePath(QStringLiteral("yok/rapor.pdf"))), ReportError);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("yok/rapor.pdf"))));
}

TEST(ReportOutput, APageDrawnOnAPictureShowsItsTexts)
{
    // The preview draws pages as pictures; a blank picture would mean nothing was drawn.
    const ReportDocument doc = threePages();
    const QImage page = renderPage(doc, 0, 60);
    EXPECT_EQ(page.size(), QSize(qRound(210 / 25.4 * 60), qRound(148 / 25.4 * 60)));
    int dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    }
    EXPECT_GT(dark, 500);
}

// The tool opens the database itself, so the test's own attachment is closed before it runs.
class AdminReport : public ::testing::Test {
protected:
    test::TestProgramFolder& folder() { return m_folder; }
    void exec(const QStringList& statements)
    {
        db::Database db(m_folder.connection());
        db::UnitOfWork uow(db);
        for (const QString& sql : statements)
            uow.execute(sql, {});
        uow.commit();
    }
    QString username()
    {
        db::Database db(m_folder.connection());
        db::UnitOfWork uow(db, db::UnitOfWork::Mode::ReadOnly);
        return uow.scalar(QStringLiteral("select USERNAME from ELEMANLAR")).toString();
    }

private:
    test::TestProgramFolder m_folder;
};

TEST_F(AdminReport, TheFourMenuReportsPrintThroughTheAdminTool)
{
    exec({QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIUNVAN, BORC, ALACAK) values (1, 'SISTEM', 'ĞÜŞİÖÇ ığüşöç CARİ', 10, 2.5)"),
          QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, KALANSTOKMIKTARI, ALISFIYATI3) "
                         "values (1, 'SISTEM', 'S1', 'Işıklı tornavida', 4, 2.5)"),
          QStringLiteral("insert into CEKLER (KAYITNO, SIRKETKODU, GIRISCARIUNVAN, VADELITUTAR, ODEMEDURUMU) values (1, 'SISTEM', 'ÇEK CARİSİ', 700, 'PORTFÖY')"),
          QStringLiteral("insert into SENETLER (KAYITNO, SIRKETKODU, GIRISCARIUNVAN, VADELITUTAR, ODEMEDURUMU) values (1, 'SISTEM', 'SENET CARİSİ', 800, 'İADE')")});
    struct Case { const char* tmpl; const char* query; const char* expected; };
    const Case cases[] = {
        {"carihareket.frf",
         "select cariunvan as ACIKLAMA ,count(*) as ADET,SUM(borc) AS TOPLAM_BORC,SUM(ALACAK) AS TOPLAM_ALACAK, SUM(BORC)-SUM(ALACAK) AS BAKIYE "
         " from cari_hareket where 1=1  and sirketkodu ='SISTEM' group by cariunvan",
         "ĞÜŞİÖÇ ığüşöç CARİ"},
        {"stokenvanteri1.frf",
         "select stokno ,malzemeadi,kalanstokmiktari, satisfiyati1,satisfiyati2,satisfiyati3,alisfiyati1,alisfiyati2,alisfiyati3,"
         "birim,marka,grupkodu,uretici from stok where 1=1  and sirketkodu ='SISTEM' and Kalanstokmiktari >'0' order by stok.stokno",
         "Işıklı tornavida"},
        {"cekrapor1.frf",
         "select ISLEMTARIHI,giriscariunvan,banka,cekno,tarihi,vadelitutar,borclusu,odemedurumu,Aciklama  from cekler where 1=1 "
         " and sirketkodu ='SISTEM' and (odemedurumu ='PORTFÖY' OR odemedurumu ='İADE') order by cekler.giriscariunvan",
         "ÇEK CARİSİ"},
        {"senetrapor1.frf",
         "select *  from senetler where 1=1  and sirketkodu ='SISTEM' and (odemedurumu ='PORTFÖY' OR odemedurumu ='İADE') "
         "order by senetler.giriscariunvan",
         "SENET CARİSİ"},
    };
    QTemporaryDir out;
    for (const Case& c : cases) {
        const QString pdf = QDir(out.path()).filePath(QString::fromLatin1(c.tmpl) + QStringLiteral(".pdf"));
        // The bare name is read from the program folder, where the build copies the templates.
        const ToolRun r = run(test::buildExecutable(QStringLiteral("prg-admin")),
                          {QStringLiteral("report"), QString::fromLatin1(c.tmpl), folder().databasePath(), QStringLiteral("--query"),
                           QString::fromUtf8(c.query), QStringLiteral("--set"), QStringLiteral("SIRKETUNVANI=ÖRNEK TİCARET"),
                           QStringLiteral("--pdf"), pdf, QStringLiteral("--layout")});
        ASSERT_EQ(r.exitCode, 0) << c.tmpl << ": " << r.err.toStdString();
        EXPECT_EQ(pdfPages(pdf), 1) << c.tmpl;
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.tmpl << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ÖRNEK TİCARET"))) << c.tmpl;
        EXPECT_TRUE(text.contains(QStringLiteral("Sayfa 1 / 1"))) << c.tmpl;
        EXPECT_TRUE(r.out.contains(QStringLiteral("| title | 15.0 12.0 130.0 6.0 | SIRKETUNVANI | ÖRNEK TİCARET")) ||
                    r.out.contains(QStringLiteral("| title | 12.0 12.0 200.0 6.0 | SIRKETUNVANI | ÖRNEK TİCARET")))
            << r.out.toStdString();
    }
}

TEST_F(AdminReport, SetValuesAreAppendedAndFaultsPrintNothing)
{
    QTemporaryDir out;
    const QString admin = test::buildExecutable(QStringLiteral("prg-admin"));
    const QString tmpl = QDir(out.path()).filePath(QStringLiteral("deneme.frf"));
    QFile f(tmpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<report><band type="title" height="20"><text name="Memo7" x="0" y="0" width="100" height="10"/></band>
               <band type="detail" height="5"><text name="U" x="0" y="0" width="100" height="5">[USERNAME]</text></band></report>)");
    f.close();
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("cikti.pdf"));
    const QString query = QStringLiteral("select USERNAME from ELEMANLAR");

    // A template given with its folder; a repeated --set keeps every value, in order.
    ToolRun r = run(admin, {QStringLiteral("report"), tmpl, folder().databasePath(), QStringLiteral("--query"), query, QStringLiteral("--set"),
                        QStringLiteral("Memo7=Birinci"), QStringLiteral("--set"), QStringLiteral("Memo7=İkinci=2"), QStringLiteral("--set"),
                        QStringLiteral("Yok=x"), QStringLiteral("--layout")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("| Memo7 | Birinci\\nİkinci=2\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("| detail | 15.0 32.0 100.0 5.0 | U | PERGEL\n"))) << r.out.toStdString();

    // A missing template: the file-open error, exit code 1, no PDF.
    r = run(admin, {QStringLiteral("report"), QStringLiteral("olmayan.frf"), folder().databasePath(), QStringLiteral("--query"), query,
                    QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Rapor dosyası açılamadı:"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // A field the rows lack, and a statement that would write: refused, no PDF.
    r = run(admin, {QStringLiteral("report"), tmpl, folder().databasePath(), QStringLiteral("--query"),
                    QStringLiteral("select KULLANICI_ADI from ELEMANLAR"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("USERNAME"))) << r.err.toStdString();
    r = run(admin, {QStringLiteral("report"), tmpl, folder().databasePath(), QStringLiteral("--query"),
                    QStringLiteral("update ELEMANLAR set USERNAME = 'X' returning USERNAME"), QStringLiteral("--pdf"), pdf});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(username(), QStringLiteral("PERGEL"));

    // Usage faults.
    EXPECT_EQ(run(admin, {QStringLiteral("report"), tmpl, QStringLiteral("--query"), query}).exitCode, 2); // neither --pdf nor --layout
    EXPECT_EQ(run(admin, {QStringLiteral("report"), tmpl, QStringLiteral("--query"), query, QStringLiteral("--set"), QStringLiteral("x"),
                          QStringLiteral("--layout")})
                  .exitCode,
              2);
}
