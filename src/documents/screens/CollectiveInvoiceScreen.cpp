/*
 * Lists one account's posted, not yet invoiced waybills of one type and turns the ones the user
 * selects into a single invoice. The constructor reads the invoice parameters and builds the
 * widgets and commands. It then fills the account, type, number and date in one of two ways: from
 * the invoice named by the request's key, in which case those four fields are locked, or from the
 * request's account and a proposed number. list() reloads the upper grid from the account and
 * type, and each change of its current row makes showLines() reload the lower grid with that
 * waybill's lines. transfer() sends the selected waybill keys either into the target invoice,
 * closing the screen, or into a new invoice whose entry is begun here and then handed to the
 * invoice screen.
 */
#include "documents/screens/CollectiveInvoiceScreen.h"

#include "accounts/screens/Open.h"
#include "documents/CollectiveInvoice.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceTypes.h"
#include "documents/WaybillTypes.h"
#include "foundation/NewDocumentEntry.h"
#include "foundation/Refusal.h"
#include "ui/DataGrid.h"
#include "ui/ModuleLauncher.h"
#include "ui/ScreenOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

namespace prg::documents {

namespace {

// Asked on both transfer paths, after the checks that need no answer.
const QString kContinueQuestion = QStringLiteral("Bu İşleme Devam Etmek İstiyor musunuz ? ");
// m_copyLines is filled with kYes and kNo, and transfer() compares its current text with kYes, so
// these constants are both the combo items and the test.
const QString kYes = QStringLiteral("Evet");
const QString kNo = QStringLiteral("Hayır");

ui::ScreenInfo collectiveScreenInfo()
{
    // The invoice screen's rights and parameters: the invoice is what this screen writes.
    return ui::ScreenInfo{QStringLiteral("Kayıt Aktarma"), QStringLiteral("fatura"), invoiceSettingsMap().layout, {}, {}};
}

// The waybill type whose invoice type is `invoiceType` (empty for the types no waybill has).
QString waybillTypeOf(const QString& invoiceType)
{
    // The first waybill type in waybillTypes() order whose invoice type matches wins, so two
    // waybill types mapping to the same invoice type resolve to the earlier one.
    for (const QString& t : waybillTypes())
        if (invoiceTypeFor(t) == invoiceType)
            return t;
    // The empty result later reaches setCurrentText on a non-editable combo, which finds no item
    // and so leaves the type that build() selected.
    return {};
}

// Returns the account card of `code` for the company, or nothing.
std::optional<db::Row> accountCard(db::UnitOfWork& uow, const QString& company, const QString& code)
{
    // A blank code returns nothing without a query. The code is trimmed before binding, so a
    // padded code still matches.
    if (code.trimmed().isEmpty())
        return std::nullopt;
    return uow.first(QStringLiteral("select * from FIRMALAR where CARIKOD = ? and SIRKETKODU = ?"), {code.trimmed(), company});
}

} // namespace

// m_today is taken once, so every transfer made while this screen is open uses the same date, and
// the date edit starts on it. m_targetKey is set before the read command below, which depends on
// it.
CollectiveInvoiceScreen::CollectiveInvoiceScreen(Session& session, QWidget* parent, const OpenWaybillsToInvoice& request)
    : ModuleScreen(session, collectiveScreenInfo(), parent)
    , m_today(QDate::currentDate())
{
    setObjectName(QStringLiteral("CollectiveInvoiceScreen"));
    m_settings = invoiceSettingsMap().read(parameters());
    m_targetKey = request.invoiceKey;
    build();
    buildCommands();
    resize(1100, 700);

    // Runs as a read command: a failed read leaves the fields as build() made them.
    runReadCommand(db(), messages(), [&](db::UnitOfWork& uow) {
        const QString& company = context().companyCode;
        if (m_targetKey > 0) {
            // The invoice being entered fixes the account, the type and the number and date.
            const std::optional<db::Row> invoice = uow.first(
                QStringLiteral("select CARIKOD, FATURATURU, FATURANO, FATURATARIHI from FATURA where KAYITNO = ? and SIRKETKODU = ?"),
                {m_targetKey, company});
            // With no such invoice the fields keep their defaults (empty account, sales waybill,
            // empty number, today), yet they are still disabled below, because m_targetKey is
            // positive.
            if (!invoice)
                return;
            // Without a card only the raw code is shown and m_card stays empty. The target-key
            // path of transfer() never reads m_card, so it still works.
            if (const std::optional<db::Row> card = accountCard(uow, company, invoice->text(u"CARIKOD")))
                setAccount(*card);
            else
                m_account->setText(invoice->text(u"CARIKOD"));
            // For example, an invoice type that no waybill type maps to gives an empty string, and
            // the combo keeps kSalesWaybill.
            m_type->setCurrentText(waybillTypeOf(invoice->text(u"FATURATURU")));
            m_number->setText(invoice->text(u"FATURANO"));
            if (const QDateTime d = invoice->value(u"FATURATARIHI").toDateTime(); d.isValid())
                m_date->setDate(d.date());
            return;
        }
        // A blank request account finds no card, so the account stays empty and the first list()
        // clears the grids.
        if (const std::optional<db::Row> card = accountCard(uow, company, request.account))
            setAccount(*card);
        // The proposed number is for the invoice type of the combo's current text, which here is
        // still the kSalesWaybill default from build().
        m_number->setText(proposeInvoiceNumber(uow, company, invoiceTypeFor(m_type->currentText()), m_settings.numberOffset));
    });
    // With a target invoice these fields are fixed by that invoice; chooseAccount() also refuses
    // on its own, so calling it directly cannot change the account either.
    for (QWidget* w : std::initializer_list<QWidget*>{m_accountButton, m_type, m_number, m_date})
        w->setEnabled(m_targetKey <= 0);

    unlockScreen();
    stateLabel()->hide();
    // setCurrentText in the constructor does not emit activated, so the first load has to be
    // started here.
    runGuarded([this] { list(); });
    // The keyboard starts on the list: the waybills are chosen there.
    m_list->view()->setFocus();
}

CollectiveInvoiceScreen::~CollectiveInvoiceScreen() = default;

void CollectiveInvoiceScreen::build()
{
    // A bold title 4 points larger than the label's default font, centred above the filters.
    m_title = new QLabel(collectivetexts::kTitle, this);
    m_title->setObjectName(QStringLiteral("title"));
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    m_title->setFont(big);
    m_title->setAlignment(Qt::AlignCenter);
    body()->addWidget(m_title);

    auto* filters = new QGridLayout();
    const auto caption = [this](const QString& text) { return new QLabel(text, this); };
    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("account"));
    // The account changes only through the picker or the constructor, which keeps the text and
    // m_card in step.
    m_account->setReadOnly(true);
    m_accountButton = new QPushButton(QStringLiteral("Numune Arama Yap"), this);
    m_accountButton->setObjectName(QStringLiteral("accountSearch"));
    // Each handler runs inside runGuarded, so errors from the picker or the list are handled by
    // the screen.
    connect(m_accountButton, &QPushButton::clicked, this, [this] { runGuarded([this] { chooseAccount(); }); });
    m_accountTitle = new QLabel(this);
    m_accountTitle->setObjectName(QStringLiteral("accountTitle"));
    filters->addWidget(caption(QStringLiteral("Carı Kod")), 0, 0);
    filters->addWidget(m_account, 0, 1);
    filters->addWidget(m_accountButton, 0, 2);
    filters->addWidget(m_accountTitle, 0, 3, 1, 3);

    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("type"));
    m_type->addItems(waybillTypes());
    // The default type must be one of the waybillTypes() items, or setCurrentText selects nothing.
    m_type->setCurrentText(kSalesWaybill);
    // activated fires only on a user choice, so the programmatic type change in the constructor
    // does not reload the list.
    connect(m_type, &QComboBox::activated, this, [this] { runGuarded([this] { list(); }); });
    filters->addWidget(caption(QStringLiteral("EvrakTürü")), 1, 0);
    filters->addWidget(m_type, 1, 1);
    m_uninvoiced = new QCheckBox(QStringLiteral("Faturalaştırılmamış"), this);
    m_uninvoiced->setObjectName(QStringLiteral("uninvoiced"));
    // Only waybills without an invoice can be collected: the box stays ticked.
    m_uninvoiced->setChecked(true);
    m_uninvoiced->setEnabled(false);
    filters->addWidget(m_uninvoiced, 1, 2);

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("number"));
    // The invoice number is limited to 15 characters.
    m_number->setMaxLength(15);
    m_date = new QDateEdit(m_today, this);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    filters->addWidget(caption(QStringLiteral("Fatura No")), 2, 0);
    filters->addWidget(m_number, 2, 1);
    filters->addWidget(caption(QStringLiteral("Fatura Tarihi")), 2, 2);
    filters->addWidget(m_date, 2, 3);

    m_copyLines = new QComboBox(this);
    m_copyLines->setObjectName(QStringLiteral("copyLines"));
    // kYes is first, so the lines are copied by default.
    m_copyLines->addItems({kYes, kNo});
    filters->addWidget(caption(QStringLiteral("Hareketleri Aktarsın mı ?")), 3, 0);
    filters->addWidget(m_copyLines, 3, 1);
    // The stretch on column 5 pushes the filter fields to the left.
    filters->setColumnStretch(5, 1);
    body()->addLayout(filters);

    m_count = new QLabel(QStringLiteral("Kayıt Sayısı : 0"), this);
    m_count->setObjectName(QStringLiteral("count"));
    body()->addWidget(m_count);

    auto* split = new QSplitter(Qt::Vertical, this);
    // Both grids share a vertical splitter, the waybill list getting three parts of the height to
    // the lines' two.
    m_list = new ui::DataGrid(db(), split);
    m_list->setObjectName(QStringLiteral("waybills"));
    m_list->setColumns({ui::GridColumn::text(QStringLiteral("IRSALIYETURU"), QStringLiteral("İ. Türü")),
                        ui::GridColumn::text(QStringLiteral("IRSALIYEO"), QStringLiteral("Irsaliye no")),
                        ui::GridColumn::date(QStringLiteral("IRSALIYETARIHI"), QStringLiteral("Irsaliye tarihi")),
                        ui::GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari kod")),
                        ui::GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari unvan")),
                        ui::GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
                        ui::GridColumn::text(QStringLiteral("OZELKOD"), QStringLiteral("Özel Kod")),
                        ui::GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("Genel Toplam")).summed()});
    // The waybill count is shown in m_count, read from the model's totals in list().
    m_list->setFooterVisible(false);
    // Moving in the waybill list reloads the lower grid with that waybill's lines.
    connect(m_list, &ui::DataGrid::currentRowChanged, this, [this] { runGuarded([this] { showLines(); }); });
    m_lines = new ui::DataGrid(db(), split);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setColumns({ui::GridColumn::text(QStringLiteral("STOKKODU"), QStringLiteral("Stok Kodu")),
                         ui::GridColumn::text(QStringLiteral("STOKADI"), QStringLiteral("Stok Adı")),
                         ui::GridColumn::number(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), QStringLiteral("#,##0.##")),
                         ui::GridColumn::text(QStringLiteral("BIRIM"), QStringLiteral("Birim")),
                         ui::GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Fiyat")),
                         ui::GridColumn::number(QStringLiteral("TOPLAMTUTAR"), QStringLiteral("Toplam Tutar")).summed()});
    split->addWidget(m_list);
    split->addWidget(m_lines);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    body()->addWidget(split, 1);
}

