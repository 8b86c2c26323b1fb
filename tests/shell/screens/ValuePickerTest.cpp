// The distinct-values picker on a real database: one row per value with its count, only the
// signed-in company (except the shared tables), filters and contains text that stay while
// typing, "menu" never offered, the cash-code mode, "Tüm Girilmişleri Göster", and typed
// quotes and wildcards that are only text.
#include "shell/screens/Tfrm_farkliolan.h"

#include "stock/screens/Tfrm_stok_girisi.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace prg;
using namespace prg::test;
using namespace prg::shell;
using namespace Qt::StringLiterals;

namespace {

class ValuePickerTest : public ScreenTest {
protected:
    void addAccount(const QString& company, const QString& city, const QString& district = {}, const QString& name = u"FİRMA"_s)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, IL, ILCE) values (?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCFIRMALAR"_s), company, u"C%1"_s.arg(++m_accounts), name,
                     city.isEmpty() ? QVariant() : QVariant(city), district.isEmpty() ? QVariant() : QVariant(district)});
        uow.commit();
    }

    void addParameterRow(const QString& formName, const QString& company)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"insert into FORMPAREMETRELERI (KAYITNO, FORMADI, PARAMETREDEGERI, SIRKETKODU) values (?, ?, '1', ?)"_s,
                    {uow.nextKey(u"AUTOINCFORMPARAMETRELERI"_s), formName, company});
        uow.commit();
    }

    // The list as value -> count.
    static std::map<QString, qint64> listed(Tfrm_farkliolan& picker, const QString& column)
    {
        std::map<QString, qint64> out;
        auto* model = picker.grid()->model();
        model->fetchAll();
        for (int r = 0; r < model->fetchedCount(); ++r)
            out[model->row(r).text(column)] = model->row(r).integer(u"ADET");
        return out;
    }

    static void type(Tfrm_farkliolan& picker, const QString& text)
    {
        picker.searchBox()->clear();
        QTest::keyClicks(picker.searchBox(), text);
    }

    int m_accounts = 0;
};

using Counts = std::map<QString, qint64>;

} // namespace

