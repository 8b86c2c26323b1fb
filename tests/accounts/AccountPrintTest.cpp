// The account templates over a small fixture: the voucher "dekont1.frf" with the texts the
// movement screen fills, and the statement "carihareket2.frf" over the movement list.
#include "AccountFixture.h"

#include "accounts/AccountMovements.h"
#include "reporting/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::accounts;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class AccountPrintTest : public AccountFixture {
protected:
    reporting::ReportDocument render(const QString& name, const QString& sql, const QVariantList& params,
                                     const reporting::ReportValues& values = {})
    {
        reporting::Report r = reporting::Report::load(sourceTemplatesFolder(), name);
        r.setPrintTime(fixedPrintTime());
        r.values() = values;
        db::UnitOfWork uow(db(), db::UnitOfWork::Mode::ReadOnly);
        r.setData(reporting::queryDataSet(uow, sql, params));
        reporting::ReportDocument doc = r.layout();
        uow.commit();
        return doc;
    }
};

} // namespace

TEST_F(AccountPrintTest, VoucherShowsTheMovementAndTheScreensTexts)
{
    addCard(u"V1"_s, u"ÇAĞLAR ÖZGÜR"_s);
    const qint64 key = addMovement(u"V1"_s, 1234.56, 0);
    const db::Row row = db().read(u"select * from CARI_HAREKET where KAYITNO = ?"_s, {key}).at(0);
    const VoucherFields v = voucherFields(row, u"Gazi Bulvarı No:7 İzmir"_s);
    reporting::ReportValues values;
    values.append(u"Mm_yaziylatutar"_s, v.amountInWords);
    values.append(u"Memo3"_s, v.title);
    values.append(u"Memo7"_s, v.companyLine);
    const reporting::ReportDocument doc =
        render(u"dekont1.frf"_s, u"select * from CARI_HAREKET where KAYITNO = ? and SIRKETKODU = ?"_s, {key, kCompany}, values);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(textsOf(doc, u"Mm_yaziylatutar"_s), QStringList{u"BinIkiYüzOtuzDört TL  ElliAlti  Ykr"_s});
    EXPECT_EQ(textsOf(doc, u"Memo3"_s), QStringList{u"BORC DEKONTU"_s});
    EXPECT_EQ(textsOf(doc, u"Memo7"_s), QStringList{u" --  Gazi Bulvarı No:7 İzmir"_s});
    EXPECT_EQ(textsOf(doc, u"TUTAR"_s), QStringList{u"1.234,56"_s});
    EXPECT_EQ(textsOf(doc, u"CARIUNVAN"_s), QStringList{u": ALİ VELİ"_s});
}

TEST_F(AccountPrintTest, StatementRunsTheBalanceOverTheListedRows)
{
    addCard(u"S1"_s);
    addMovement(u"S1"_s, 100, 0, u"DEVİR"_s, u"TL"_s, QDate(2026, 1, 1));
    addMovement(u"S1"_s, 0, 30, u"C.Hareket"_s, u"TL"_s, QDate(2026, 2, 1));
    addMovement(u"S1"_s, 0, 50, u"C.Hareket"_s, u"TL"_s, QDate(2026, 3, 1));
    addMovement(u"S1"_s, 999, 0, u"C.Hareket"_s, u"TL"_s, QDate(2026, 2, 1), kOtherCompany);
    MovementListFilter f;
    f.company = kCompany;
    f.account = u"S1"_s;
    const ListQuery q = movementList(f);
    const reporting::ReportDocument doc = render(u"carihareket2.frf"_s, q.sql + u" order by "_s + q.orderBy, q.params);
    EXPECT_EQ(textsOf(doc, u"BAKIYE"_s), (QStringList{u"100,00"_s, u"70,00"_s, u"20,00"_s}));
    EXPECT_EQ(textsOf(doc, u"T_BORC"_s), QStringList{u"100,00"_s});
    EXPECT_EQ(textsOf(doc, u"T_ALACAK"_s), QStringList{u"80,00"_s});
    EXPECT_EQ(textsOf(doc, u"T_BAKIYE"_s), QStringList{u"20,00"_s});
    EXPECT_EQ(textsOf(doc, u"T_DURUM"_s), QStringList{u"Borc"_s});
    EXPECT_EQ(textsOf(doc, u"CARIKOD"_s), QStringList{u": S1"_s});
}