void CollectiveInvoiceScreen::buildCommands()
{
    // Only the transfer command requires special right 2 through guard(); listing, exporting and
    // closing are not guarded.
    addCommand(QStringLiteral("AKTAR [ F5 ]   "), Qt::Key_F5).button().guard(Action::Special2).run([this] { transfer(); });
    addCommand(QStringLiteral("Listele [ F7 ]"), Qt::Key_F7).button().run([this] { list(); });
    const QStringList operations{QStringLiteral("İşlemler")};
    addCommand(QStringLiteral("Kaydı Excele Aktar")).menu(operations).run([this] { m_list->exportToSpreadsheet(); });
    addCommand(QStringLiteral("Detayını Excele Aktar")).menu(operations).run([this] { m_lines->exportToSpreadsheet(); });
    addCommand(QStringLiteral("  Kapat  "), QKeySequence(Qt::CTRL | Qt::Key_K)).button().run([this] { reject(); });
}

void CollectiveInvoiceScreen::setAccount(const db::Row& card)
{
    // Storing the card is what makes the new-invoice path of transfer() pass its account check.
    m_card = card;
    m_account->setText(card.text(u"CARIKOD"));
    m_accountTitle->setText(card.text(u"FIRMA_ADI"));
}

// Replaces the account from the picker and relists; cancelling the picker keeps the previous
// account.
void CollectiveInvoiceScreen::chooseAccount()
{
    if (m_targetKey > 0)
        return;
    const std::optional<accounts::AccountChoice> choice =
        ui::pick(session(), this, accounts::PickAccount{QStringLiteral("Fatura İçin Müşteri-Firma Seciniz"), {}});
    if (!choice)
        return;
    setAccount(choice->card);
    list();
}

