// Pagination, groups, sub-detail, columns and named objects of the report engine, each shown
// on a small template written here and a few rows.
#include "ReportTestSupport.h"

#include "reporting/ReportError.h"

using namespace prg;
using namespace prg::reporting;
using prg::test::reportFromXml;
using prg::test::textsOf;

namespace {

std::unique_ptr<ReportDataSet> numbered(int count)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({QStringLiteral("Satır %1").arg(i), double(i)});
    return valuesDataSet({QStringLiteral("ACIKLAMA"), QStringLiteral("TUTAR")}, rows);
}

// A page of 100 x 60 mm: 8 rows of 5 mm fit between the page header and footer, 6 under the
// title on the first page.
const char* kPagedList = R"(<report>
  <page width="100" height="60" margins="5"/>
  <band type="pageHeader" height="5">
    <text name="PH_PAGESUM" x="0" y="0" width="40" height="5">[SUM(TUTAR)]</text>
  </band>
  <band type="title" height="10">
    <text name="T_TOTAL" x="0" y="0" width="40" height="5">[SUM(TUTAR)]</text>
    <text name="T_COUNT" x="40" y="0" width="40" height="5">[COUNT()] satır</text>
  </band>
  <band type="detail" height="5">
    <text name="D_LINE" x="0" y="0" width="10" height="5">[LINE]</text>
    <text name="D_TEXT" x="10" y="0" width="40" height="5">[ACIKLAMA]</text>
    <text name="D_RUN" x="50" y="0" width="40" height="5" format="#,###.00">[SUM(TUTAR)]</text>
  </band>
  <band type="summary" height="5">
    <text name="S_SUM" x="0" y="0" width="30" height="5">[SUM(TUTAR)]</text>
    <text name="S_AVG" x="30" y="0" width="20" height="5" format="0.0">[AVG(TUTAR)]</text>
    <text name="S_MINMAX" x="50" y="0" width="40" height="5">[MIN(TUTAR)]-[MAX(TUTAR)]</text>
  </band>
  <band type="pageFooter" height="5">
    <text name="PF_PAGE" x="0" y="0" width="20" height="5">[PAGE]/[PAGES]</text>
    <text name="PF_PAGESUM" x="20" y="0" width="20" height="5">[SUM(TUTAR)]</text>
    <text name="PF_RUN" x="40" y="0" width="20" height="5">[SUM(TUTAR, RUNNING)]</text>
    <text name="PF_COUNT" x="60" y="0" width="20" height="5">[COUNT(RUNNING)]</text>
    <text name="PF_LAST" x="80" y="0" width="20" height="5">[ACIKLAMA]</text>
  </band>
</report>)";

} // namespace

TEST(ReportLayout, AThreePageListCarriesRunningSumsAndResetsPageSums)
{
    Report r = reportFromXml(QString::fromUtf8(kPagedList));
    r.setData(numbered(20));
    const ReportDocument doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 3);

    // Rows 1-6, 7-14, 15-20: footers on every page, each speaking of its own page.
    EXPECT_EQ(textsOf(doc, "PF_PAGE"), QStringList({"1/3", "2/3", "3/3"}));
    EXPECT_EQ(textsOf(doc, "PF_PAGESUM"), QStringList({"21", "84", "105"}));
    EXPECT_EQ(textsOf(doc, "PF_RUN"), QStringList({"21", "105", "210"}));
    EXPECT_EQ(textsOf(doc, "PF_COUNT"), QStringList({"6", "14", "20"}));
    EXPECT_EQ(textsOf(doc, "PF_LAST"), QStringList({"Satır 6", "Satır 14", "Satır 20"}));
    // A page total in the page header is the total of that page, known once the page is full.
    EXPECT_EQ(textsOf(doc, "PH_PAGESUM"), QStringList({"21", "84", "105"}));
    // The title, printed first, shows the totals of the whole report.
    EXPECT_EQ(textsOf(doc, "T_TOTAL"), QStringList({"210"}));
    EXPECT_EQ(textsOf(doc, "T_COUNT"), QStringList({"20 satır"}));

    EXPECT_EQ(textsOf(doc, "D_LINE", 1).first(), "7");
    EXPECT_EQ(textsOf(doc, "D_RUN", 1).first(), "28,00"); // running balance through row 7
    EXPECT_EQ(textsOf(doc, "D_RUN").last(), "210,00");
    EXPECT_EQ(textsOf(doc, "S_SUM"), QStringList({"210"}));
    EXPECT_EQ(textsOf(doc, "S_AVG"), QStringList({"10,5"}));
    EXPECT_EQ(textsOf(doc, "S_MINMAX"), QStringList({"1-20"}));

    // Bands stay inside the page: the footer sits at the bottom, no detail runs into it.
    for (const ReportPage& page : doc.pages) {
        for (const PlacedItem& item : page.items) {
            if (item.band == BandKind::PageFooter)
                EXPECT_DOUBLE_EQ(item.rect.top(), 50.0);
            else
                EXPECT_LE(item.rect.bottom(), 50.0 + 1e-9) << item.object->name.toStdString();
        }
    }
}

