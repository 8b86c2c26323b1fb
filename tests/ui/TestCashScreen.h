#pragma once

// A module screen composed from the kit the way the program's screens are: a form on KASA, a
// grid of the company's rows, commands with captions, keys and flags, view controls, the quick
// menu and the screen's pick lists. It lives in the tests; the program's own cash screen is
// built by its module.
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "ui/DataGrid.h"
#include "ui/ModuleScreen.h"
#include "ui/RecordForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace prg::test {

using namespace Qt::StringLiterals;

class TestCashScreen : public ui::ModuleScreen {
public:
    explicit TestCashScreen(Session& session, QWidget* parent = nullptr)
        : ModuleScreen(session, info(), parent)
    {
        using ui::Field;
        form = new ui::RecordForm(u"KASA"_s,
                                  {Field::text(u"Kayıt No"_s, u"KAYITNO"_s).readOnly(),
                                   Field::text(u"Kasa Kodu"_s, u"KASAKODU"_s),
                                   Field::choice(u"Kasa Adı"_s, u"KASAADI"_s, {u"KASA"_s, u"KASAUSD"_s, u"KASAEURO"_s}),
                                   Field::text(u"Cari Kod"_s, u"CARIKOD"_s).readOnly(),
                                   Field::date(u"İşlem Tarihi"_s, u"ISLEMTARIHI"_s),
                                   Field::choice(u"İşlem Türü"_s, u"ISLEMTURU"_s, {u"Gelir"_s, u"Gider"_s}),
                                   Field::number(u"Tutar"_s, u"TUTAR"_s, u"#,###.00"_s),
                                   Field::number(u"Doviz Kuru"_s, u"DOVIZKURU"_s, u"#,###.0000"_s).emptyAsNull(),
                                   Field::combo(u"Acıklama"_s, u"ACIKLAMA"_s, PickList::CashExplanation),
                                   Field::combo(u"Özel Kod"_s, u"OZELKOD1"_s, PickList::CashSpecialCode),
                                   Field::check(u"Karşı Hesaba İşle"_s, u"KARSIHESAP"_s),
                                   Field::memo(u"Not"_s, u"EVRAKTURU"_s)},
                                  &pickLists(), 2, this);
        body()->addWidget(form);

        grid = new ui::DataGrid(db(), this);
        grid->setColumns({ui::GridColumn::number(u"KAYITNO"_s, u"KNO"_s, u"0"_s),
                          ui::GridColumn::date(u"ISLEMTARIHI"_s, u"ISLEMTARIHI"_s),
                          ui::GridColumn::text(u"ISLEMTURU"_s, u"ISLEM TURU"_s),
                          ui::GridColumn::text(u"CARIUNVAN"_s, u"CARI UNVAN"_s),
                          ui::GridColumn::number(u"TUTAR"_s, u"TUTAR"_s).summed(),
                          ui::GridColumn::text(u"ACIKLAMA"_s, u"ACIKLAMA"_s)});
        grid->colourWhen(u"ISLEMTURU"_s, u"Gelir"_s, QColor(Qt::green));
        grid->colourWhen(u"ISLEMTURU"_s, u"Gider"_s, QColor(Qt::red));
        body()->addWidget(grid, 1);

        presets = new QComboBox(this);
        presets->addItems({u"KASAYA CARIDEN PARA GİRİŞİ"_s, u"PARA BOZMA"_s});
        addToCommandRow(presets, u"KASA İŞLEM TÜRÜ "_s);

        addCommand(u"Yeni"_s, Qt::Key_F2).menu({u"Kasa"_s}).button().guard(Action::NewRecord).when(ui::CommandState::WhileLocked)
            .inUnitOfWork([this](db::UnitOfWork& uow) {
                RowValues row = NewRowStamp::startRow(uow, u"KASA"_s, context(), {u"TUTAR"_s, u"GELIR"_s, u"GIDER"_s});
                row.set(u"ISLEMTURU"_s, parameters().value(2));
                row.set(u"ISLEMTARIHI"_s, prg::today());
                form->load(row);
                newRow = true;
                unlockScreen();
            });
        addCommand(u"Kaydet"_s, Qt::Key_F5).menu({u"Kasa"_s}).button().guard(Action::Save)
            .inUnitOfWork([this](db::UnitOfWork& uow) { save(uow); });
        addCommand(u"Değiştir"_s, Qt::Key_F4).menu({u"Kasa"_s}).button().guard(Action::Change).changeToggle()
            .inUnitOfWork([this](db::UnitOfWork& uow) {
                if (!isEditing()) {
                    const std::optional<db::Row> row = grid->currentRow();
                    ChangeCheck check;
                    check.recordDate = row ? row->date(u"ISLEMTARIHI") : QDate();
                    check.allowedDays = parameters().integer(7, 365);
                    check.changeAllowed = flags().allows(Action::Change);
                    check.require();
                    unlockScreen();
                    return;
                }
                ChangeCheck check;
                check.isNewUnsaved = newRow;
                check.require();
                save(uow);
            });
        addCommand(u"Sil"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete)).menu({u"Kasa"_s, u"İşlemler"_s}).guard(Action::Delete)
            .when(ui::CommandState::WhileLocked).run([this] { deleted = true; });
        addCommand(u"Kasa Raporları"_s).menu({u"Raporlar"_s}).silentGuard({Action::Special1, Action::Special2}).run([this] {
            reported = true;
        });
        addCommand(u"Excele Aktar"_s, QKeySequence(Qt::CTRL | Qt::Key_E)).menu({u"Kasa"_s}).run([this] { grid->exportToSpreadsheet(); });
        addPickListEditCommands({u"Kasa"_s, u"İşlemler"_s});
        setMenuState({u"Kasa"_s, u"İşlemler"_s}, ui::CommandState::WhileLocked);

        auto* plain = new QPushButton(u"Düğme"_s, this);
        plain->setObjectName(u"plainButton"_s);
        connect(plain, &QPushButton::clicked, this, [this] { ++plainClicks; });
        body()->addWidget(plain);

        showList();
        lockScreen();
    }

    void showList()
    {
        grid->setQuery(u"select * from KASA where SIRKETKODU = ?"_s, {sqlQuote(context().companyCode)}, u"KAYITNO desc"_s);
    }

    void save(db::UnitOfWork& uow)
    {
        if (form->values().number(u"TUTAR"_s) == 0)
            throw Refusal(u"Tutar Boş Olamaz"_s);
        RowValues row = newRow ? form->record() : form->changedValues();
        NewRowStamp::touch(row, u"KASA"_s, context());
        if (newRow)
            insertRow(uow, u"KASA"_s, row);
        else
            updateRow(uow, u"KASA"_s, row);
        newRow = false;
        lockScreen();
        uow.commit();
        showList();
    }

    static ui::ScreenInfo info()
    {
        ui::ScreenInfo i;
        i.title = u"Kasa"_s;
        i.module = u"kasa"_s;
        i.parameters = {u"kasa"_s, {}, {{2, u"Gelir"_s}, {7, u"365"_s}}};
        i.pickLists = PickLists::ofScreen(u"kasa"_s);
        i.quickMenu = {u"fatura"_s, u"cari"_s, u"Kapat"_s};
        return i;
    }

    ui::RecordForm* form = nullptr;
    ui::DataGrid* grid = nullptr;
    QComboBox* presets = nullptr;
    bool newRow = false;
    bool deleted = false;
    bool reported = false;
    int plainClicks = 0;
};

} // namespace prg::test