// Reloads the waybill list for the shown account and type, then the lines of the current waybill.
void CollectiveInvoiceScreen::list()
{
    const QString account = m_account->text().trimmed();
    // No account means nothing can be listed: both grids are cleared and the count reset to 0.
    if (account.isEmpty()) {
        m_list->clearRows();
        m_lines->clearRows();
        m_count->setText(QStringLiteral("Kayıt Sayısı : 0"));
        return;
    }
    // The account's posted waybills of the type without an invoice: on the account's index, every
    // value bound.
    m_list->setQuery(QStringLiteral("select KAYITNO, IRSALIYETURU, IRSALIYEO, IRSALIYETARIHI, CARIKOD, CARIUNVAN, ACIKLAMA, OZELKOD, "
                                    "GENELTOPLAM from IRSALIYE where CARIKOD = ? and SIRKETKODU = ? and IRSALIYETURU = ? "
                                    "and IRSALIYEDURUMU = ? and EVRAKCINSI = ? and FATURANO is null and FATURATARIHI is null"),
                     {account, context().companyCode, m_type->currentText(), kPostedWaybill, kWaybillLink}, QStringLiteral("KAYITNO"));
    // The count comes from the model's totals, so it follows what the query actually returned.
    m_count->setText(QStringLiteral("Kayıt Sayısı : %1").arg(m_list->model()->totals().count));
    // The current row may have changed or vanished with the new rows, so the lines are reloaded
    // too.
    showLines();
}

