// The templates shipped in templates/: each one over a small fixture of the books gives its
// committed layout (tests/reporting/golden/<template>.txt). The queries are those the main
// menu's direct reports run.
#include "ReportTestSupport.h"

#include "support/TestDatabase.h"

#include "reporting/ReportError.h"

#include <QDirIterator>

using namespace prg;
using namespace prg::reporting;

namespace {

const QString kCompanyTitle = QStringLiteral("PERGEL YAZILIM TİC. LTD. ŞTİ.");

class ShippedTemplates : public test::DatabaseTest {
protected:
    void exec(const QString& sql, const QVariantList& params)
    {
        db::UnitOfWork uow(db());
        uow.execute(sql, params);
        uow.commit();
    }

    ReportDocument render(const QString& templateName, const QString& sql, const QVariantList& params)
    {
        Report r = Report::load(test::sourceTemplatesFolder(), templateName);
        r.setPrintTime(test::fixedPrintTime());
        r.values().append(QStringLiteral("SIRKETUNVANI"), kCompanyTitle);
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        r.setData(queryDataSet(uow, sql, params));
        ReportDocument doc = r.layout();
        uow.commit();
        return doc;
    }

    void movement(int key, const QString& company, const QString& title, const QString& kind, double debit, double credit,
                  const QDate& day)
    {
        exec(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, CARIUNVAN, ISLEMTURU, BORC, ALACAK, ISLEMTARIHI) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {key, company, QStringLiteral("C%1").arg(key), title, kind, debit, credit, day});
    }

    void stock(int key, const QString& code, const QString& name, double remaining, double price3)
    {
        exec(QStringLiteral("insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, MARKA, BIRIM, KALANSTOKMIKTARI, "
                            "ALISFIYATI3, SATISFIYATI1, GRUPKODU, URETICI) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {key, test::kCompany, code, name, QStringLiteral("ÇELİKSAN"), QStringLiteral("ADET"), remaining, price3, 99.0,
              QStringLiteral("HIRDAVAT"), QStringLiteral("İzeltaş")});
    }

    void paper(const QString& table, int key, const QString& company, const QString& title, const QString& state, double amount,
               const QDate& due)
    {
        if (table == QLatin1String("CEKLER"))
            exec(QStringLiteral("insert into CEKLER (KAYITNO, SIRKETKODU, ISLEMTARIHI, GIRISCARIUNVAN, BANKA, CEKNO, TARIHI, "
                                "VADELITUTAR, BORCLUSU, ODEMEDURUMU, ACIKLAMA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {key, company, QDate(2026, 1, 10).addDays(key), title, QStringLiteral("Ziraat Bankası"),
                  QStringLiteral("%1").arg(4400100 + key), due, amount, QStringLiteral("Şükrü Öğüt"), state,
                  QStringLiteral("Satış tahsilatı")});
        else
            exec(QStringLiteral("insert into SENETLER (KAYITNO, SIRKETKODU, ISLEMTARIHI, GIRISCARIUNVAN, BORCLUSU, SENETSAYISI, "
                                "TARIHI, TEL, ADRES, VADELITUTAR, ODEMEDURUMU, ACIKLAMA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {key, company, QDate(2026, 2, 1).addDays(key), title, QStringLiteral("İsmail Çınar"),
                  QStringLiteral("%1/6").arg(key), due, QStringLiteral("0232 444 55 66"),
                  QStringLiteral("Gazi Bulvarı No:7 Konak İzmir"), amount, state, QStringLiteral("Taksit")});
    }
};

const char* kDebitCreditQuery =
    "select cariunvan as ACIKLAMA ,count(*) as ADET,SUM(borc) AS TOPLAM_BORC,SUM(ALACAK) AS TOPLAM_ALACAK, "
    "SUM(BORC)-SUM(ALACAK) AS BAKIYE  from cari_hareket where 1=1 and sirketkodu = ? group by cariunvan";
const char* kStockColumns =
    "stokno ,malzemeadi,kalanstokmiktari, satisfiyati1,satisfiyati2,satisfiyati3,alisfiyati1,alisfiyati2,alisfiyati3,birim,"
    "marka,grupkodu,uretici";

} // namespace