TEST(ReportLayout, AnEmptyListPrintsItsFrameWithZeroTotals)
{
    Report r = reportFromXml(QString::fromUtf8(kPagedList));
    r.setData(numbered(0));
    const ReportDocument doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(textsOf(doc, "T_TOTAL"), QStringList({"0"}));
    EXPECT_EQ(textsOf(doc, "PF_PAGE"), QStringList({"1/1"}));
    EXPECT_TRUE(textsOf(doc, "D_TEXT").isEmpty());
}

TEST(ReportLayout, GroupFootersFollowTheirLastRowAndSumTheirOwnGroup)
{
    const QString xml = QStringLiteral(R"(<report>
      <page width="100" height="80" margins="5"/>
      <group expression="BOLGE">
        <band type="header" height="5"><text name="H1" x="0" y="0" width="90" height="5">[BOLGE]: [SUM(TUTAR)] / [COUNT()]</text></band>
        <band type="footer" height="5"><text name="F1" x="0" y="0" width="90" height="5">[BOLGE] toplam [SUM(TUTAR)]</text></band>
      </group>
      <group expression="IL">
        <band type="footer" height="5"><text name="F2" x="0" y="0" width="90" height="5">[IL] [SUM(TUTAR)] [COUNT()]</text></band>
      </group>
      <band type="detail" height="5">
        <text name="D" x="0" y="0" width="50" height="5">[IL] [TUTAR]</text>
        <text name="DG" x="50" y="0" width="40" height="5">[SUM(TUTAR, GROUP)]</text>
      </band>
      <band type="summary" height="5"><text name="S" x="0" y="0" width="90" height="5">[SUM(TUTAR)]</text></band>
    </report>)");
    Report r = reportFromXml(xml);
    const std::vector<QVariantList> rows = {{"Ege", "İzmir", 10.0}, {"Ege", "İzmir", 5.0}, {"Ege", "Aydın", 1.0},
                                            {"Marmara", "Bursa", 100.0}, {"Marmara", "Bursa", 200.0}};
    r.setData(valuesDataSet({"BOLGE", "IL", "TUTAR"}, rows));
    const ReportDocument doc = r.layout();

    QStringList order;
    for (const PlacedItem& item : doc.pages.front().items) {
        if (item.object->name != QLatin1String("DG"))
            order << item.object->name + QLatin1Char(':') + item.text;
    }
    EXPECT_EQ(order, QStringList({"H1:Ege: 16 / 3", "D:İzmir 10", "D:İzmir 5", "F2:İzmir 15 2", "D:Aydın 1", "F2:Aydın 1 1",
                                  "F1:Ege toplam 16", "H1:Marmara: 300 / 2", "D:Bursa 100", "D:Bursa 200", "F2:Bursa 300 2",
                                  "F1:Marmara toplam 300", "S:316"}));
    // In a detail band, GROUP is the innermost group: it starts again with each city.
    EXPECT_EQ(textsOf(doc, "DG"), QStringList({"10", "15", "1", "100", "300"}));
}

TEST(ReportLayout, AGroupFooterOnTheNextPageStillSumsItsGroup)
{
    // 5 rows of one group fill the page; its footer goes to the next page with the group's sum.
    const QString xml = QStringLiteral(R"(<report>
      <page width="100" height="40" margins="5"/>
      <group expression="G" repeatHeader="true">
        <band type="header" height="5"><text name="H" x="0" y="0" width="50" height="5">[G]</text></band>
        <band type="footer" height="5"><text name="F" x="0" y="0" width="50" height="5">[SUM(TUTAR)]</text></band>
      </group>
      <band type="detail" height="5"><text name="D" x="0" y="0" width="50" height="5">[TUTAR]</text></band>
    </report>)");
    Report r = reportFromXml(xml);
    r.setData(valuesDataSet({"G", "TUTAR"}, {{"A", 1.0}, {"A", 2.0}, {"A", 3.0}, {"A", 4.0}, {"A", 5.0}, {"B", 7.0}}));
    const ReportDocument doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(textsOf(doc, "D", 0), QStringList({"1", "2", "3", "4", "5"}));
    // The continued group's header is repeated at the top of the new page, then its footer.
    EXPECT_EQ(textsOf(doc, "H", 1), QStringList({"A", "B"}));
    EXPECT_EQ(textsOf(doc, "F"), QStringList({"15", "7"}));
}

