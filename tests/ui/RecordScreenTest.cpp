// The record screen example of docs/screen-kit.md, compiled as it is written there, and the
// record lifecycle of the kind driven through it offscreen: keys, the scripted message boxes
// and the database.
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "support/ScriptedMessages.h"
#include "ui/DataGrid.h"
#include "ui/RecordForm.h"
#include "ui/RecordScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace doc_record_example {

using namespace Qt::StringLiterals;
using namespace prg;
using namespace prg::ui;

class Tfrm_kasa : public RecordScreen {
public:
    explicit Tfrm_kasa(Session& session, QWidget* parent = nullptr)
        : RecordScreen(session,
                       {u"Kasa"_s, u"kasa"_s, {u"kasa"_s, {}, {{2, u"Gelir"_s}, {7, u"365"_s}}},
                        PickLists::ofScreen(u"kasa"_s), {u"fatura"_s, u"cari"_s, u"Kapat"_s}},
                       {.table = u"KASA"_s,
                        .lockedSaveText = u" UYARI  KASA KİLİTLİ .... Kasada Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın "_s,
                        .firstField = u"TUTAR"_s,
                        .deleteQuestion = u"Bu Kaydı Silmek İstiyormusunuz ? "_s,
                        .listFromEnd = true},
                       parent)
    {
        auto* tabs = new QTabWidget(this);
        tabs->addTab(addForm(new RecordForm(u"KASA"_s, {
            Field::text(u"Kayıt No"_s, u"KAYITNO"_s).readOnly(),
            Field::date(u"İşlem Tarihi"_s, u"ISLEMTARIHI"_s),
            Field::choice(u"İşlem Türü"_s, u"ISLEMTURU"_s, {u"Gelir"_s, u"Gider"_s}),
            Field::number(u"Tutar"_s, u"TUTAR"_s),
            Field::combo(u"Acıklama"_s, u"ACIKLAMA"_s, PickList::CashExplanation),
        }, &pickLists(), 2, tabs)), u"Kasa"_s);
        tabs->addTab(addForm(new RecordForm(u"KASA"_s, {
            Field::text(u"Evrak No"_s, u"EVRAKNO"_s),
            Field::combo(u"Özel Kod"_s, u"OZELKOD1"_s, PickList::CashSpecialCode),
        }, &pickLists(), 2, tabs)), u"Ek Bilgiler"_s);
        body()->addWidget(tabs);

        list()->setColumns({GridColumn::number(u"KAYITNO"_s, u"KNO"_s, u"0"_s),
                            GridColumn::date(u"ISLEMTARIHI"_s),
                            GridColumn::text(u"ISLEMTURU"_s, u"ISLEM TURU"_s),
                            GridColumn::number(u"TUTAR"_s).summed()});
        body()->addWidget(list(), 1);

        addRecordCommands({.menu = {u"Kasa"_s}});
        addCloseCommand({u"Kapat"_s, QKeySequence(Qt::CTRL | Qt::Key_K), true, {}}, {u"Kasa"_s});
        addPickListEditCommands({u"Kasa"_s, u"İşlemler"_s});
        setMenuState({u"Kasa"_s, u"İşlemler"_s}, CommandState::WhileLocked);

        showList();
    }

protected:
    ListQuery listQuery() const override
    {
        return {u"select * from KASA where SIRKETKODU = ?"_s, {sqlQuote(context().companyCode)}, u"KAYITNO"_s};
    }

    RowValues newRowValues(db::UnitOfWork& uow) override
    {
        RowValues row = NewRowStamp::startRow(uow, u"KASA"_s, context(), {u"TUTAR"_s, u"GELIR"_s, u"GIDER"_s});
        row.set(u"ISLEMTURU"_s, parameters().value(2));
        row.set(u"ISLEMTARIHI"_s, today());
        return row;
    }

    void checkChange(ChangeCheck& check) override
    {
        check.recordDate = fieldValue(u"ISLEMTARIHI"_s).toDate();
        check.allowedDays = parameters().integer(7, 365);
    }

    void checkSave(const RowToSave& row) override
    {
        if (row.record.number(u"TUTAR"_s) == 0)
            throw record::MissingField(u"TUTAR"_s, u"Tutar Boş Olamaz"_s);
    }
};

} // namespace doc_record_example

using namespace prg;
using namespace prg::test;
using namespace Qt::StringLiterals;

