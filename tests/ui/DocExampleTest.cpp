// The example of docs/screen-kit.md, compiled and run as it is written there.
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "ui/DataGrid.h"
#include "ui/ModuleScreen.h"
#include "ui/RecordForm.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace doc_example {

using namespace Qt::StringLiterals;
using namespace prg;
using namespace prg::ui;

class Tfrm_kasa : public ModuleScreen {
public:
    explicit Tfrm_kasa(Session& session, QWidget* parent = nullptr)
        : ModuleScreen(session, {u"Kasa"_s, u"kasa"_s,
                                 {u"kasa"_s, /*from ACIKLAMA*/ {}, {{1, u"TL"_s}, {2, u"Gelir"_s}, {7, u"365"_s}}},
                                 PickLists::ofScreen(u"kasa"_s),
                                 {u"fatura"_s, u"cari"_s, u"stok"_s, u"Kapat"_s}},
                       parent)
    {
        m_form = new RecordForm(u"KASA"_s, {
            Field::choice(u"Kasa Adı"_s, u"KASAADI"_s, {u"KASA"_s, u"KASAUSD"_s, u"KASAEURO"_s}),
            Field::text(u"Cari Kod"_s, u"CARIKOD"_s).readOnly(),
            Field::date(u"İşlem Tarihi"_s, u"ISLEMTARIHI"_s),
            Field::choice(u"İşlem Türü"_s, u"ISLEMTURU"_s, {u"Gelir"_s, u"Gider"_s}),
            Field::number(u"Tutar"_s, u"TUTAR"_s, u"#,###.00"_s),
            Field::combo(u"Acıklama"_s, u"ACIKLAMA"_s, PickList::CashExplanation),
            Field::check(u"Karşı Hesaba İşle"_s, u"KARSIHESAP"_s),
        }, &pickLists(), 2, this);
        body()->addWidget(m_form);

        m_list = new DataGrid(db(), this);
        m_list->setColumns({GridColumn::number(u"KAYITNO"_s, u"KNO"_s, u"0"_s),
                            GridColumn::date(u"ISLEMTARIHI"_s),
                            GridColumn::text(u"ISLEMTURU"_s, u"ISLEM TURU"_s),
                            GridColumn::number(u"TUTAR"_s).summed()});
        m_list->colourWhen(u"ISLEMTURU"_s, u"Gelir"_s, QColor(0xc8, 0xe6, 0xc9));
        m_list->colourWhen(u"ISLEMTURU"_s, u"Gider"_s, QColor(0xff, 0xcd, 0xd2));
        body()->addWidget(m_list, 1);
        connect(m_list, &DataGrid::currentRowChanged, this, [this] {
            if (!isEditing())
                if (auto row = m_list->currentRow())
                    m_form->load(*row);
        });

        addCommand(u"Yeni"_s, Qt::Key_F2).menu({u"Kasa"_s}).button().guard(Action::NewRecord)
            .when(CommandState::WhileLocked)
            .inUnitOfWork([this](db::UnitOfWork& uow) { startRow(uow); });
        addCommand(u"Kaydet"_s, Qt::Key_F5).menu({u"Kasa"_s}).button().guard(Action::Save)
            .inUnitOfWork([this](db::UnitOfWork& uow) { save(uow); });
        addCommand(u"Değiştir"_s, Qt::Key_F4).menu({u"Kasa"_s}).button().guard(Action::Change)
            .changeToggle().inUnitOfWork([this](db::UnitOfWork& uow) { change(uow); });
        addCommand(u"Excele Aktar"_s, QKeySequence(Qt::CTRL | Qt::Key_E)).menu({u"Kasa"_s})
            .run([this] { m_list->exportToSpreadsheet(); });
        addPickListEditCommands({u"Kasa"_s, u"İşlemler"_s});
        setMenuState({u"Kasa"_s, u"İşlemler"_s}, CommandState::WhileLocked);

        showList();
        lockScreen();
    }

private:
    void showList()
    {
        m_list->setQuery(u"select * from KASA where SIRKETKODU = ?"_s,
                         {sqlQuote(context().companyCode)}, u"KAYITNO desc"_s);
    }

    void startRow(db::UnitOfWork& uow)
    {
        RowValues row = NewRowStamp::startRow(uow, u"KASA"_s, context(), {u"TUTAR"_s, u"GELIR"_s, u"GIDER"_s});
        row.set(u"ISLEMTURU"_s, parameters().value(2));
        row.set(u"ISLEMTARIHI"_s, today());
        m_form->load(row);
        m_new = true;
        unlockScreen();
    }

    void save(db::UnitOfWork& uow)
    {
        if (!isEditing())
            throw Refusal(u" UYARI  KASA KİLİTLİ .... Kasada Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın "_s);
        if (m_form->values().number(u"TUTAR"_s) == 0)
            throw Refusal(u"Tutar Boş Olamaz"_s);
        RowValues row = m_new ? m_form->record() : m_form->changedValues();
        NewRowStamp::touch(row, u"KASA"_s, context());
        if (m_new)
            insertRow(uow, u"KASA"_s, row);
        else
            updateRow(uow, u"KASA"_s, row);
        // ... post the derived rows in the same unit of work ...
        uow.commit();      // before the list reads again
        m_new = false;
        lockScreen();
        showList();
    }

    void change(db::UnitOfWork& uow)
    {
        ChangeCheck check;
        check.writtenHere = m_form->text(u"EVRAKTURU"_s).isEmpty() || m_form->text(u"EVRAKTURU"_s) == u"KASA"_s;
        check.notWrittenHereMessage = u"Bu Ekranda Yanlızca Giriş Yeri Burası Olan Kayıtlarda ..."_s;
        check.recordDate = m_form->value(u"ISLEMTARIHI"_s).toDate();
        check.allowedDays = parameters().integer(7, 365);
        check.changeAllowed = flags().allows(Action::Change);
        check.isNewUnsaved = m_new;
        check.require();
        if (!isEditing())
            unlockScreen();
        else
            save(uow);
    }

    RecordForm* m_form;
    DataGrid* m_list;
    bool m_new = false;
};

} // namespace doc_example

using namespace prg::test;
using namespace Qt::StringLiterals;

TEST_F(ScreenTest, TheDocumentedExampleScreenWorks)
{
    doc_example::Tfrm_kasa screen(session());
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    EXPECT_EQ(screen.windowTitle(), u"Kasa              P R G             ŞİRKET : SISTEM"_s);
    QTest::keyClick(&screen, Qt::Key_F2);
    ASSERT_TRUE(screen.isEditing());
    screen.findChild<QLineEdit*>(u"TUTAR"_s)->setText(u"100"_s);
    QTest::keyClick(&screen, Qt::Key_F5);
    EXPECT_TRUE(boxes().empty()) << boxes().texts().join(u'|').toStdString();
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(count(u"KASA"_s, u"TUTAR = 100 and ISLEMTURU = 'Gelir' and SIRKETKODU = 'SISTEM'"_s), 1);
    QTest::keyClick(&screen, Qt::Key_F4);
    EXPECT_TRUE(screen.isEditing());
    screen.findChild<QLineEdit*>(u"TUTAR"_s)->setText(u"150"_s);
    screen.close();
    EXPECT_EQ(count(u"KASA"_s, u"TUTAR = 150"_s), 1) << boxes().texts().join(u'|').toStdString();
}
