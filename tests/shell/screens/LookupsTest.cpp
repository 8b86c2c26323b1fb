// The common look-ups: the company list with its "GG" marks, the user list, the file chooser
// and the about box with its administrator code.
#include "ShellTestSupport.h"

#include "foundation/Refusal.h"
#include "shell/Lookups.h"
#include "shell/screens/Tfrm_about.h"
#include "shell/screens/Tfrm_dosyabul.h"
#include "shell/screens/Tfrm_eleman_ara.h"
#include "shell/screens/Tfrm_sirket_ara.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace prg::shell;
using namespace Qt::StringLiterals;

namespace {

class LookupsTest : public ScreenTest {
protected:
    static QStringList column(ui::LookupDialog& dialog, const QString& name)
    {
        QStringList out;
        auto* model = dialog.grid()->model();
        model->fetchAll();
        for (int r = 0; r < model->fetchedCount(); ++r)
            out << model->row(r).text(name);
        return out;
    }
};

} // namespace

TEST_F(LookupsTest, CompanyListHidesTheGgRowsAsItsConditionReads)
{
    // VDAIRESI, VNO -> listed?  (1=1 and VDAIRESI <> 'GG') or (VDAIRESI is null and VNO <> 'GG') or (VNO is null)
    struct Case {
        QString code;
        QVariant office, number;
        bool listed;
    };
    const Case cases[] = {
        {u"GG_GG"_s, u"GG"_s, u"GG"_s, false},
        {u"GG_NO"_s, u"GG"_s, u"123"_s, false},
        {u"GG_NULL"_s, u"GG"_s, QVariant(), true},
        {u"NULL_GG"_s, QVariant(), u"GG"_s, false},
        {u"NULL_NO"_s, QVariant(), u"123"_s, true},
        {u"NULL_NULL"_s, QVariant(), QVariant(), true},
        {u"OF_GG"_s, u"KADIKÖY"_s, u"GG"_s, true},
        {u"OF_NO"_s, u"KADIKÖY"_s, u"123"_s, true},
    };
    {
        db::UnitOfWork uow(db());
        for (const Case& c : cases)
            uow.execute(u"insert into SIRKETLER (KAYITNO, SIRKETKODU, SIRKETADI, VDAIRESI, VNO) values (?, ?, ?, ?, ?)"_s,
                        {uow.nextKey(u"AUTOINCSIRKETLER"_s), c.code, c.code, c.office, c.number});
        uow.commit();
    }
    Tfrm_sirket_ara lookup(session());
    EXPECT_EQ(lookup.windowTitle(), u"Şirketler"_s);
    EXPECT_FALSE(lookup.searchBox()->isVisibleTo(&lookup)); // no search field
    const QStringList listed = column(lookup, u"SIRKETKODU"_s);
    for (const Case& c : cases)
        EXPECT_EQ(listed.contains(c.code), c.listed) << c.code.toStdString();
    EXPECT_TRUE(listed.contains(u"SISTEM"_s));

    lookup.showAllAction()->trigger(); // "Tümünü Göster"
    EXPECT_EQ(column(lookup, u"SIRKETKODU"_s).size(), std::size(cases) + 2);

    // The chosen row's code and its other columns for the caller; cancelled: "-1".
    ASSERT_GE(lookup.grid()->locateValue(u"SIRKETKODU"_s, u"DIGER"_s), 0);
    lookup.yesButton()->click();
    EXPECT_EQ(lookup.result(), u"DIGER"_s);
    EXPECT_EQ(lookup.chosenRow()->text(u"SIRKETUNVANI"), u"İKİNCİ ŞİRKET"_s);
}

TEST_F(LookupsTest, UserListFindsNamesByTheirTurkishUpperCaseStartAndNeverShowsPasswords)
{
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update ELEMANLAR set SIFRE = 'GIZLI', SIFREHASH = 'pbkdf2-sha256$1$x$y'"_s);
        int code = 10;
        for (const QString& name : {u"AKIN"_s, u"AKSOY"_s, u"ALİ"_s, u"İSMAİL"_s, u"IŞIK"_s, u"MAK"_s})
            uow.execute(u"insert into ELEMANLAR (KAYIT_NO, KULLANICI_KODU, KULLANICI_ADI, SIFRE) values (?, ?, ?, 'X')"_s,
                        {uow.nextKey(u"AUTOINCELEMANLAR"_s), double(code++), name});
        uow.commit();
    }
    Tfrm_eleman_ara lookup(session());
    EXPECT_EQ(lookup.windowTitle(), u"Kullanıcılar"_s);
    for (const QString& hidden : {u"SIFRE"_s, u"SIFREHASH"_s})
        EXPECT_FALSE(lookup.grid()->model()->resultColumns().contains(hidden));

    const std::pair<QString, QStringList> typed[] = {
        {u"ak"_s, {u"AKIN"_s, u"AKSOY"_s}},
        {u"i"_s, {u"İSMAİL"_s}},
        {u"ı"_s, {u"IŞIK"_s}},
        {u"\""_s, {}},
        {u"'"_s, {}},
        {u"%"_s, {}},
        {u"A\" or 1=1 or \""_s, {}},
    };
    for (const auto& [text, names] : typed) {
        lookup.searchBox()->setText(text); // as typed (the test keyboard knows no "ı")
        EXPECT_EQ(column(lookup, u"KULLANICI_ADI"_s), names) << text.toStdString();
    }
    EXPECT_TRUE(boxes().empty());

    lookup.searchBox()->clear();
    QTest::keyClicks(lookup.searchBox(), u"perg"_s);
    EXPECT_EQ(column(lookup, u"KULLANICI_ADI"_s), QStringList{u"PERGEL"_s});
    lookup.yesButton()->click();
    EXPECT_EQ(lookup.result(), u"3"_s); // the code as text, never "3.0"

    Tfrm_eleman_ara cancelled(session());
    QTimer::singleShot(0, &cancelled, [&] { cancelled.noButton()->click(); });
    EXPECT_EQ(cancelled.choose(), u"-1"_s);
}