void CollectiveInvoiceScreen::showLines()
{
    // Shows the lines of the current waybill, selected by its KAYITNO.
    const std::optional<db::Row> current = m_list->currentRow();
    if (!current) {
        m_lines->clearRows();
        return;
    }
    m_lines->setQuery(QStringLiteral("select KAYITNO, STOKKODU, STOKADI, MIKTAR, BIRIM, TUTAR, TOPLAMTUTAR from IRSALIYEHAREKETI "
                                     "where IRSALIYEKAYITNO = ? and SIRKETKODU = ?"),
                      {current->value(u"KAYITNO"), context().companyCode}, QStringLiteral("KAYITNO"));
}

// Collects the KAYITNO of every selected row; with no selection the list is empty, which
// transfer() refuses.
QList<qint64> CollectiveInvoiceScreen::chosenWaybills() const
{
    QList<qint64> keys;
    for (const db::Row& r : m_list->selectedRows())
        keys << r.integer(u"KAYITNO");
    return keys;
}

// Writes the selected waybills either into the invoice the invoice screen is entering or into a
// new invoice.
void CollectiveInvoiceScreen::transfer()
{
    // The empty-selection refusal comes before any question or right check.
    const QList<qint64> keys = chosenWaybills();
    if (keys.isEmpty())
        throw Refusal(collectivetexts::kNoWaybill);
    const bool copyLines = m_copyLines->currentText() == kYes;

    if (m_targetKey > 0) {
        // Into the invoice the invoice screen is entering; it shows the result when this closes.
        if (!messages().ask(kContinueQuestion))
            return;
        // Any result other than Done leaves the screen open with nothing recorded in m_invoiceKey.
        if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) {
                collectWaybills(uow, context(), flags(), m_settings, m_targetKey, keys, m_today, copyLines);
            }) != CommandResult::Done)
            return;
        m_invoiceKey = m_targetKey;
        accept();
        return;
    }

    // A new invoice of its own: what can be checked comes before the question.
    flags().requireAll({Action::ScreenEntry, Action::NewRecord, Action::Special2});
    if (!m_card)
        throw Refusal(collectivetexts::kAccountEmpty);
    // The number is checked trimmed, but the untyped text is what reaches collectIntoNewInvoice.
    if (m_number->text().trimmed().isEmpty())
        throw Refusal(collectivetexts::kNumberEmpty);
    if (!messages().ask(kContinueQuestion))
        return;
    // The new invoice's entry first (its key, held while it is entered), as "Yeni" does.
    std::unique_ptr<NewDocumentEntry> entry =
        NewDocumentEntry::begin(db(), NewDocumentEntry::Kind::Invoice, context().companyCode, context().userName);
    // The key is reserved before the unit of work, so the new invoice and the waybills' link to it
    // share it.
    const qint64 key = entry->key();
    if (runRetryableCommand(db(), messages(), [&](db::UnitOfWork& uow) {
            collectIntoNewInvoice(uow, context(), flags(), m_settings, key, *m_card, m_number->text(), m_date->date(),
                                  m_type->currentText(), keys, m_today, copyLines);
        }) != CommandResult::Done) {
        // After a failed or cancelled write the entry is finished here instead of being handed on.
        entry->finish();
        return;
    }
    m_invoiceKey = key;
    // The invoice screen continues the new invoice: it takes the entry over, and it is saved or
    // abandoned there (abandoning it frees the waybills again).
    entry.reset();
    // Relisting before the invoice screen opens drops the waybills now bound to the new invoice;
    // relisting after openScreen returns shows any freed again.
    list();
    ui::openScreen(session(), this, OpenInvoice{.key = key, .continueNew = true}, ui::EntryRight::Unchecked);
    list();
}

void registerCollectiveInvoiceScreen()
{
    // Opening OpenWaybillsToInvoice creates a new screen with the request's key and account.
    ui::ScreenOpener::instance().add<OpenWaybillsToInvoice>([](Session& session, QWidget* parent, const OpenWaybillsToInvoice& request) {
        return std::make_unique<CollectiveInvoiceScreen>(session, parent, request);
    });
}

} // namespace prg::documents