TEST(ReportLayout, AGroupCanStartEachOnANewPage)
{
    const QString xml = QStringLiteral(R"(<report>
      <page width="100" height="100" margins="5"/>
      <band type="title" height="5"><text name="T" x="0" y="0" width="50" height="5">Başlık</text></band>
      <group expression="G" newPage="true">
        <band type="header" height="5"><text name="H" x="0" y="0" width="50" height="5">[G]</text></band>
      </group>
      <band type="detail" height="5"><text name="D" x="0" y="0" width="50" height="5">[TUTAR]</text></band>
    </report>)");
    Report r = reportFromXml(xml);
    r.setData(valuesDataSet({"G", "TUTAR"}, {{"A", 1.0}, {"A", 2.0}, {"B", 3.0}, {"C", 4.0}}));
    const ReportDocument doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 3); // the first group shares the first page with the title
    EXPECT_EQ(textsOf(doc, "H", 0), QStringList({"A"}));
    EXPECT_EQ(textsOf(doc, "D", 0), QStringList({"1", "2"}));
    EXPECT_EQ(textsOf(doc, "H", 2), QStringList({"C"}));
}

TEST(ReportLayout, ASubdetailPrintsUnderItsMasterRowWithItsOwnTotals)
{
    const QString xml = QStringLiteral(R"(<report>
      <page size="A4" margins="10"/>
      <band type="detail" height="6"><text name="M" x="0" y="0" width="100" height="6">[STOKNO] [MALZEMEADI]</text></band>
      <subdetail data="hareket" link="STOKNO=STOKNO; SIRKETKODU=SIRKETKODU">
        <band type="header" height="5"><text name="SH" x="5" y="0" width="100" height="5">[STOKNO] hareketleri</text></band>
        <band type="detail" height="5">
          <text name="SD" x="5" y="0" width="100" height="5">[LINE]. [EVRAKNO] [MIKTAR] ([main.MALZEMEADI])</text>
        </band>
        <band type="footer" height="5"><text name="SF" x="5" y="0" width="100" height="5">[COUNT()] hareket, [SUM(MIKTAR)]</text></band>
      </subdetail>
      <band type="summary" height="5">
        <text name="S" x="0" y="0" width="100" height="5">[COUNT()] kart, [SUM(MIKTAR, REPORT, hareket)] adet</text>
      </band>
    </report>)");
    Report r = reportFromXml(xml);
    r.setData(valuesDataSet({"STOKNO", "MALZEMEADI", "SIRKETKODU"},
                            {{"S1", "Vida", "SISTEM"}, {"S2", "Somun", "SISTEM"}, {"S3", "Pul", "SISTEM"}}));
    // Rows of another company and of an unknown card never show; the order of the rows is kept.
    r.setData(QStringLiteral("hareket"),
              valuesDataSet({"STOKNO", "SIRKETKODU", "EVRAKNO", "MIKTAR"},
                            {{"S3", "SISTEM", "E1", 2.0}, {"S1", "SISTEM", "E2", 10.0}, {"S1", "DIGER", "X9", 999.0},
                             {"S1", "SISTEM", "E3", 5.0}, {"S9", "SISTEM", "E4", 1.0}}));
    const ReportDocument doc = r.layout();
    QStringList order;
    for (const PlacedItem& item : doc.pages.front().items)
        order << item.object->name + QLatin1Char(':') + item.text;
    EXPECT_EQ(order, QStringList({"M:S1 Vida", "SH:S1 hareketleri", "SD:1. E2 10 (Vida)", "SD:2. E3 5 (Vida)", "SF:2 hareket, 15",
                                  "M:S2 Somun", "M:S3 Pul", "SH:S3 hareketleri", "SD:1. E1 2 (Pul)", "SF:1 hareket, 2",
                                  "S:3 kart, 17 adet"}));
}