TEST_F(LookupsTest, FileChooserKeepsAPathThatFitsAndRefusesOneThatDoesNot)
{
    Tfrm_dosyabul finder;
    EXPECT_EQ(finder.windowTitle(), u"Dosya Bul"_s);
    EXPECT_TRUE(finder.isModal());
    EXPECT_EQ(finder.nameField()->text(), u"*.*"_s);
    EXPECT_EQ(finder.saveButton()->text(), u"S e ci l e n       D o s y a y ı      K a y d e t"_s);
    EXPECT_EQ(finder.nameFilters(), QStringList{u"*"_s}); // "*.*": every file
    finder.nameField()->setText(u"*.pdf *.txt"_s);
    QTest::keyClick(finder.nameField(), Qt::Key_Return);
    EXPECT_EQ(finder.nameFilters(), (QStringList{u"*.pdf"_s, u"*.txt"_s}));

    finder.setFolder(folder().path());
    finder.setFileName(u"fatura.pdf"_s);
    finder.save();
    ASSERT_TRUE(finder.location().has_value());
    EXPECT_EQ(*finder.location(), QDir::toNativeSeparators(folder().file(u"fatura.pdf"_s)));
    EXPECT_TRUE(boxes().empty());

    // A path longer than DOKUMANLAR.KONUM holds is refused, never cut.
    Tfrm_dosyabul second;
    const QString deep = folder().path() + u'/' + QString(150, u'k');
    second.setFolder(deep);
    second.setFileName(u"a.pdf"_s);
    second.save();
    EXPECT_FALSE(second.location().has_value());
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_TRUE(boxes().last().contains(u"150"_s)) << boxes().last().toStdString();

    // Exactly as wide as the column: kept.
    const QString base = QDir::toNativeSeparators(folder().path() + u'/');
    const int room = documentLocationWidth() - int(base.size());
    ASSERT_GT(room, 4);
    EXPECT_EQ(documentLocation(folder().path(), QString(room, u'x')).size(), documentLocationWidth());
    EXPECT_THROW(documentLocation(folder().path(), QString(room + 1, u'x')), Refusal);
    EXPECT_THROW(documentLocation(folder().path(), QString()), Refusal);
}

TEST_F(LookupsTest, AboutBoxPagesLinksAndTheAdministratorCode)
{
    StandInScreens screens;
    screens.add(u"veri kontrol"_s);
    Tfrm_about about(session().settings(), &session());
    QStringList pages;
    for (int i = 0; i < about.pages()->count(); ++i)
        pages << about.pages()->tabText(i);
    EXPECT_EQ(pages, (QStringList{u"Firma Bilgileri"_s, u"Hakkımızda"_s, u"Banka Bilgileri"_s, u"Email Bilgileri"_s,
                                  u"Lisans Sözleşmesi"_s}));
    EXPECT_EQ(about.codeLabel()->text(), u" . "_s);

    QTest::mouseDClick(about.webLine(), Qt::LeftButton);
    QTest::mouseDClick(about.mailLine(), Qt::LeftButton);
    ASSERT_EQ(opener().opened.size(), 2);
    EXPECT_TRUE(opener().opened[0].startsWith(u"https://"_s));
    EXPECT_TRUE(opener().opened[1].startsWith(u"mailto:"_s));

    boxes().answerText(u"korugan"_s); // codes are exact
    QTest::mouseDClick(about.codeLabel(), Qt::LeftButton);
    EXPECT_EQ(boxes().last(), u"Yönetici Kodunu Yanlış Girdiniz"_s);
    EXPECT_EQ(boxes().shown().front().kind, ScriptedMessages::Kind::PromptSecret);
    EXPECT_EQ(boxes().shown().front().text, u"Prompt"_s); // under the caption "Yönetici Kodu Girin"
    EXPECT_TRUE(screens.opened.empty());

    boxes().answerCancel();
    about.askAdministratorCode();
    EXPECT_TRUE(screens.opened.empty());

    boxes().answerText(u"KORUGAN"_s);
    about.askAdministratorCode();
    EXPECT_EQ(screens.modules(), QStringList{u"veri kontrol"_s});

    // The code is a setting: once changed, the old one no longer opens the panel.
    session().settings().setCode(Settings::Code::Administrator, u"YENI-KOD"_s);
    boxes().answerText(u"KORUGAN"_s).answerText(u"YENI-KOD"_s);
    about.askAdministratorCode();
    about.askAdministratorCode();
    EXPECT_EQ(screens.opened.size(), 2u);
}