TEST(ShippedTemplateFiles, EveryTemplateReadsCleanly)
{
    int count = 0;
    for (QDirIterator it(test::sourceTemplatesFolder(), {QStringLiteral("*.frf")}, QDir::Files); it.hasNext();) {
        const QFileInfo f(it.next());
        try {
            const auto t = ReportTemplate::load(f.absolutePath(), f.fileName());
            EXPECT_TRUE(t->warnings().isEmpty()) << f.fileName().toStdString() << ": " << t->warnings().join('\n').toStdString();
        } catch (const ReportError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        ++count;
    }
    EXPECT_GE(count, 4);
}

TEST_F(ShippedTemplates, DebitCreditListOfTheMenu)
{
    movement(1, test::kCompany, QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."), QStringLiteral("Fatura"), 1234.56, 0, QDate(2026, 1, 5));
    movement(2, test::kCompany, QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."), QStringLiteral("Nakit"), 0, 1000, QDate(2026, 1, 6));
    movement(3, test::kCompany, QStringLiteral("ÖZTÜRK GIDA A.Ş."), QStringLiteral("Fatura"), 250000, 0, QDate(2026, 1, 6));
    movement(4, test::kCompany, QStringLiteral("IŞIK KIRTASİYE"), QStringLiteral("Nakit"), 0, 99.9, QDate(2026, 1, 7));
    movement(5, test::kOtherCompany, QStringLiteral("BAŞKA ŞİRKETİN CARİSİ"), QStringLiteral("Fatura"), 5, 0, QDate(2026, 1, 7));
    test::expectMatchesGolden(QStringLiteral("carihareket"),
                              render(QStringLiteral("carihareket.frf"), QString::fromLatin1(kDebitCreditQuery), {test::kCompany}).layoutText());

    // The account movement report fills the same template grouped by date: the dates print as dates.
    const ReportDocument byDay = render(
        QStringLiteral("carihareket.frf"),
        QStringLiteral("select islemtarihi AS ACIKLAMA,count(*) ADET,SUM(borc) AS TOPLAM_BORC,SUM(ALACAK) AS TOPLAM_ALACAK,"
                       "SUM(borc)-SUM(ALACAK) AS BAKIYE  from cari_hareket where 1=1 and sirketkodu = ? group by ISLEMTARIHI  order by islemtarihi"),
        {test::kCompany});
    EXPECT_EQ(test::textsOf(byDay, QStringLiteral("ACIKLAMA")), QStringList({"05.01.2026", "06.01.2026", "07.01.2026"}));
    EXPECT_EQ(test::textsOf(byDay, QStringLiteral("T_BAKIYE")), QStringList({"250.134,66"}));
}

TEST_F(ShippedTemplates, StockInventoryWithTheMenusColumnsOrEveryColumn)
{
    stock(1, QStringLiteral("ST-001"), QStringLiteral("Çelik vida 4x40"), 2500, 0.35);
    stock(2, QStringLiteral("ST-002"), QStringLiteral("Şerit metre 5 m"), 12.5, 12.75);
    stock(3, QStringLiteral("ST-003"), QStringLiteral("Işıklı tornavida"), -3, 45);
    stock(4, QStringLiteral("ST-004"), QStringLiteral("Ölçü aleti dijital kumpas 150 mm paslanmaz çelik"), 7, 1250);
    const QString plus = QStringLiteral(" from stok where 1=1 and sirketkodu = ? and Kalanstokmiktari > ? order by stok.stokno");
    const ReportDocument subset =
        render(QStringLiteral("stokenvanteri1.frf"), QStringLiteral("select ") + QString::fromLatin1(kStockColumns) + plus, {test::kCompany, 0});
    test::expectMatchesGolden(QStringLiteral("stokenvanteri1"), subset.layoutText());
    const ReportDocument all = render(QStringLiteral("stokenvanteri1.frf"), QStringLiteral("select *") + plus, {test::kCompany, 0});
    EXPECT_EQ(all.layoutText(), subset.layoutText());

    const ReportDocument minus = render(QStringLiteral("stokenvanteri1.frf"),
                                        QStringLiteral("select ") + QString::fromLatin1(kStockColumns) +
                                            QStringLiteral(" from stok where 1=1 and sirketkodu = ? and Kalanstokmiktari < ? order by stok.stokno"),
                                        {test::kCompany, 0});
    EXPECT_EQ(test::textsOf(minus, QStringLiteral("TUTAR")), QStringList({"-135,00"}));
}

TEST_F(ShippedTemplates, ChequesAndNotesInThePortfolio)
{
    const QString states = QStringLiteral(" where 1=1 and sirketkodu = ? and (odemedurumu = ? or odemedurumu = ?) ");
    for (const QString& table : {QStringLiteral("CEKLER"), QStringLiteral("SENETLER")}) {
        paper(table, 1, test::kCompany, QStringLiteral("YILDIZ MOBİLYA SAN. VE TİC. A.Ş."), QStringLiteral("PORTFÖY"), 12345.67, QDate(2026, 4, 30));
        paper(table, 2, test::kCompany, QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."), QStringLiteral("İADE"), 1500, QDate(2026, 5, 15));
        paper(table, 3, test::kCompany, QStringLiteral("ÇAĞRI GÜNEŞ İNŞAAT LTD. ŞTİ."), QStringLiteral("TAHSİL"), 800, QDate(2026, 5, 20));
        paper(table, 4, test::kOtherCompany, QStringLiteral("BAŞKA ŞİRKETİN CARİSİ"), QStringLiteral("PORTFÖY"), 5, QDate(2026, 5, 20));
    }
    const QVariantList params = {test::kCompany, QStringLiteral("PORTFÖY"), QStringLiteral("İADE")};
    test::expectMatchesGolden(
        QStringLiteral("cekrapor1"),
        render(QStringLiteral("cekrapor1.frf"),
               QStringLiteral("select ISLEMTARIHI,giriscariunvan,banka,cekno,tarihi,vadelitutar,borclusu,odemedurumu,Aciklama  from cekler") +
                   states + QStringLiteral(" order by cekler.giriscariunvan"),
               params)
            .layoutText());
    const ReportDocument notes =
        render(QStringLiteral("senetrapor1.frf"), QStringLiteral("select *  from senetler") + states + QStringLiteral(" order by senetler.giriscariunvan"), params);
    test::expectMatchesGolden(QStringLiteral("senetrapor1"), notes.layoutText());
    // The reminder screen prints the same template over fewer columns.
    const ReportDocument fewer = render(
        QStringLiteral("senetrapor1.frf"),
        QStringLiteral("select ISLEMTARIHI,giriscariunvan,tel,adres,senetsayisi,tarihi,vadelitutar,borclusu,odemedurumu,Aciklama  from senetler") +
            states + QStringLiteral(" order by senetler.giriscariunvan"),
        params);
    EXPECT_EQ(fewer.layoutText(), notes.layoutText());
}

TEST_F(ShippedTemplates, StockMovementsOfTheStockDetail)
{
    const auto movement = [this](int key, const QString& company, const QString& direction, double qty, double price, const QDate& day) {
        const bool in = direction == QStringLiteral("GİRİŞ");
        exec(QStringLiteral("insert into STOKHAREKETI (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, ISLEMTURU, ISLEMCINSI, EVRAKNO, "
                            "FIRMAADI, ISLEMTARIHI, GIRISMIKTAR, GIRISIBIRIMFIYAT, GIRISTUTAR, CIKISMIKTAR, CIKISBIRIMFIYAT, CIKISTUTAR) "
                            "values (?, ?, 'ST-001', 'Çekiç 500 gr', ?, 'FATURA', ?, 'YILDIZ HIRDAVAT', ?, ?, ?, ?, ?, ?, ?)"),
             {key, company, direction, QStringLiteral("A-%1").arg(key), day, in ? QVariant(qty) : QVariant(), in ? QVariant(price) : QVariant(),
              in ? QVariant(qty * price) : QVariant(), in ? QVariant() : QVariant(qty), in ? QVariant() : QVariant(price),
              in ? QVariant() : QVariant(qty * price)});
    };
    movement(1, test::kCompany, QStringLiteral("GİRİŞ"), 10, 40, QDate(2026, 3, 2));
    movement(2, test::kCompany, QStringLiteral("ÇIKIŞ"), 4, 65.5, QDate(2026, 3, 9));
    movement(3, test::kOtherCompany, QStringLiteral("GİRİŞ"), 99, 1, QDate(2026, 3, 9));
    // The stock detail prints the rows it lists: the item's movements of the company by date.
    const ReportDocument doc = render(QStringLiteral("stokhareket1.frf"),
                                      QStringLiteral("select * from STOKHAREKETI where SIRKETKODU = ? and STOKNO = ? order by ISLEMTARIHI, KAYIT_NO"),
                                      {test::kCompany, QStringLiteral("ST-001")});
    test::expectMatchesGolden(QStringLiteral("stokhareket1"), doc.layoutText());
    EXPECT_EQ(test::textsOf(doc, QStringLiteral("T_BAKIYE")), QStringList({"6,00"}));
    EXPECT_EQ(test::textsOf(doc, QStringLiteral("T_TUTARBAKIYE")), QStringList({"138,00"}));
}