namespace {

const QString kLocked = u" UYARI  KASA KİLİTLİ .... Kasada Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın "_s;

class RecordKind : public ScreenTest {
protected:
    using Screen = doc_record_example::Tfrm_kasa;

    std::unique_ptr<Screen> open()
    {
        auto screen = std::make_unique<Screen>(session());
        screen->show();
        QApplication::setActiveWindow(screen.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        return screen;
    }

    qint64 addRow(double amount)
    {
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(u"AUTOINCKASA"_s);
        uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, ISLEMTURU, TUTAR, ISLEMTARIHI) values (?, ?, 'Gelir', ?, ?)"_s,
                    {key, kCompany, amount, QDate::currentDate().startOfDay()});
        uow.commit();
        return key;
    }

    void onlyWithout(const QString& flag)
    {
        db::UnitOfWork uow(db());
        uow.execute(u"update KULLANICILAR set KAYIT = 'E', YENIKAYIT = 'E', DEGISTIRME = 'E', SILME = 'E' where MODULADI = 'kasa'"_s);
        if (!flag.isEmpty())
            uow.execute(u"update KULLANICILAR set %1 = 'H' where MODULADI = 'kasa'"_s.arg(flag));
        uow.commit();
    }

    static void type(Screen& s, const QString& column, const QString& text)
    {
        auto* e = qobject_cast<QLineEdit*>(s.editor(column));
        ASSERT_TRUE(e) << column.toStdString();
        e->setText(text);
    }

    double amountOf(qint64 key) { return scalar(u"select TUTAR from KASA where KAYITNO = ?"_s, {key}).toDouble(); }
};

} // namespace

TEST_F(RecordKind, ARowIsEnteredChangedOnClosingAndDeleted)
{
    auto screen = open();
    Screen& s = *screen;
    QTest::keyClick(&s, Qt::Key_F5);
    EXPECT_EQ(boxes().texts(), QStringList{kLocked});

    QTest::keyClick(&s, Qt::Key_F2);
    ASSERT_TRUE(s.isEditing());
    ASSERT_TRUE(s.isNewRow());
    EXPECT_TRUE(s.editor(u"TUTAR"_s)->hasFocus());
    EXPECT_EQ(s.fieldText(u"ISLEMTURU"_s), u"Gelir"_s);
    type(s, u"TUTAR"_s, u"100"_s);
    QTest::keyClick(&s, Qt::Key_F4);
    EXPECT_EQ(boxes().last(), texts::kSaveFirst);
    boxes().clear();
    QTest::keyClick(&s, Qt::Key_F5);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
    EXPECT_FALSE(s.isEditing());
    const qint64 key = s.shownKey();
    ASSERT_GT(key, 0);
    EXPECT_EQ(amountOf(key), 100);
    EXPECT_EQ(s.list()->currentRow()->integer(u"KAYITNO"), key);

    // The first F4 unlocks; closing the editing screen saves through the second.
    QTest::keyClick(&s, Qt::Key_F4);
    ASSERT_TRUE(s.isEditing());
    type(s, u"TUTAR"_s, u"150"_s);
    s.close();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(amountOf(key), 150);

    auto again = open();
    ASSERT_EQ(again->shownKey(), key);
    boxes().answerNo();
    QTest::keyClick(again.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(u"KASA"_s), 1);
    boxes().answerYes();
    QTest::keyClick(again.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(u"KASA"_s), 0);
    EXPECT_FALSE(again->shownRow());
    EXPECT_EQ(boxes().texts(), (QStringList{u"Bu Kaydı Silmek İstiyormusunuz ? "_s, u"Bu Kaydı Silmek İstiyormusunuz ? "_s}));
}