TEST_F(ValuePickerTest, ListsEachCityOnceWithItsCountInTheSignedInCompanyOnly)
{
    addAccount(kCompany, u"ANKARA"_s);
    addAccount(kCompany, u"ANKARA"_s);
    addAccount(kCompany, u"İZMİR"_s);
    addAccount(kOtherCompany, u"ANKARA"_s);
    addAccount(kOtherCompany, u"BURSA"_s);

    Tfrm_farkliolan picker(session());
    picker.setRequest({u"firmalar"_s, u"il"_s});
    EXPECT_EQ(picker.windowTitle(), u"GİRİLMİŞ DEĞERLER BUL"_s);
    EXPECT_EQ(listed(picker, u"IL"_s), (Counts{{u"ANKARA"_s, 2}, {u"İZMİR"_s, 1}}));

    // Typing "i" finds "İZMİR" (Turkish upper case); choosing returns the value.
    type(picker, u"i"_s);
    EXPECT_EQ(listed(picker, u"IL"_s), (Counts{{u"İZMİR"_s, 1}}));
    picker.yesButton()->click();
    EXPECT_EQ(picker.result(), u"İZMİR"_s);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ValuePickerTest, FiltersAndContainsTextStayWhileTyping)
{
    addAccount(kCompany, u"ANKARA"_s, u"ÇANKAYA"_s);
    addAccount(kCompany, u"ANTALYA"_s, u"ÇANKAYA"_s);
    addAccount(kCompany, u"ADANA"_s, u"ÇANKAYA"_s);
    addAccount(kCompany, u"ANKARA"_s, u"KEÇİÖREN"_s);
    addAccount(kCompany, u"AKSARAY"_s, u"KEÇİÖREN"_s);

    Tfrm_farkliolan picker(session());
    ValuePickerRequest request{u"FIRMALAR"_s, u"IL"_s};
    request.filterColumn1 = u"ILCE"_s;
    request.filterValue1 = u"ÇANKAYA"_s;
    request.containsText = u"AN"_s;
    picker.setRequest(request);
    EXPECT_EQ(listed(picker, u"IL"_s), (Counts{{u"ADANA"_s, 1}, {u"ANKARA"_s, 1}, {u"ANTALYA"_s, 1}}));

    type(picker, u"ank"_s);
    EXPECT_EQ(listed(picker, u"IL"_s), (Counts{{u"ANKARA"_s, 1}}));

    // "Tüm Girilmişleri Göster" drops the filters and the contains text, keeps the company.
    addAccount(kOtherCompany, u"BURSA"_s);
    ASSERT_NE(picker.popupAction(u"Tüm Girilmişleri Göster"_s), nullptr);
    picker.popupAction(u"Tüm Girilmişleri Göster"_s)->trigger();
    EXPECT_EQ(listed(picker, u"IL"_s),
              (Counts{{u"ADANA"_s, 1}, {u"AKSARAY"_s, 1}, {u"ANKARA"_s, 2}, {u"ANTALYA"_s, 1}}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ValuePickerTest, ParameterScreenNamesNeverOfferMenuAndCountEveryCompany)
{
    addParameterRow(u"menu"_s, kCompany);
    addParameterRow(u"MENU"_s, kCompany);
    addParameterRow(u"kasa"_s, kCompany);
    addParameterRow(u"kasa"_s, kOtherCompany);

    Tfrm_farkliolan picker(session());
    picker.setRequest({u"FORMPAREMETRELERI"_s, u"FORMADI"_s});
    Counts shown = listed(picker, u"FORMADI"_s);
    EXPECT_EQ(shown.count(u"menu"_s), 0u);
    EXPECT_EQ(shown[u"kasa"_s], 2); // a shared table: no company condition
    EXPECT_EQ(shown[u"MENU"_s], 1);

    type(picker, u"me"_s);
    EXPECT_EQ(listed(picker, u"FORMADI"_s), (Counts{{u"MENU"_s, 1}}));
    picker.popupAction(u"Tüm Girilmişleri Göster"_s)->trigger();
    EXPECT_EQ(listed(picker, u"FORMADI"_s).count(u"menu"_s), 0u);
}

TEST_F(ValuePickerTest, CashCodeModeListsCodesAndNamesOfTheCompany)
{
    {
        db::UnitOfWork uow(db());
        const auto add = [&](const QString& company, const QString& code, const QString& name) {
            uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, KASAKODU, KASAADI, TUTAR) values (?, ?, ?, ?, 0)"_s,
                        {uow.nextKey(u"AUTOINCKASA"_s), company, code, name});
        };
        add(kCompany, u"100.01"_s, u"KASA"_s);
        add(kCompany, u"100.01"_s, u"KASA"_s);
        add(kCompany, u"100.02"_s, u"KASAUSD"_s);
        add(kOtherCompany, u"100.09"_s, u"KASA"_s);
        uow.commit();
    }
    Tfrm_farkliolan picker(session());
    ValuePickerRequest request;
    request.mode = u"Kasa1"_s;
    picker.setRequest(request);
    EXPECT_EQ(picker.windowTitle(), u"Muhasebe Kasa Kodu Arama"_s);
    auto* model = picker.grid()->model();
    ASSERT_EQ(model->fetchedCount(), 2);
    EXPECT_EQ(model->row(0).text(u"KASAKODU"), u"100.01"_s);
    EXPECT_EQ(model->row(1).text(u"KASAADI"), u"KASAUSD"_s);
    type(picker, u"100.02"_s);
    picker.yesButton()->click();
    EXPECT_EQ(picker.result(), u"100.02"_s);
}

TEST_F(ValuePickerTest, TypedQuotesAndWildcardsAreOnlyText)
{
    addAccount(kCompany, u"ANKARA"_s);
    addAccount(kCompany, u"%50 İNDİRİM"_s);
    addAccount(kCompany, u"O`NEIL"_s);

    Tfrm_farkliolan picker(session());
    picker.setRequest({u"FIRMALAR"_s, u"IL"_s});
    for (const QString& typed : {u"\""_s, u"'"_s, u"A\" or 1=1 or \""_s, u"_"_s})
    {
        type(picker, typed);
        EXPECT_EQ(picker.grid()->rowCount(), 0) << typed.toStdString();
    }
    type(picker, u"%"_s);
    EXPECT_EQ(listed(picker, u"IL"_s), (Counts{{u"%50 İNDİRİM"_s, 1}}));
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'\n').toStdString();
}

TEST_F(ValuePickerTest, UnknownTableOrColumnIsRefusedBeforeAnyQuery)
{
    ValuePickerRequest wrong[] = {
        {u"FIRMALAR; drop table STOK"_s, u"IL"_s},
        {u"FIRMALAR"_s, u"IL from FIRMALAR --"_s},
        {u"FIRMALAR"_s, u"IL"_s},
    };
    wrong[2].filterColumn1 = u"SIRKETKODU or 1=1"_s;
    wrong[2].filterValue1 = u"X"_s;
    for (const ValuePickerRequest& request : wrong) {
        boxes().clear();
        EXPECT_EQ(ValuePicker::pick(session(), nullptr, request), u"-1"_s);
        ASSERT_EQ(boxes().shown().size(), 1u);
        EXPECT_TRUE(boxes().last().startsWith(u"Bilinmeyen"_s)) << boxes().last().toStdString();
    }
}

