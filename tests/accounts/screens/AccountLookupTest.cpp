// The account look-ups offscreen: the account search by title and code with Turkish upper
// case, its filters, rights and presets, cancelling, harmless quotes; the movement search and
// the account information window.
#include "AccountFixture.h"

#include "accounts/screens/Tfrm_carihareket_ara.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "accounts/screens/Tfrm_firmabilgisi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::accounts;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

class AccountLookupTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        addCard(u"IST1"_s, u"İSTANBUL TİCARET"_s);
        addCard(u"IZM1"_s, u"IŞIK LTD"_s);
        addCard(u"ANK1"_s, u"ANKARA \"ÇİFT\" TIRNAK"_s);
        addCard(u"PER1"_s, u"PERSONEL ALİ"_s, kCompany, u"TL"_s, u"PERSONEL"_s);
        addCard(u"IST2"_s, u"İSTANBUL DİĞER ŞİRKET"_s, kOtherCompany);
    }

    static QStringList column(ui::DataGrid* grid, const char* name)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->model()->row(r).text(QString::fromLatin1(name));
        return out;
    }
};

} // namespace

TEST_F(AccountLookupTest, SearchesTitlesAndCodesWithTurkishUpperCase)
{
    Tfrm_firmaadi_ara search(session(), nullptr, u"Kasa İşlemi İçin Müşteri-Firma Seciniz"_s);
    EXPECT_EQ(search.windowTitle(), u"Kasa İşlemi İçin Müşteri-Firma Seciniz"_s);
    EXPECT_EQ(search.grid()->rowCount(), 4); // the signed-in company only

    search.searchBox()->setText(u"ist"_s); // i -> İ
    EXPECT_EQ(column(search.grid(), "CARIKOD"), QStringList{u"IST1"_s});
    search.searchBox()->setText(u"ış"_s); // ı -> I
    EXPECT_EQ(column(search.grid(), "CARIKOD"), QStringList{u"IZM1"_s});
    search.searchBox()->setText(u"\"ÇİFT"_s); // a typed quote is a plain character
    EXPECT_EQ(search.grid()->rowCount(), 0);
    search.containsBox()->setChecked(true);
    EXPECT_EQ(column(search.grid(), "CARIKOD"), QStringList{u"ANK1"_s});
    search.containsBox()->setChecked(false);

    search.setSearchChoice(u"Carikod"_s);
    search.searchBox()->setText(u"ızm"_s);
    EXPECT_EQ(column(search.grid(), "CARIKOD"), QStringList{u"IZM1"_s});
    search.setSearchChoice(u"FIRMA_ADI; delete from FIRMALAR"_s); // not offered: ignored
    EXPECT_EQ(search.searchColumnBox()->currentText(), u"Carikod"_s);

    search.searchBox()->clear();
    search.setFilter(AccountFilter::Staff);
    EXPECT_EQ(column(search.grid(), "CARIKOD"), QStringList{u"PER1"_s});
    search.setFilter(AccountFilter::Active);
    EXPECT_EQ(search.grid()->rowCount(), 3);

    search.grid()->setCurrentIndex(0);
    search.yesButton()->click();
    EXPECT_EQ(search.result(), QString::number(card(u"IST1"_s).integer(u"FIRMA_KODU")));
    ASSERT_TRUE(search.choice());
    EXPECT_EQ(search.choice()->code, u"IST1"_s);
    EXPECT_EQ(search.choice()->contact, u"AYŞE"_s);
}

TEST_F(AccountLookupTest, CancelGivesMinusOneAndPresetCodeChoosesAtOnce)
{
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<Tfrm_firmaadi_ara*>(QApplication::activeModalWidget()))
            d->noButton()->click();
    });
    Tfrm_firmaadi_ara search(session());
    EXPECT_EQ(search.choose(), u"-1"_s);
    EXPECT_FALSE(search.choice());

    AccountSearchPreset preset;
    preset.code = u"IZM1"_s;
    const std::optional<AccountChoice> a = pickAccount(session(), nullptr, Tfrm_firmaadi_ara::kCaption, preset);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title, u"IŞIK LTD"_s);
}

TEST_F(AccountLookupTest, BalanceColumnsNeedSpecialRightOne)
{
    for (const bool granted : {true, false}) {
        {
            db::UnitOfWork uow(db());
            uow.execute(u"update KULLANICILAR set OZELYETKI1 = ? where MODULADI = 'cari'"_s, {granted ? u"E"_s : u"H"_s});
            uow.commit();
        }
        Tfrm_firmaadi_ara search(session());
        EXPECT_EQ(search.balanceColumnsShown(), granted);
        QTableView* view = search.grid()->view();
        for (const char* c : {"BORC", "ALACAK", "BAKIYE", "DURUM"})
            EXPECT_EQ(view->isColumnHidden(search.grid()->model()->columnIndex(QString::fromLatin1(c))), !granted) << c;
    }
}

TEST_F(AccountLookupTest, MovementSearchAndAccountInformation)
{
    addMovement(u"IST1"_s, 10, 0);
    const qint64 second = addMovement(u"IST1"_s, 20, 0);
    addMovement(u"IST1"_s, 30, 0, u"C.Hareket"_s, u"TL"_s, QDate(2026, 1, 1), kOtherCompany);
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update CARI_HAREKET set EVRAKNO = 'ab-7' where KAYITNO = ?"_s, {second});
        uow.commit();
    }
    Tfrm_carihareket_ara search(session());
    EXPECT_EQ(search.grid()->rowCount(), 2);
    search.searchBox()->setText(u"ab"_s); // as typed, not upper-cased
    ASSERT_EQ(search.grid()->rowCount(), 1);
    search.yesButton()->click();
    EXPECT_EQ(search.result(), QString::number(second));

    {
        db::UnitOfWork uow(db());
        uow.execute(u"update FIRMALAR set KAYIT_TARIHI = ?, E_MAIL = 'ali@ornek.com', WEB_ADRESI = 'file:///etc' where CARIKOD = 'IST1'"_s,
                    {QDate(2024, 1, 1).startOfDay()});
        uow.commit();
    }
    Tfrm_firmabilgisi info(session(), u"IST1"_s, nullptr, QDate(2024, 12, 30));
    EXPECT_EQ(info.windowTitle(), u"Cari Bilgi"_s);
    EXPECT_EQ(info.form()->text(u"FIRMA_ADI"_s), u"İSTANBUL TİCARET"_s);
    EXPECT_TRUE(info.ageLabel()->isHidden()); // 364 days: not yet
    Tfrm_firmabilgisi old(session(), u"IST1"_s, nullptr, QDate(2024, 12, 31));
    EXPECT_FALSE(old.ageLabel()->isHidden());
    EXPECT_EQ(old.ageLabel()->text(), u"::  1 Yılı Geçmiş   ::"_s);
    QTest::mouseDClick(old.form()->editor(u"E_MAIL"_s), Qt::LeftButton);
    QTest::mouseDClick(old.form()->editor(u"WEB_ADRESI"_s), Qt::LeftButton);
    EXPECT_EQ(opener().opened, QStringList{u"mailto:ali@ornek.com"_s});
}