TEST_F(RecordKind, EveryWayIntoAWriteChecksItsRight)
{
    const qint64 key = addRow(10);
    enum class Way { NewRow, SaveNew, SecondChange, Close, FirstChange, Delete };
    struct Case {
        QString missing;
        Way way;
    };
    for (const Case& c : {Case{u"YENIKAYIT"_s, Way::NewRow}, Case{u"KAYIT"_s, Way::SaveNew}, Case{u"KAYIT"_s, Way::SecondChange},
                          Case{u"KAYIT"_s, Way::Close}, Case{u"DEGISTIRME"_s, Way::FirstChange}, Case{u"SILME"_s, Way::Delete}}) {
        SCOPED_TRACE(c.missing.toStdString() + " " + std::to_string(static_cast<int>(c.way)));
        onlyWithout(u""_s);
        if (c.way == Way::SaveNew) // F2 needs its own right; the save of the new row needs KAYIT
            onlyWithout(c.missing);
        auto screen = open();
        Screen& s = *screen;
        if (c.way == Way::SaveNew) {
            QTest::keyClick(&s, Qt::Key_F2);
            type(s, u"TUTAR"_s, u"5"_s);
        } else if (c.way == Way::SecondChange || c.way == Way::Close) {
            QTest::keyClick(&s, Qt::Key_F4);
            type(s, u"TUTAR"_s, u"99"_s);
        }
        // The right is taken away while the screen is open only for the ways that start
        // from an unlocked screen; the flags are read when a screen opens.
        if (c.way != Way::SaveNew) {
            onlyWithout(c.missing);
            screen->setFlags(ActionFlags::load(db(), session().context(), u"kasa"_s));
        }
        boxes().clear();
        switch (c.way) {
        case Way::NewRow:
            QTest::keyClick(&s, Qt::Key_F2);
            EXPECT_FALSE(s.isEditing());
            break;
        case Way::SaveNew:
            QTest::keyClick(&s, Qt::Key_F5);
            EXPECT_TRUE(s.isEditing());
            break;
        case Way::SecondChange:
            QTest::keyClick(&s, Qt::Key_F4);
            EXPECT_TRUE(s.isEditing());
            break;
        case Way::Close:
            QTest::keyClick(&s, Qt::Key_K, Qt::ControlModifier);
            EXPECT_TRUE(s.isVisible());
            break;
        case Way::FirstChange:
            QTest::keyClick(&s, Qt::Key_F4);
            EXPECT_FALSE(s.isEditing());
            break;
        case Way::Delete:
            QTest::keyClick(&s, Qt::Key_Delete, Qt::ControlModifier); // refused before the question
            break;
        }
        EXPECT_EQ(boxes().texts(), QStringList{texts::kNotAuthorised});
        EXPECT_EQ(count(u"KASA"_s), 1);
        EXPECT_EQ(amountOf(key), 10);
        QTest::keyClick(&s, Qt::Key_F3); // "İptal" lets an editing screen close
        s.close();
        EXPECT_FALSE(s.isVisible());
    }
}

TEST_F(RecordKind, AMissingFieldTakesTheFocusOnItsOwnTab)
{
    auto screen = open();
    Screen& s = *screen;
    QTest::keyClick(&s, Qt::Key_F2);
    auto* tabs = s.findChild<QTabWidget*>();
    tabs->setCurrentIndex(1);
    s.editor(u"EVRAKNO"_s)->setFocus();
    QTest::keyClick(&s, Qt::Key_F5);
    EXPECT_EQ(boxes().texts(), QStringList{u"Tutar Boş Olamaz"_s});
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(s.editor(u"TUTAR"_s)->hasFocus());
    EXPECT_EQ(count(u"KASA"_s), 0);
}

TEST_F(RecordKind, AListOfManyRowsShowsItsLastRowAndTheSavedRowWithoutReadingTheRest)
{
    {
        db::UnitOfWork uow(db());
        for (int i = 1; i <= 450; ++i)
            uow.execute(u"insert into KASA (KAYITNO, SIRKETKODU, ISLEMTURU, TUTAR) values (?, ?, 'Gelir', ?)"_s,
                        {uow.nextKey(u"AUTOINCKASA"_s), kCompany, i});
        uow.commit();
    }
    auto screen = open();
    Screen& s = *screen;
    ui::QueryModel* m = s.list()->model();
    EXPECT_EQ(m->rowCount(), m->pageSize());
    EXPECT_EQ(s.fieldValue(u"TUTAR"_s).toDouble(), 450);
    s.first();
    EXPECT_EQ(s.fieldValue(u"TUTAR"_s).toDouble(), 1);
    EXPECT_EQ(m->rowCount(), m->pageSize());

    QTest::keyClick(&s, Qt::Key_F2);
    type(s, u"TUTAR"_s, u"7777"_s);
    QTest::keyClick(&s, Qt::Key_F5);
    EXPECT_EQ(s.fieldValue(u"TUTAR"_s).toDouble(), 7777);
    EXPECT_EQ(s.list()->currentRow()->number(u"TUTAR"), 7777);
    EXPECT_LT(m->rowCount(), 450) << "the list was not read whole to find the saved row";
    s.last();
    EXPECT_EQ(s.fieldValue(u"TUTAR"_s).toDouble(), 7777);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
}