TEST(ReportLayout, LabelsGoAcrossTheColumnsThenDownAStripPage)
{
    // Address labels: a strip of 180 x 39 mm, side margins 10 mm, two labels across.
    const QString xml = QStringLiteral(R"(<report>
      <page width="180" height="39" margins="10 0 10 0" columns="2"/>
      <band type="detail" height="38">
        <text name="L1" x="2" y="4" width="76" height="6">Sayın [YETKILI1]</text>
        <text name="L2" x="2" y="12" width="76" height="6">[FIRMA_ADI]</text>
        <text name="L3" x="2" y="20" width="76" height="6">[ADRES] [ILCE] [IL]</text>
      </band>
    </report>)");
    Report r = reportFromXml(xml);
    r.setData(valuesDataSet({"YETKILI1", "FIRMA_ADI", "ADRES", "ILCE", "IL"},
                            {{"Ayşe Öz", "ÖZ TİCARET", "Çarşı Cad. 5", "Merkez", "Uşak"},
                             {"Ali Işık", "IŞIK LTD", "Gül Sok. 1", "Bornova", "İzmir"},
                             {"Cem Su", "SU A.Ş.", "Liman Yolu 3", "Konak", "İzmir"}}));
    const ReportDocument doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pageSize(), QSizeF(180, 39));
    const auto l1 = [&](int page) {
        QList<QPointF> at;
        for (const PlacedItem& item : doc.pages[size_t(page)].items) {
            if (item.object->name == QLatin1String("L1"))
                at << item.rect.topLeft();
        }
        return at;
    };
    EXPECT_EQ(l1(0), QList<QPointF>({QPointF(12, 4), QPointF(92, 4)}));
    EXPECT_EQ(l1(1), QList<QPointF>({QPointF(12, 4)}));
    EXPECT_EQ(textsOf(doc, "L1"), QStringList({"Sayın Ayşe Öz", "Sayın Ali Işık", "Sayın Cem Su"}));
    EXPECT_EQ(textsOf(doc, "L3", 0).first(), "Çarşı Cad. 5 Merkez Uşak");
}

TEST(ReportLayout, ABandTallerThanThePageIsSplitBetweenItsObjects)
{
    const QString xml = QStringLiteral(R"(<report>
      <page width="100" height="50" margins="5"/>
      <band type="detail" height="70">
        <text name="A" x="0" y="0" width="50" height="10">a</text>
        <text name="B" x="0" y="30" width="50" height="10">b</text>
        <text name="C" x="0" y="50" width="50" height="10">c</text>
      </band>
      <band type="summary" height="5"><text name="S" x="0" y="0" width="50" height="5">son</text></band>
    </report>)");
    Report r = reportFromXml(xml);
    r.setData(numbered(1));
    const ReportDocument doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(textsOf(doc, "A", 0), QStringList({"a"}));
    EXPECT_EQ(textsOf(doc, "B", 0), QStringList({"b"}));
    EXPECT_EQ(textsOf(doc, "C", 1), QStringList({"c"}));
    EXPECT_EQ(doc.pages[1].items.front().rect.top(), 5.0); // continued at the top of the page
    EXPECT_EQ(textsOf(doc, "S", 1), QStringList({"son"}));
}

TEST(ReportLayout, NamedObjectsAreFilledByNameAndUnknownNamesAreSkipped)
{
    const QString xml = QStringLiteral(R"(<report>
      <band type="title" height="30">
        <text name="Memo7" x="0" y="0" width="100" height="5"/>
        <text name="Memo3" x="0" y="5" width="100" height="5">MAKBUZ</text>
        <text name="mbakiye" x="0" y="10" width="100" height="5">Bakiye:</text>
        <text name="Mtutar" x="0" y="15" width="100" height="5">[TUTAR]</text>
        <text name="Msayfa" x="0" y="20" width="100" height="5">[PAGE]/[PAGES]</text>
      </band>
    </report>)");
    Report r = reportFromXml(xml);
    r.setData(valuesDataSet({"TUTAR"}, {{1234.5}}));
    r.values()
        .append("Memo7", "PERGEL LTD.")
        .append("MEMO7", " --  Çarşı Cad. 5")
        .set("Memo3", "TAHSİLAT MAKBUZU")
        .append("mbakiye", "1.234,50 Borc")
        .setFormat("Mtutar", "#,###.00")
        .append("Msayfa", "son")
        .append("Mm_yaziylatutar", "BinİkiYüzOtuzDört TL");
    const ReportDocument doc = r.layout();
    EXPECT_EQ(textsOf(doc, "Memo7"), QStringList({"PERGEL LTD.\n --  Çarşı Cad. 5"}));
    EXPECT_EQ(textsOf(doc, "Memo3"), QStringList({"TAHSİLAT MAKBUZU"}));
    EXPECT_EQ(textsOf(doc, "mbakiye"), QStringList({"Bakiye:\n1.234,50 Borc"}));
    EXPECT_EQ(textsOf(doc, "Mtutar"), QStringList({"1.234,50"}));
    EXPECT_EQ(textsOf(doc, "Msayfa"), QStringList({"1/1\nson"}));
    EXPECT_TRUE(textsOf(doc, "Mm_yaziylatutar").isEmpty());
}