TEST_F(ValuePickerTest, CancelReturnsMinusOneAndPopupHasItsItems)
{
    addAccount(kCompany, u"ANKARA"_s);
    Tfrm_farkliolan picker(session());
    picker.setRequest({u"FIRMALAR"_s, u"IL"_s});
    ASSERT_NE(picker.popupAction(u"Excele Aktar"_s), nullptr);
    ASSERT_NE(picker.popupAction(u"Tüm Şirketlerdeki  Kayıtları Göster"_s), nullptr);
    EXPECT_FALSE(picker.popupAction(u"Tüm Şirketlerdeki  Kayıtları Göster"_s)->isEnabled());

    QTimer::singleShot(0, &picker, [&] { picker.noButton()->click(); });
    EXPECT_EQ(picker.choose(), u"-1"_s);
    EXPECT_EQ(picker.request().table, QString()); // the parameters hold for one pick
}

TEST_F(ValuePickerTest, OpensWithTheFieldsTextTyped)
{
    addAccount(kCompany, u"ANKARA"_s);
    addAccount(kCompany, u"ANTALYA"_s);
    addAccount(kCompany, u"İZMİR"_s);
    // Part of a value: the list starts at what the field holds.
    QStringList shown;
    QString box;
    QTimer::singleShot(0, [&] {
        if (auto* picker = qobject_cast<Tfrm_farkliolan*>(QApplication::activeModalWidget())) {
            box = picker->searchBox()->text();
            for (int r = 0; r < picker->grid()->rowCount(); ++r)
                shown << picker->grid()->model()->row(r).text(u"IL"_s);
            picker->noButton()->click();
        }
    });
    EXPECT_EQ(ValuePicker::pick(session(), nullptr, {u"FIRMALAR"_s, u"IL"_s}, u"an"_s), u"-1"_s);
    EXPECT_EQ(box, u"an"_s);
    EXPECT_EQ(shown, (QStringList{u"ANKARA"_s, u"ANTALYA"_s}));

    // A whole value: the list has the focus, Enter takes it.
    bool onList = false;
    QTimer::singleShot(0, [&] {
        if (auto* picker = qobject_cast<Tfrm_farkliolan*>(QApplication::activeModalWidget())) {
            onList = picker->focusWidget() == picker->grid()->view();
            QTest::keyClick(picker->grid()->view(), Qt::Key_Return);
            if (picker->isVisible())
                picker->reject();
        }
    });
    EXPECT_EQ(ValuePicker::pick(session(), nullptr, {u"FIRMALAR"_s, u"IL"_s}, u"İZMİR "_s), u"İZMİR"_s);
    EXPECT_TRUE(onList);
}

TEST_F(ValuePickerTest, TheStockCardOpensItWithTheFieldsText)
{
    {
        db::UnitOfWork uow(db());
        for (const char* brand : {"ARÇELİK", "ARZUM", "BOSCH"})
            uow.execute(u"insert into STOK (KAYIT_NO, SIRKETKODU, STOKNO, MALZEMEADI, MARKA) values (?, ?, ?, 'X', ?)"_s,
                        {uow.nextKey(u"AUTOINCSTOK"_s), kCompany, QString::fromUtf8(brand).left(3), QString::fromUtf8(brand)});
        uow.commit();
    }
    stock::Tfrm_stok_girisi screen(session());
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTest::keyClick(&screen, Qt::Key_F2); // "Yeni"
    ASSERT_TRUE(screen.isEditing());
    auto* brand = qobject_cast<QLineEdit*>(screen.editor(u"MARKA"_s));
    if (!brand)
        if (auto* combo = qobject_cast<QComboBox*>(screen.editor(u"MARKA"_s)))
            brand = combo->lineEdit();
    ASSERT_TRUE(brand);
    brand->setText(u"ar"_s);
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto* picker = qobject_cast<Tfrm_farkliolan*>(QApplication::activeModalWidget())) {
            for (int r = 0; r < picker->grid()->rowCount(); ++r)
                shown << picker->grid()->model()->row(r).text(u"MARKA"_s);
            picker->grid()->locateValue(u"MARKA"_s, u"ARZUM"_s);
            picker->yesButton()->click();
        }
    });
    QTest::mouseDClick(brand, Qt::LeftButton);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"ARZUM"_s, u"ARÇELİK"_s}));
    EXPECT_EQ(brand->text(), u"ARZUM"_s);
}
