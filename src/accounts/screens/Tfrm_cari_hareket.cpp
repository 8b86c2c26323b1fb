#include "accounts/screens/Tfrm_cari_hareket.h"

#include "accounts/AccountCrossCheck.h"
#include "accounts/screens/Open.h"
#include "accounts/screens/OtherScreens.h"
#include "admin/screens/Open.h"
#include "ui/ModuleLauncher.h"
#include "accounts/screens/Tfrm_cari_detay.h"
#include "accounts/screens/Tfrm_carihareket_ara.h"
#include "accounts/screens/Tfrm_firmaadi_ara.h"
#include "foundation/Numbers.h"
#include "foundation/RecordNumbering.h"
#include "foundation/Refusal.h"
#include "foundation/SqlValue.h"
#include "reporting/ChosenTemplate.h"
#include "shell/screens/Tfrm_farkliolan.h"
#include "accounts/screens/DoubleClick.h"
#include "reporting/screens/ReportTemplateLoad.h"
#include "reporting/screens/Tfrm_freeMainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace prg::accounts {

namespace {

ui::RecordInfo movementRecord()
{
    ui::RecordInfo r;
    r.table = QStringLiteral("CARI_HAREKET");
    r.firstField = QStringLiteral("EVRAKNO");
    r.deleteQuestion = movementtexts::kDeleteQuestion;
    return r;
}

ui::ScreenInfo movementScreenInfo()
{
    ui::ScreenInfo i;
    i.title = QStringLiteral("Cari Hareket");
    i.module = QStringLiteral("cari hareket");
    i.parameters = movementParameterLayout();
    return i;
}

QLabel* panelValue(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

const QString kMask = QStringLiteral("#,###.00");

} // namespace

Tfrm_cari_hareket::Tfrm_cari_hareket(Session& session, const QString& accountCode, const QString& accountTitle, QWidget* parent)
    : RecordScreen(session, movementScreenInfo(), movementRecord(), parent)
    , m_accountCode(accountCode)
    , m_accountTitle(accountTitle)
{
    setObjectName(QStringLiteral("Tfrm_cari_hareket"));
    setCaptionSuffix(QStringLiteral("         ") + QStringLiteral("Carı Ünvan :") + m_accountTitle);
    const QString code1 = parameters().value(1).isEmpty() ? QStringLiteral("Özel kod 1") : parameters().value(1);
    const QString code2 = parameters().value(2).isEmpty() ? QStringLiteral("Özel kod 2") : parameters().value(2);

    using ui::Field;
    m_form = new ui::RecordForm(QStringLiteral("CARI_HAREKET"),
                                {Field::text(QStringLiteral("Kayıt No"), QStringLiteral("KAYITNO")).readOnly(),
                                 Field::text(QStringLiteral("Carı Kodu"), QStringLiteral("CARIKOD")).readOnly(),
                                 Field::text(QStringLiteral("Carı Ünvan"), QStringLiteral("CARIUNVAN")).readOnly(),
                                 Field::text(QStringLiteral("Evrak No"), QStringLiteral("EVRAKNO")),
                                 Field::date(QStringLiteral("İşlem Tarihi"), QStringLiteral("ISLEMTARIHI")),
                                 Field::date(QStringLiteral("Vade Tarihi"), QStringLiteral("VADETARIHI")),
                                 Field::choice(QStringLiteral("İşlem Türü"), QStringLiteral("ISLEMTURU"), manualMovementTypes()),
                                 Field::choice(QStringLiteral("Döviz Türü"), QStringLiteral("PARABIRIMI"),
                                               {QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")}),
                                 Field::number(QStringLiteral("Borc"), QStringLiteral("BORC")),
                                 Field::number(QStringLiteral("Alacak"), QStringLiteral("ALACAK")),
                                 Field::text(code1, QStringLiteral("OZELKOD1")),
                                 Field::text(code2, QStringLiteral("OZELKOD2")),
                                 Field::text(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA")),
                                 Field::text(QStringLiteral("Ek Acıklama"), QStringLiteral("EKACIKLAMA"))},
                                nullptr, 3, this);
    addForm(m_form);
    auto* top = new QHBoxLayout();
    top->addWidget(m_form, 1);
    auto* picker = new QPushButton(QStringLiteral("..."), this);
    picker->setObjectName(QStringLiteral("accountPicker"));
    picker->setToolTip(QStringLiteral("Cari Arama"));
    picker->setAutoDefault(false);
    markViewControl(picker);
    connect(picker, &QPushButton::clicked, this, [this] { pickAccountForRow(); });
    top->addWidget(picker, 0, Qt::AlignTop);
    body()->addLayout(top);

    // The balance panel.
    auto* panel = new QGroupBox(this);
    auto* pl = new QHBoxLayout(panel);
    m_debit = panelValue(panel, "panelDebit");
    m_credit = panelValue(panel, "panelCredit");
    m_balance = panelValue(panel, "panelBalance");
    m_side = new QLabel(QStringLiteral("Sıfır"), panel);
    m_side->setObjectName(QStringLiteral("panelSide"));
    m_currency = new QLabel(QStringLiteral("TL"), panel);
    m_currency->setObjectName(QStringLiteral("panelCurrency"));
    pl->addWidget(new QLabel(QStringLiteral("Toplam Borc"), panel));
    pl->addWidget(m_debit);
    pl->addWidget(new QLabel(QStringLiteral("Toplam Alacak"), panel));
    pl->addWidget(m_credit);
    pl->addWidget(new QLabel(QStringLiteral("Bakiye"), panel));
    pl->addWidget(m_balance);
    pl->addWidget(m_side);
    pl->addWidget(m_currency);
    m_dueOnly = new QCheckBox(QStringLiteral("Vadesi Gelmemişleri "), panel);
    m_dueOnly->setObjectName(QStringLiteral("dueOnly"));
    markViewControl(m_dueOnly);
    pl->addWidget(m_dueOnly);
    auto* compute = new QPushButton(QStringLiteral("Hesapla"), panel);
    compute->setAutoDefault(false);
    markViewControl(compute);
    connect(compute, &QPushButton::clicked, this, [this] { runCommand([this](db::UnitOfWork& uow) { refreshPanel(uow); }); });
    pl->addWidget(compute);
    auto* storeRunning = new QPushButton(QStringLiteral("Bakiye Güncelle"), panel);
    storeRunning->setObjectName(QStringLiteral("storeRunning"));
    storeRunning->setAutoDefault(false);
    markViewControl(storeRunning);
    connect(storeRunning, &QPushButton::clicked, this, [this] {
        if (!flags().allows(Action::Save)) {
            messages().warn(texts::kNotAuthorised);
            return;
        }
        runCommand([this](db::UnitOfWork& uow) {
            if (m_accountCode.isEmpty())
                throw Refusal::silent();
            storeRunningBalances(uow, listFilter());
            refreshPanel(uow);
            uow.commit();
            relist();
        });
    });
    pl->addWidget(storeRunning);
    pl->addStretch(1);
    body()->addWidget(panel);

    // Order and date range.
    auto* orderRow = new QHBoxLayout();
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("orderColumn"));
    m_order->addItems(movementOrderColumns());
    m_from = new QLineEdit(this);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to = new QLineEdit(this);
    m_to->setObjectName(QStringLiteral("toDate"));
    for (QLineEdit* e : {m_from, m_to}) {
        e->setPlaceholderText(QStringLiteral("  .  .    "));
        e->setMaximumWidth(100);
        markViewControl(e);
    }
    markViewControl(m_order);
    auto* sortButton = new QPushButton(QStringLiteral("Carı Hareketleri  Sırala"), this);
    sortButton->setObjectName(QStringLiteral("sortButton"));
    sortButton->setAutoDefault(false);
    markViewControl(sortButton);
    connect(sortButton, &QPushButton::clicked, this, [this] { runGuarded([this] { relist(); }); });
    orderRow->addWidget(new QLabel(QStringLiteral("Sıralama"), this));
    orderRow->addWidget(m_order);
    orderRow->addWidget(new QLabel(QStringLiteral("İşlem Tarihi"), this));
    orderRow->addWidget(m_from);
    orderRow->addWidget(m_to);
    orderRow->addWidget(sortButton);
    auto* voucherButton = new QPushButton(QStringLiteral("Dekont Yazdır"), this);
    voucherButton->setObjectName(QStringLiteral("voucherButton"));
    voucherButton->setAutoDefault(false);
    markViewControl(voucherButton);
    connect(voucherButton, &QPushButton::clicked, this, [this] {
        if (QAction* a = action(QStringLiteral("Dekont Bas")))
            a->trigger();
    });
    orderRow->addWidget(voucherButton);
    orderRow->addStretch(1);
    body()->addLayout(orderRow);

    // The transfer panel, over the list while a transfer is entered.
    m_transferPanel = new QGroupBox(QStringLiteral("Virman"), this);
    m_transferPanel->setObjectName(QStringLiteral("transferPanel"));
    auto* tl = new QHBoxLayout(m_transferPanel);
    m_transferForm = new ui::RecordForm(QStringLiteral("CARI_HAREKET"),
                                        {Field::text(QStringLiteral("Virman Yapılacak Cari Kod"), QStringLiteral("CARIKOD")).readOnly(),
                                         Field::text(QStringLiteral("Carı Ünvan"), QStringLiteral("CARIUNVAN")).readOnly(),
                                         Field::text(QStringLiteral("Evrak No"), QStringLiteral("EVRAKNO")),
                                         Field::date(QStringLiteral("İşlem Tarihi"), QStringLiteral("ISLEMTARIHI")),
                                         Field::date(QStringLiteral("Vade Tarihi"), QStringLiteral("VADETARIHI")),
                                         Field::choice(QStringLiteral("Para Birimi"), QStringLiteral("PARABIRIMI"),
                                                       {QStringLiteral("TL"), QStringLiteral("YTL"), QStringLiteral("USD"), QStringLiteral("EURO")}),
                                         Field::text(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA")),
                                         Field::number(QStringLiteral("Borc"), QStringLiteral("BORC")),
                                         Field::number(QStringLiteral("Alacak"), QStringLiteral("ALACAK"))},
                                        nullptr, 3, m_transferPanel);
    tl->addWidget(m_transferForm, 1);
    auto* tButtons = new QVBoxLayout();
    auto* target = new QPushButton(QStringLiteral("..."), m_transferPanel);
    target->setObjectName(QStringLiteral("transferTarget"));
    target->setToolTip(movementtexts::kTransferSearchCaption);
    auto* go = new QPushButton(QStringLiteral("Virman Yap"), m_transferPanel);
    go->setObjectName(QStringLiteral("transferGo"));
    auto* stop = new QPushButton(QStringLiteral("Vazgeç"), m_transferPanel);
    stop->setObjectName(QStringLiteral("transferCancel"));
    for (QPushButton* b : {target, go, stop}) {
        b->setAutoDefault(false);
        markViewControl(b);
        tButtons->addWidget(b);
    }
    tl->addLayout(tButtons);
    // The panel keeps its own fields writable; the screen's lock does not reach them.
    for (QWidget* w : m_transferForm->findChildren<QWidget*>())
        markViewControl(w);
    m_transferPanel->hide();
    body()->addWidget(m_transferPanel);
    connect(target, &QPushButton::clicked, this, [this] {
        if (std::optional<AccountChoice> a = pickAccount(this->session(), this, movementtexts::kTransferSearchCaption))
            chooseTransferTarget(a->code);
    });
    connect(go, &QPushButton::clicked, this, [this] {
        if (!flags().allowsAll({Action::NewRecord, Action::Save})) {
            messages().warn(texts::kNotAuthorised);
            return;
        }
        runCommand([this](db::UnitOfWork& uow) { doTransfer(uow); });
    });
    connect(stop, &QPushButton::clicked, this, [this] { m_transferPanel->hide(); });

    list()->setColumns(movementGridColumns(code1, code2));
    list()->view()->setToolTip(QStringLiteral("Cari Hareketin Detayını Görmek için Sectiğiniz Kayda çift Tıklayınız"));
    body()->addWidget(list(), 1);
    connect(list(), &ui::DataGrid::rowActivated, this, [this](int row) { openSourceOf(row); });

    // The values already entered in the description and the special codes, while editing.
    for (const char* name : {"ACIKLAMA", "OZELKOD1", "OZELKOD2"}) {
        const QString column = QString::fromLatin1(name);
        onDoubleClick(m_form->editor(column), [this, column] {
            if (!isEditing())
                return;
            shell::ValuePickerRequest request;
            request.table = QStringLiteral("CARI_HAREKET");
            request.column = column;
            const QString value = shell::ValuePicker::pick(this->session(), this, request, m_form->text(column));
            if (value != QLatin1String("-1") && isEditing())
                m_form->setValue(column, value);
        });
    }
    // Special-code arithmetic when the user leaves either code.
    for (const char* column : {"OZELKOD1", "OZELKOD2"})
        if (auto* edit = qobject_cast<QLineEdit*>(m_form->editor(QString::fromLatin1(column))))
            connect(edit, &QLineEdit::editingFinished, this, [this] { specialCodeLeft(); });

    const QStringList mainMenu{QStringLiteral("Cari Hareket")};
    ui::RecordCommands lifecycle;
    lifecycle.menu = mainMenu;
    lifecycle.change.caption = QStringLiteral("Değistir");
    addRecordCommands(lifecycle);
    addCloseCommand({QStringLiteral("Kapat"), QKeySequence(Qt::CTRL | Qt::Key_K), false, {}}, mainMenu);

    addCommand(QStringLiteral("Cari Hareket Arama"), QKeySequence(Qt::CTRL | Qt::Key_F)).menu({QStringLiteral("Arama")})
        .when(ui::CommandState::WhileLocked).run([this] {
            Tfrm_carihareket_ara search(this->session(), this);
            const QString key = search.choose();
            if (key == QLatin1String("-1"))
                return;
            const std::optional<db::Row> row = search.chosenRow();
            if (row && row->text(u"CARIKOD") != m_accountCode)
                showAccount(row->text(u"CARIKOD"), row->text(u"CARIUNVAN"));
            showRow(key.toLongLong());
        });

    const QStringList printMenu{QStringLiteral("Yazdır")};
    addCommand(QStringLiteral("Rapor (Ekstre)"), QKeySequence(Qt::CTRL | Qt::Key_P)).menu(printMenu).guard(Action::Report)
        .run([this] { printList(QStringLiteral("carihareket2.frf")); });
    auto& statementWide = addCommand(QStringLiteral("Ekstre ( Bakiyeli Geniş-Sabıt )")).menu(printMenu);
    auto& statementNarrow = addCommand(QStringLiteral("Ekstre ( Bakiyeli Dar -Sabıt)")).menu(printMenu);
    auto& statementDetailed = addCommand(QStringLiteral("Detaylı Cari Ekstre")).menu(printMenu);
    const std::pair<ui::ScreenCommand*, QString> statements[] = {
        {&statementWide, QStringLiteral("genis")}, {&statementNarrow, QStringLiteral("dar")}, {&statementDetailed, QStringLiteral("detayli")}};
    for (const auto& [command, layout] : statements) {
        command->run([this, layout] {
            const OpenAccountStatement statement{.account = m_accountCode,
                                                 .layout = layout,
                                                 .side = m_side->text(),
                                                 .from = dateOf(m_from),
                                                 .to = dateOf(m_to),
                                                 .order = m_order->currentText(),
                                                 .specialCode1 = m_form->label(QStringLiteral("OZELKOD1"))->text(),
                                                 .specialCode2 = m_form->label(QStringLiteral("OZELKOD2"))->text()};
            ui::openScreen(this->session(), this, statement, ui::EntryRight::Unchecked);
        });
        ui::enableWhenRegistered<OpenAccountStatement>(*command);
    }
    addCommand(QStringLiteral("Rapor (Ekstre Dar )")).menu(printMenu).guard(Action::Report)
        .run([this] { printList(QStringLiteral("carihareket_dar.frf")); });
    addCommand(QStringLiteral("Dekont Bas")).menu(printMenu).guard(Action::Report).run([this] { printVoucher(); });
    auto& movementReport = addCommand(QStringLiteral("Cari Hareket Raporları")).menu(printMenu)
        .silentGuard({Action::Special1, Action::Special2}).run([this] {
            ui::openScreen(this->session(), this, OpenAccountMovementReport{}, ui::EntryRight::Checked);
        });
    ui::enableWhenRegistered<OpenAccountMovementReport>(movementReport);
    addCommand(QStringLiteral("Excele Aktar"), QKeySequence(Qt::CTRL | Qt::Key_E)).menu(printMenu).run([this] { list()->exportToSpreadsheet(); });
    addCommand(QStringLiteral("Raporlama")).menu(printMenu).guard(Action::Report).run([this] {
        const QString chosen = reporting::chooseReportTemplate(this, this->session().programFolder());
        if (!chosen.isEmpty())
            printList(chosen);
    });

    const QStringList operations{QStringLiteral("İşlemler")};
    // Collecting a note works on the notes' own rows, which the program does not have yet.
    addCommand(QStringLiteral("Senet Tahsil Et"), QKeySequence(Qt::CTRL | Qt::Key_T)).menu(operations).unavailable(ui::kScreenNotReady);
    addCommand(QStringLiteral("Virman Yap")).menu(operations).guard({Action::NewRecord, Action::Save}).when(ui::CommandState::WhileLocked)
        .run([this] { startTransfer(); });
    setMenuState(operations, ui::CommandState::WhileLocked);

    const QStringList other{QStringLiteral("Diğer")};
    const std::pair<QString, QKeySequence> modules[] = {{QStringLiteral("kasa"), QKeySequence(Qt::Key_F7)},
                                                        {QStringLiteral("cek"), QKeySequence(Qt::Key_F8)},
                                                        {QStringLiteral("senet"), QKeySequence(Qt::Key_F9)},
                                                        {QStringLiteral("banka"), QKeySequence(Qt::Key_F10)}};
    const QStringList captions{QStringLiteral("Kasa"), QStringLiteral("Çek"), QStringLiteral("Senet"), QStringLiteral("Banka")};
    for (int i = 0; i < 4; ++i) {
        const QString module = modules[i].first;
        auto& c = addCommand(captions[i], modules[i].second).menu(other).run([this, module] { openForAccount(module); });
        ui::enableWhenRegistered(c, module);
    }
    auto& notes = addCommand(QStringLiteral("Acıklama-Notlar"), QKeySequence(Qt::CTRL | Qt::Key_N)).menu(other).run([this] {
        const std::optional<db::Row> row = shownRow();
        if (!row)
            return;
        ui::openScreen(this->session(), this, admin::OpenNotes{.key = row->integer(u"KAYITNO"), .kind = QStringLiteral("C.Hareket")},
                       ui::EntryRight::Unchecked);
    });
    ui::enableWhenRegistered<admin::OpenNotes>(notes);

    // Display: the list, locked; the currency warning, the account check and the panel.
    showList();
    if (list()->rowCount() > 0 || !m_accountCode.isEmpty())
        accountShown();
    setWindowState(windowState() | Qt::WindowMaximized);
}

Tfrm_cari_hareket::~Tfrm_cari_hareket() = default;

MovementListFilter Tfrm_cari_hareket::listFilter() const
{
    MovementListFilter f;
    f.company = context().companyCode;
    f.account = m_accountCode;
    f.from = dateOf(m_from);
    f.to = dateOf(m_to);
    f.orderColumn = m_order->currentText();
    f.running = parameters().isYes(5);
    return f;
}

QDate Tfrm_cari_hareket::dateOf(const QLineEdit* edit) const
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty() || text == QLatin1String(".  ."))
        return {};
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    throw Refusal(QStringLiteral("Geçersiz Tarih : ") + text);
}

ListQuery Tfrm_cari_hareket::listQuery() const
{
    // Opened without an account the list stays empty until one is picked.
    if (m_accountCode.isEmpty())
        return {};
    return movementList(listFilter());
}

void Tfrm_cari_hareket::showAccount(const QString& code, const QString& title)
{
    m_accountCode = code;
    m_accountTitle = title;
    setCaptionSuffix(QStringLiteral("         ") + QStringLiteral("Carı Ünvan :") + title);
    runGuarded([this] { relist(); });
    accountShown();
}

void Tfrm_cari_hareket::accountShown()
{
    // Everything is read in one unit; the warnings show after it, with no unit open.
    QStringList warnings;
    runCommand([this, &warnings](db::UnitOfWork& uow) {
        warnings.clear();
        if (list()->rowCount() > 0) {
            if (movementCurrencies(uow, context().companyCode, m_accountCode).size() > 1)
                warnings << movementtexts::kManyCurrencies;
            // The account check against the modules: every difference on its own line, in one box.
            const QStringList differences = crossCheckMessages(AccountCrossCheck(uow, context().companyCode, m_accountCode));
            if (!differences.isEmpty())
                warnings << differences.join(QLatin1Char('\n'));
        }
        refreshPanel(uow);
    });
    for (const QString& w : warnings)
        messages().warn(w);
}

void Tfrm_cari_hareket::refreshPanel(db::UnitOfWork& uow)
{
    const std::optional<db::Row> row = list()->currentRow();
    const QString code = row ? row->text(u"CARIKOD") : m_accountCode;
    QString currency = row ? row->text(u"PARABIRIMI").trimmed() : QString();
    if (currency.isEmpty())
        currency = QStringLiteral("TL");
    if (code.isEmpty()) {
        showPanel(Balance{}, currency);
        return;
    }
    std::optional<QDateTime> due;
    if (m_dueOnly->isChecked())
        due = QDateTime::currentDateTime();
    showPanel(movementPanelBalance(uow, context().companyCode, code, currency, due), currency);
}

void Tfrm_cari_hareket::showPanel(const Balance& b, const QString& currency)
{
    m_debit->setText(formatSum(b.debit, kMask));
    m_credit->setText(formatSum(b.credit, kMask));
    m_balance->setText(formatSum(std::abs(b.balance), kMask));
    m_side->setText(balanceSideWord(b.balance));
    m_currency->setText(currency);
}

RowValues Tfrm_cari_hareket::newRowValues(db::UnitOfWork& uow)
{
    return startMovement(uow, context(), parameters(), m_accountCode, m_accountTitle);
}

void Tfrm_cari_hareket::rowStarted()
{
    // Without an opener's account the account search opens at once (the unit of work of "Yeni"
    // has ended: no lock is held while the user searches).
    if (m_accountCode.isEmpty() || m_accountTitle.isEmpty())
        pickAccountForRow();
}

void Tfrm_cari_hareket::pickAccountForRow()
{
    const std::optional<AccountChoice> a = pickAccount(session(), this);
    if (!a)
        return;
    if (isEditing() && isNewRow()) {
        RowValues row = m_form->record();
        fillMovementAccount(row, a->card);
        m_form->load(row); // a new row is written from record(): the ledger code goes with it
        m_form->editor(QStringLiteral("EVRAKNO"))->setFocus();
    } else if (!isEditing()) {
        showAccount(a->code, a->title);
    }
}

void Tfrm_cari_hareket::checkChange(ChangeCheck&) { checkMovementChange(m_form->text(QStringLiteral("ISLEMTURU"))); }

qint64 Tfrm_cari_hareket::writeRow(db::UnitOfWork& uow, const ui::RowToSave& row)
{
    const qint64 key = row.record.value(QStringLiteral("KAYITNO")).toLongLong();
    saveMovement(uow, context(), row.isNew ? row.record : row.changes, row.isNew);
    if (!row.isNew)
        deleteDerivedCashRows(uow, context().companyCode, key);
    const QString code = row.record.text(QStringLiteral("CARIKOD"));
    if (m_accountCode.isEmpty() && !code.isEmpty()) {
        // The first movement of a screen opened without an account: the screen lists its account.
        m_accountCode = code;
        m_accountTitle = row.record.text(QStringLiteral("CARIUNVAN"));
        setCaptionSuffix(QStringLiteral("         ") + QStringLiteral("Carı Ünvan :") + m_accountTitle);
    }
    return key;
}

void Tfrm_cari_hareket::rowSaved(qint64, bool)
{
    runCommand([this](db::UnitOfWork& uow) { refreshPanel(uow); });
}

void Tfrm_cari_hareket::checkDelete(const db::Row& row) { checkMovementDelete(row.text(u"ISLEMTURU")); }

void Tfrm_cari_hareket::removeRow(db::UnitOfWork& uow, const db::Row& row)
{
    deleteMovement(uow, context().companyCode, row.integer(u"KAYITNO"));
}

void Tfrm_cari_hareket::rowDeleted(const db::Row&)
{
    messages().inform(movementtexts::kDeleted);
    runCommand([this](db::UnitOfWork& uow) { refreshPanel(uow); });
}

void Tfrm_cari_hareket::specialCodeLeft()
{
    if (!isEditing())
        return;
    if (const std::optional<double> v = specialCodeArithmetic(parameters().value(3), m_form->text(QStringLiteral("OZELKOD1")),
                                                              m_form->text(QStringLiteral("OZELKOD2"))))
        m_form->setValue(QStringLiteral("BORC"), *v);
}

void Tfrm_cari_hareket::startTransfer()
{
    runCommand([this](db::UnitOfWork& uow) {
        const RowValues row = accounts::startTransfer(uow, context(), m_accountCode);
        m_transferForm->load(row);
        m_transferPanel->show();
    });
}

void Tfrm_cari_hareket::chooseTransferTarget(const QString& code)
{
    const std::optional<AccountChoice> a = accountByCode(session(), code);
    if (!a)
        return;
    m_transferForm->setValue(QStringLiteral("CARIKOD"), a->code);
    m_transferForm->setValue(QStringLiteral("CARIUNVAN"), a->title);
}

void Tfrm_cari_hareket::doTransfer(db::UnitOfWork& uow)
{
    transfer(uow, context(), m_accountCode, m_accountTitle, m_transferForm->record());
    uow.commit();
    messages().inform(movementtexts::kTransferDone);
    m_transferPanel->hide();
    relist();
    runCommand([this](db::UnitOfWork& next) { refreshPanel(next); });
}

void Tfrm_cari_hareket::openSourceOf(int row)
{
    if (row < 0 || row >= list()->rowCount())
        return;
    const std::optional<SourceScreen> source = sourceScreenOf(list()->model()->row(row));
    if (!source)
        return;
    runGuarded([&] { ui::openScreen(session(), this, sourceRequest(*source), ui::EntryRight::Checked); });
}

void Tfrm_cari_hareket::openForAccount(const QString& module)
{
    if (m_accountCode.isEmpty())
        return;
    ui::openScreen(session(), this, accountRowsRequest(module, m_accountCode), ui::EntryRight::Checked);
}

void Tfrm_cari_hareket::printList(const QString& templateName)
{
    if (m_accountCode.isEmpty())
        return;
    MovementListFilter f = listFilter();
    f.running = false; // statements work out their own running balance
    const ListQuery q = movementList(f);
    reporting::ReportTemplateLoad(this, session(), templateName, q.sql + QStringLiteral(" order by ") + q.orderBy, q.params);
}

void Tfrm_cari_hareket::printVoucher()
{
    const std::optional<db::Row> current = list()->currentRow();
    if (!current)
        return;
    const std::vector<db::Row> rows = db().read(QStringLiteral("select * from CARI_HAREKET where KAYITNO = ? and SIRKETKODU = ?"),
                                                {current->integer(u"KAYITNO"), context().companyCode});
    if (rows.empty())
        return;
    const VoucherFields v = voucherFields(rows.front(), context().companyAddress);
    reporting::ReportValues values;
    values.append(QStringLiteral("Mm_yaziylatutar"), v.amountInWords);
    values.append(QStringLiteral("Memo3"), v.title);
    values.append(QStringLiteral("Memo7"), v.companyLine);
    values.append(QStringLiteral("SIRKETUNVANI"), context().companyTitle);
    reporting::ReportTemplateLoad(this, session().programFolder(), QStringLiteral("dekont1.frf"), reporting::rowsDataSet(rows), values);
}

void Tfrm_cari_hareket::done(int result)
{
    // Closing with the transfer panel open drops its row; nothing of it was written.
    m_transferPanel->hide();
    RecordScreen::done(result);
    if (!isVisible())
        reporting::clearChosenTemplate();
}

} // namespace prg::accounts