TEST(ReportLayout, FieldsTheDataLacksAreReportedBeforeAnythingIsPrinted)
{
    const QString xml = QStringLiteral(R"(<report>
      <band type="detail" height="5">
        <text x="0" y="0" width="50" height="5">[STOKNO] [FIYAT]</text>
        <text x="50" y="0" width="50" height="5">[SUM(MIKTAR)]</text>
      </band>
    </report>)");
    Report r = reportFromXml(xml);
    r.setData(valuesDataSet({"STOKNO", "MALZEMEADI"}, {{"S1", "Vida"}}));
    try {
        r.layout();
        FAIL() << "laid out with unknown fields";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains("FIYAT, MIKTAR")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("STOKNO, MALZEMEADI")) << e.message().toStdString();
    }
}

TEST(ReportLayout, NamedDataSetsAreReadByNameAndRepeatedTextsListTheirRows)
{
    // A document: its lines are the report's rows; its header, account and VAT rows come as
    // data sets of their own, read in any band.
    const QString xml = QStringLiteral(R"(<report>
      <page width="100" height="60" margins="5"/>
      <data name="belge"/>
      <data name="kdv"/>
      <data name="notlar"/>
      <band type="pageHeader" height="5">
        <text name="H" x="0" y="0" width="90" height="5">[belge.FATURANO] / [PAGE]</text>
      </band>
      <band type="detail" height="5"><text name="D" x="0" y="0" width="90" height="5">[STOKADI] [TUTAR] [belge.PARABIRIMI]</text></band>
      <band type="summary" height="20">
        <text name="K" x="0" y="0" width="90" height="10" rows="kdv" format="#,###.00">%[ORAN] [MATRAH] [kdv.TUTAR] [main.STOKADI]</text>
        <text name="N" x="0" y="10" width="90" height="5" rows="notlar">[ACIKLAMA1]</text>
        <text name="B" x="0" y="15" width="90" height="5">[kdv.ORAN] [notlar.ACIKLAMA1]</text>
      </band>
    </report>)");
    Report r = reportFromXml(xml);
    EXPECT_TRUE(r.readsData("BELGE"));
    EXPECT_FALSE(r.readsData("cari"));
    r.setData(valuesDataSet({"STOKADI", "TUTAR"}, {{"Vida", 10.0}, {"Somun", 20.0}}));
    r.setData("belge", valuesDataSet({"FATURANO", "PARABIRIMI"}, {{"A-17", "TL"}}));
    r.setData("KDV", valuesDataSet({"ORAN", "MATRAH", "TUTAR"}, {{1.0, 100.0, 1.0}, {18.0, 1000.0, 180.0}}));
    // "notlar" is not given: its fields print nothing, and its repeated text has no line.
    const ReportDocument doc = r.layout();
    EXPECT_EQ(textsOf(doc, "H"), QStringList({"A-17 / 1"}));
    EXPECT_EQ(textsOf(doc, "D"), QStringList({"Vida 10 TL", "Somun 20 TL"}));
    EXPECT_EQ(textsOf(doc, "K"), QStringList({"%1,00 100,00 1,00 Somun\n%18,00 1.000,00 180,00 Somun"}));
    EXPECT_EQ(textsOf(doc, "N"), QStringList({""}));
    EXPECT_EQ(textsOf(doc, "B"), QStringList({"1 "}));

    // A data set the template does not declare cannot be given; a field its rows lack stops
    // the report before anything is printed.
    Report other = reportFromXml(xml);
    EXPECT_THROW(other.setData("cari", valuesDataSet({"X"}, {})), ReportError);
    other.setData(valuesDataSet({"STOKADI", "TUTAR"}, {{"Vida", 10.0}}));
    other.setData("belge", valuesDataSet({"FATURANO"}, {{"A-17"}}));
    try {
        other.layout();
        FAIL() << "laid out with a field the data set lacks";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains("belge.PARABIRIMI")) << e.message().toStdString();
    }
}
