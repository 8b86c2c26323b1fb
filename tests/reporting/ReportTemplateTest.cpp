// Reading templates: what a template can say, and how a fault in it is reported.
#include "ReportTestSupport.h"

#include "reporting/ReportError.h"

#include <QTemporaryDir>

using namespace prg;
using namespace prg::reporting;
using prg::test::reportFromXml;
using prg::test::textsOf;

namespace {

QString errorOf(const QString& xml)
{
    try {
        ReportTemplate::parse(xml.toUtf8(), QStringLiteral("bozuk.frf"));
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

QString shown(const QString& content, const QVariantList& row, const QStringList& columns, const QString& format = {})
{
    const QString xml = QStringLiteral(R"(<report><band type="detail" height="5"><text name="X" x="0" y="0" width="50" height="5"%1>%2</text></band></report>)")
                            .arg(format.isEmpty() ? QString() : QStringLiteral(" format=\"%1\"").arg(format), content.toHtmlEscaped());
    Report r = reportFromXml(xml);
    r.setData(valuesDataSet(columns, {row}));
    const QStringList texts = textsOf(r.layout(), QStringLiteral("X"));
    return texts.value(0);
}

} // namespace

TEST(ReportTemplate, AMissingTemplateReportsTheFileAndPrintsNothing)
{
    QTemporaryDir dir;
    try {
        Report::load(dir.path(), QStringLiteral("carihareket.frf"));
        FAIL() << "a missing template was loaded";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Rapor dosyası açılamadı: ")));
        EXPECT_TRUE(e.message().contains(QDir(dir.path()).filePath(QStringLiteral("carihareket.frf"))));
    }
}

TEST(ReportTemplate, FaultsAreReportedWithTheirLine)
{
    struct Case { const char* xml; const char* expected; };
    for (const Case& c : {
             Case{"<report>\n<band type=\"detail\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"10\" height=\"5\">[SUM(]</text>\n</band></report>",
                  "bozuk.frf, satır 3: İfade hatası"},
             Case{"<report>\n<band type=\"detail\" height=\"5\"><text x=\"0\" y=\"0\" width=\"10\" heigth=\"5\"/></band></report>",
                  "bozuk.frf, satır 2: <text> öğesinde bilinmeyen nitelik \"heigth\""},
             Case{"<report>\n<band type=\"detail\" height=\"5\">\n<text x=\"0\" y=\"0\" width=\"10\" height=\"5\"></band></report>",
                  "bozuk.frf, satır 3, sütun"},
             Case{"<report><page size=\"A7\"/></report>", "sayfa boyu A3, A4, A5, B5, Letter ya da Legal olmalı"},
             Case{"<report><band type=\"detail\" height=\"5\"/><band type=\"detail\" height=\"5\"/></report>", "bir kez yazılır"},
             Case{"<report><band type=\"groupHeader\" height=\"5\"/></report>", "<group> ve <subdetail> içinde"},
             Case{"<report><band type=\"detail\" height=\"5\"><text x=\"0\" y=\"0\" width=\"10\" height=\"5\" style=\"yok\"/></band></report>",
                  "tanımsız biçim \"yok\""},
             Case{"<report><band type=\"detail\" height=\"5\"><text x=\"0\" y=\"0\" width=\"10\" height=\"5\">[SUM(SUM(A))]</text></band></report>",
                  "bir toplamın içinde başka bir toplam kullanılamaz"},
             Case{"<report><band type=\"detail\" height=\"5\"><text x=\"0\" y=\"0\" width=\"10\" height=\"5\">[X.A]</text></band></report>",
                  "bilinmeyen veri adı \"X\""},
             Case{"<report><band type=\"detail\" height=\"5\"><text x=\"0\" y=\"0\" width=\"10\" height=\"5\" rows=\"kdv\">[A]</text></band></report>",
                  "bilinmeyen veri adı \"kdv\" (rows)"},
             Case{"<report><data name=\"kdv\"/><band type=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" width=\"10\" height=\"5\" rows=\"kdv\">[SUM(A)]</text></band></report>",
                  "tekrarlanan metinde (rows) toplam ya da sayfa sayısı kullanılamaz"},
             Case{"<report><data name=\"kdv\"/><band type=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" width=\"10\" height=\"5\">[SUM(A, REPORT, kdv)]</text></band></report>",
                  "toplamlar yalnız raporun ya da alt ayrıntının satırlarını toplar"},
             Case{"<report><data name=\"kdv\"/><data name=\"KDV\"/></report>", "\"KDV\" veri adı bir kez yazılır"},
             Case{"", "şablon boş"},
             Case{"<report/>\n<fazla/>", "bozuk.frf, satır 2, sütun"},
         }) {
        const QString message = errorOf(QString::fromUtf8(c.xml));
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << c.xml << "\n => " << message.toStdString();
    }

    // Numbers that are none (nan, inf), measures beyond any page and expressions nested past
    // reason are faults of the template, never an endless layout or a crash.
    const auto text = [](const QString& attributes, const QString& content = QStringLiteral("A")) {
        return QStringLiteral("<report>\n<band type=\"detail\" height=\"5\">\n<text %1>%2</text>\n</band></report>")
            .arg(attributes.isEmpty() ? QStringLiteral("x=\"0\" y=\"0\" width=\"10\" height=\"5\"") : attributes, content);
    };
    const QString box = QStringLiteral("x=\"0\" y=\"0\" width=\"10\" height=\"5\"");
    const std::pair<QString, QString> faults[] = {
        {text(QStringLiteral("x=\"nan\" y=\"0\" width=\"10\" height=\"5\"")), QStringLiteral("satır 3: \"x\" bir sayı olmalı")},
        {text(QStringLiteral("x=\"0\" y=\"0\" width=\"inf\" height=\"5\"")), QStringLiteral("satır 3: \"width\" bir sayı olmalı")},
        {text(box + QStringLiteral(" size=\"NaN\"")), QStringLiteral("satır 3: \"size\" bir sayı olmalı")},
        {text(QStringLiteral("x=\"0\" y=\"1e300\" width=\"10\" height=\"5\"")), QStringLiteral("satır 3: konum ve ölçüler 2000 mm")},
        {QStringLiteral("<report>\n<band type=\"detail\" height=\"-inf\"/></report>"), QStringLiteral("satır 2: \"height\" bir sayı olmalı")},
        {QStringLiteral("<report>\n<page margins=\"nan\"/></report>"), QStringLiteral("satır 2: margins bir ya da dört sayı")},
        {QStringLiteral("<report>\n<page columns=\"1e300\"/></report>"), QStringLiteral("satır 2: columns 1 ile 20 arasında")},
        {QStringLiteral("<report>\n<style name=\"s\" padding=\"inf\"/></report>"), QStringLiteral("satır 2: \"padding\" bir sayı olmalı")},
        {text(box, QStringLiteral("[%1A%2]").arg(QString(100000, u'('), QString(100000, u')'))),
         QStringLiteral("satır 3: İfade hatası: en çok 64 düzey iç içe yazılır")},
        {text(box, QStringLiteral("[%1A]").arg(QString(100000, u'-'))), QStringLiteral("satır 3: İfade hatası: en çok 64 düzey")},
        {text(box, QStringLiteral("[%1A]").arg(QStringLiteral("NOT ").repeated(100000))), QStringLiteral("satır 3: İfade hatası: en çok 64 düzey")},
        {text(box, QStringLiteral("[A%1]").arg(QStringLiteral("+1").repeated(100000))),
         QStringLiteral("satır 3: İfade hatası: bir ifade en çok 1000 öğeden oluşur")},
        {QStringLiteral("<report>\n<group expression=\"%1A%2\"/></report>").arg(QString(1000, u'('), QString(1000, u')')),
         QStringLiteral("satır 2: İfade hatası: en çok 64 düzey")},
    };
    for (const auto& [xml, expected] : faults) {
        const QString message = errorOf(xml);
        EXPECT_TRUE(message.contains(expected)) << xml.left(200).toStdString() << "\n => " << message.left(300).toStdString();
    }
    // Nesting as deep as a real template's stays readable.
    EXPECT_EQ(errorOf(text(box, QStringLiteral("[%1A%2]").arg(QString(30, u'('), QString(30, u')')))), QString());
}

TEST(ReportTemplate, ObjectsOutsideTheirBandAreWarnedAbout)
{
    const auto t = ReportTemplate::parse(R"(<report><page size="A4" margins="15"/>
      <band type="detail" height="5">
        <text name="GENIS" x="100" y="0" width="90" height="5"/>
        <text name="UZUN" x="0" y="0" width="10" height="6"/>
        <text name="DOGRU" x="0" y="0" width="180" height="5"/>
      </band></report>)",
                                         QStringLiteral("t.frf"));
    ASSERT_EQ(t->warnings().size(), 2) << t->warnings().join('\n').toStdString();
    EXPECT_TRUE(t->warnings()[0].contains("\"GENIS\" yazılabilir genişliği (180.0 mm) aşıyor"));
    EXPECT_TRUE(t->warnings()[1].contains("\"UZUN\" bandın yüksekliğini (5.0 mm) aşıyor"));
}

TEST(ReportTemplate, FieldsShowByTheirDisplayFormat)
{
    const QStringList cols = {"TUTAR", "ORAN", "TARIH", "AD", "BOS"};
    const QVariantList row = {1234567.891, 18.0, QDateTime(QDate(2026, 1, 5), QTime(0, 0)), QStringLiteral("Işık Ltd."), QVariant()};
    struct Case { const char* content; const char* format; const char* text; };
    for (const Case& c : {
             Case{"[TUTAR]", "#,###.00", "1.234.567,89"},
             Case{"[TUTAR]", "", "1234567,891"},
             Case{"[ORAN]", "0,00", "18,00"},        // a Turkish decimal mask
             Case{"[TUTAR]", "0,##", "1234567,89"},
             Case{"[TUTAR]", "#,##", "1.234.568"},   // whole numbers with thousands
             Case{"[TARIH]", "", "05.01.2026"},
             Case{"[TARIH]", "DD.MM.YYYY", "05.01.2026"},
             Case{"[TARIH]", "YYYY-MM-DD", "2026-01-05"},
             Case{"[BOS]", "#,###.00", ""},          // NULL prints nothing
             Case{"Sayın [AD]", "", "Sayın Işık Ltd."},
             Case{"[UPPER(AD)]", "", "IŞIK LTD."},
             Case{"[AD & \" / \" & FORMAT(ORAN, \"0.0\")]", "", "Işık Ltd. / 18,0"},
             Case{"[TUTAR - 1234567.891 + ORAN * 2]", "", "36"},
             Case{"[IF(TUTAR - 2000000 < 0, \"Alacak\", \"Borc\")] [ABS(TUTAR - 2000000)]", "#,###.00", "Alacak 765.432,11"},
             Case{"[TARIH + 30]", "DD.MM.YYYY", "04.02.2026"},
             Case{"[ROUND(TUTAR / 0, 2)]", "", "0"},   // no division by zero
             Case{"[[x]] [DATE] [TIME]", "", "[x] 14.03.2026 09:30"},
         }) {
        EXPECT_EQ(shown(QString::fromUtf8(c.content), row, cols, QString::fromUtf8(c.format)), QString::fromUtf8(c.text))
            << c.content << " " << c.format;
    }
}
