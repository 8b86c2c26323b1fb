/*
 * Posts waybills, cancels them, abandons new ones, and writes the invoices made from them, all
 * inside one unit of work with the company, user, settings and day fixed by WaybillPosting. Each
 * command begins with lockAndRead. Every refusal comes before the first write, and a
 * ledger::Ledger is built only once the writes begin, then closed with finish. post rewrites the
 * waybill's lines, header, ledger rows and stock rows, and deletes any invoice linked to the
 * waybill. When FATURAOLUSTUR is "E" it writes that invoice again under its earlier key. The
 * invoice's lines are copied from the waybill's lines by one server-side block, and cancelling or
 * posting is refused while a live collective invoice covers the waybill.
 */
#include "documents/WaybillPosting.h"

#include "documents/DocumentPosting.h"
#include "documents/WaybillTypes.h"
#include "foundation/Numbers.h"
#include "foundation/Refusal.h"
#include "foundation/schema/SchemaDeclaration.h"

namespace prg::documents {

namespace {

const QString kWaybillTable = QStringLiteral("IRSALIYE");
const QString kInvoiceTable = QStringLiteral("FATURA");
const QString kInvoiceLines = QStringLiteral("FATURAHAREKETI");

// An invalid date gives a null QDateTime, so the column is stored empty instead of getting some
// arbitrary day.
QDateTime dayStart(const QDate& d) { return d.isValid() ? d.startOfDay() : QDateTime(); }

// The header columns an invoice made from a waybill takes from it (the number and date of the
// invoice come from the waybill's invoice fields).
const QStringList& invoiceHeaderCopies()
{
    static const QStringList columns{
        QStringLiteral("CARIKOD"),        QStringLiteral("VADETARIHI"),    QStringLiteral("IRSALIYEO"),
        QStringLiteral("IRSALIYETARIHI"), QStringLiteral("ACIKLAMA"),      QStringLiteral("OZELKOD"),
        QStringLiteral("CARIUNVAN"),      QStringLiteral("CARIADRES"),     QStringLiteral("ACIKKAPALI"),
        QStringLiteral("ISKONTOORANI"),   QStringLiteral("ISKONTOTUTARI"), QStringLiteral("KDVORANI"),
        QStringLiteral("KDVTUTARI"),      QStringLiteral("MALZEMETUTARI"), QStringLiteral("VDAIRESI"),
        QStringLiteral("VNO"),            QStringLiteral("ISKONTO1"),      QStringLiteral("ISKONTO2"),
        QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("KARTUTARI"),   QStringLiteral("KARORANI"),
        QStringLiteral("ALIMVADETARIHI"), QStringLiteral("VADEGUNFARKI"),  QStringLiteral("VADETUTARFARKI"),
        QStringLiteral("MUHASEBEKODU"),   QStringLiteral("DOVIZPARABIRIMI")};
    return columns;
}

// The lines of waybills copied, waybill after waybill, into the lines of an invoice, in one
// request: the columns both line tables share (a purchase rate of 0 or none becomes 1), and the
// invoice's number, date, account, key and type.
const QString& copyLinesStatement()
{
    // The statement is built once, from the schema declaration, the first time it is needed.
    static const QString sql = [] {
        const schema::TableDef* target = schema::findTable(kInvoiceLines);
        static const QStringList own{QStringLiteral("KAYITNO"),      QStringLiteral("SIRKETKODU"), QStringLiteral("FATURANO"),
                                     QStringLiteral("FATURATARIHI"), QStringLiteral("CARIKOD"),    QStringLiteral("FATURAKAYITNO"),
                                     QStringLiteral("FATURATURU"),   QStringLiteral("KULLANICI"),  QStringLiteral("DEGISTIRMETARIHI")};
        QStringList copied;
        QStringList values;
        // A column of FATURAHAREKETI is copied only when IRSALIYEHAREKETI has it too and it is not
        // one that the invoice sets itself; a name is listed only once.
        for (const schema::ColumnDef& c : target->columns) {
            const QString name = schema::qstr(c.name);
            if (own.contains(name) || !schema::isColumnOf(QStringLiteral("IRSALIYEHAREKETI"), name) || copied.contains(name))
                continue;
            copied << name;
            // A purchase rate of 0 or null becomes 1; every other column is copied as it is.
            values << (name == QLatin1String("ALISDOVIZKURU") ? QStringLiteral("coalesce(nullif(ALISDOVIZKURU, 0), 1)") : name);
        }
        // The block's parameters take the types of the target columns, so the invoice values bound
        // to them keep their stored types.
        const auto type = [target](const char* column) { return target->column(column)->typeText(); };
        // The block splits `keys` at each separator, and every key, including the last, ends with
        // one. For each key it inserts that waybill's lines, in KAYITNO order, with new keys from
        // AUTOINCFATURAHAREKETI. Lines whose SIRKETKODU is not `co` are skipped.
        return QStringLiteral("execute block (keys varchar(8000) = ?, sep char(1) = ?, co varchar(10) = ?, fno %1 = ?, "
                              "fdate %2 = ?, cari %3 = ?, fk integer = ?, ftype %4 = ?, usr %5 = ?, upd %6 = ?) "
                              "as declare p integer; declare k integer; "
                              "begin "
                              "  while (char_length(keys) > 0) do begin "
                              "    p = position(sep in keys); "
                              "    k = cast(substring(keys from 1 for p - 1) as integer); "
                              "    keys = substring(keys from p + 1); "
                              "    insert into FATURAHAREKETI (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, CARIKOD, FATURAKAYITNO, "
                              "      FATURATURU, KULLANICI, DEGISTIRMETARIHI, %7) "
                              "    select gen_id(AUTOINCFATURAHAREKETI, 1), SIRKETKODU, :fno, :fdate, :cari, :fk, :ftype, :usr, :upd, %8 "
                              "    from IRSALIYEHAREKETI where IRSALIYEKAYITNO = :k and SIRKETKODU = :co order by KAYITNO; "
                              "  end "
                              "end")
            .arg(type("FATURANO"), type("FATURATARIHI"), type("CARIKOD"), type("FATURATURU"), type("KULLANICI"),
                 type("DEGISTIRMETARIHI"), copied.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }();
    return sql;
}

// The invoices made from a waybill (there is one; an older program may have left more) and
// their lines removed; the key of the first is returned, so that the invoice written again keeps
// it (notes attached to it stay with it).
const QString kRemoveInvoices = QStringLiteral(
    "execute block (k double precision = ?, co varchar(10) = ?, kind varchar(5) = ?) returns (firstkey integer) "
    "as declare f integer; "
    "begin "
    "  firstkey = null; "
    "  for select KAYITNO from FATURA where EVRAKKAYITNO = :k and EVRAKCINSI = :kind and SIRKETKODU = :co order by KAYITNO "
    "    into :f do begin "
    "    if (firstkey is null) then firstkey = f; "
    "    delete from FATURAHAREKETI where FATURAKAYITNO = :f and SIRKETKODU = :co; "
    "  end "
    "  delete from FATURA where EVRAKKAYITNO = :k and EVRAKCINSI = :kind and SIRKETKODU = :co; "
    "  suspend; "
    "end");

// A half-open range from the day's start to the next day's start, so a stored date with any time
// of that day matches.
QVariantList dayRange(const QDate& day) { return {day.startOfDay(), day.addDays(1).startOfDay()}; }

} // namespace

void copyWaybillLines(db::UnitOfWork& uow, const QString& company, const RowValues& invoice, const QList<qint64>& waybillKeys,
                      const QString& user, const QDate& today)
{
    // Keys travel as one text, several hundred to a request, in the order given.
    const QChar separator(0x1F);
    // The list starts with one empty chunk, so an empty key list produces a single empty chunk
    // that is never sent.
    QStringList chunks{QString()};
    for (const qint64 k : waybillKeys) {
        const QString item = QString::number(k) + separator;
        // A new chunk starts when the next key would push the text past the block's varchar(8000).
        // For example, six-digit keys take 7 characters each, so 1142 fit in one chunk, which is
        // 7994 characters.
        if (chunks.back().size() + item.size() > 8000)
            chunks << QString();
        chunks.back() += item;
    }
    for (const QString& keys : chunks)
        if (!keys.isEmpty())
            uow.execute(copyLinesStatement(),
                        {keys, QString(separator), company, invoice.value(QStringLiteral("FATURANO")),
                         invoice.value(QStringLiteral("FATURATARIHI")), invoice.value(QStringLiteral("CARIKOD")),
                         invoice.value(QStringLiteral("KAYITNO")), invoice.value(QStringLiteral("FATURATURU")), user,
                         dayStart(today)});
}

InvoiceMoneyEntries waybillInvoiceMoneyEntries(const RowValues& invoice, const std::vector<CurrencyTotal>& totals,
                                               bool perCurrency)
{
    // The rules for an invoice made from a waybill; they are given to documentMoneyEntries
    // together with the invoice and its currency totals.
    MoneyRules rules;
    rules.alwaysTl = true;
    rules.perCurrency = perCurrency;
    rules.perCurrencyOnlyWhenFirstIsGrand = false;
    rules.typeAsExplanation = true;
    return documentMoneyEntries(invoice, totals, rules, std::nullopt);
}

std::optional<QString> liveCollectiveInvoice(db::UnitOfWork& uow, const QString& company, const RowValues& waybill)
{
    const QDate date = dayOf(waybill, QStringLiteral("FATURATARIHI"));
    // Only a waybill described exactly as a collective waybill (after trimming), with an invoice
    // number and a valid invoice date, can belong to one.
    if (waybill.text(QStringLiteral("ACIKLAMA")).trimmed() != kCollectiveWaybill || isBlank(waybill, QStringLiteral("FATURANO")) ||
        !date.isValid())
        return std::nullopt;
    QVariantList params{company, waybill.text(QStringLiteral("FATURANO")), waybill.text(QStringLiteral("CARIKOD"))};
    params << dayRange(date) << kCollectiveWaybill << kCancelled;
    // The invoice must match on number, account, day and description. `is distinct from` counts an
    // invoice with no state as live, and only a cancelled one as not.
    const QVariant number = uow.scalar(QStringLiteral("select first 1 FATURANO from FATURA where SIRKETKODU = ? and FATURANO = ? "
                                                      "and CARIKOD = ? and FATURATARIHI >= ? and FATURATARIHI < ? "
                                                      "and ACIKLAMA = ? and FATURADURUMU is distinct from ?"),
                                       params);
    if (number.isNull())
        return std::nullopt;
    return db::variantText(number);
}

WaybillPosting::WaybillPosting(db::UnitOfWork& uow, QString company, QString userName, DocumentSettings settings, QDate today)
    : m_uow(uow)
    , m_company(std::move(company))
    , m_user(std::move(userName))
    , m_settings(std::move(settings))
    , m_today(today)
{
    // The line rules are set to the same day as the rest of the posting.
    m_settings.lineRules.today = m_today;
}

RowValues WaybillPosting::lockAndRead(qint64 key) { return lockDocument(m_uow, m_company, waybillTables(), key); }

void WaybillPosting::refuseInCollective(const RowValues& stored)
{
    if (const std::optional<QString> number = liveCollectiveInvoice(m_uow, m_company, stored))
        throw Refusal(waybilltexts::kInCollectiveInvoice.arg(*number));
}

// Refuses when the header cannot be invoiced: its number or date is missing, an unrelated invoice
// of the account already uses the number on that day, or the grand total rounds to 0.
void WaybillPosting::checkInvoicing(const RowValues& header, qint64 key)
{
    const bool noNumber = isBlank(header, QStringLiteral("FATURANO"));
    const QDate date = dayOf(header, QStringLiteral("FATURATARIHI"));
    // When both are missing, one combined message is shown instead of only the first.
    if (noNumber && !date.isValid())
        throw Refusal(waybilltexts::kInvoiceNumberAndDateEmpty);
    if (noNumber)
        throw Refusal(waybilltexts::kInvoiceNumberEmpty);
    if (!date.isValid())
        throw Refusal(waybilltexts::kInvoiceDateEmpty);
    // Another invoice of the account with this number and date (the waybill's own invoice is
    // written again by this command).
    QVariantList params{m_company, header.text(QStringLiteral("FATURANO")), header.text(QStringLiteral("CARIKOD"))};
    params << dayRange(date) << key << kWaybillLink;
    if (m_uow.first(QStringLiteral("select first 1 1 from FATURA where SIRKETKODU = ? and FATURANO = ? and CARIKOD = ? "
                                   "and FATURATARIHI >= ? and FATURATARIHI < ? "
                                   "and (EVRAKKAYITNO is distinct from ? or EVRAKCINSI is distinct from ?)"),
                    params))
        throw Refusal(waybilltexts::kInvoiceNumberTaken);
    // The grand total is rounded before the comparison, so a total that rounds to 0 also counts as
    // having no prices.
    if (roundMoney(header.number(QStringLiteral("GENELTOPLAM"))) == 0)
        throw Refusal(waybilltexts::kNoPrices);
}

std::optional<qint64> WaybillPosting::removeInvoices(qint64 key)
{
    // The key goes in as a double because the block's parameter `k` is declared double precision.
    // The block always returns one row, with a null FIRSTKEY when there was nothing to remove.
    const std::optional<db::Row> r = m_uow.first(kRemoveInvoices, {double(key), m_company, kWaybillLink});
    if (!r || r->isNull(u"FIRSTKEY"))
        return std::nullopt;
    return r->integer(u"FIRSTKEY");
}

// Writes the invoice of waybill header `w` under `reuseKey`, or under a new key from
// AUTOINCFATURA. It then copies the waybill's lines and books the invoice's account and cash rows
// under the waybill's link, so that removing the waybill's rows removes them too. Returns the
// invoice key.
qint64 WaybillPosting::writeInvoice(ledger::Ledger& ledger, const RowValues& w, const std::vector<CurrencyTotal>& totals,
                                    std::optional<qint64> reuseKey)
{
    const qint64 key = w.value(QStringLiteral("KAYITNO")).toLongLong();
    const qint64 invoiceKey = reuseKey ? *reuseKey : m_uow.nextKey(QStringLiteral("AUTOINCFATURA"));
    RowValues f(kInvoiceTable);
    f.set(QStringLiteral("KAYITNO"), invoiceKey);
    f.set(QStringLiteral("SIRKETKODU"), m_company);
    f.set(QStringLiteral("FATURANO"), w.value(QStringLiteral("FATURANO")));
    // The invoice number and date come from the waybill's invoice fields; the date is cut to the
    // day.
    f.set(QStringLiteral("FATURATARIHI"), dayStart(dayOf(w, QStringLiteral("FATURATARIHI"))));
    // The copied columns are set after the number and date; none of them is overwritten later
    // except the ones set below.
    for (const QString& c : invoiceHeaderCopies())
        f.set(c, w.value(c));
    f.set(QStringLiteral("GENELTOPLAM"), roundMoney(w.number(QStringLiteral("GENELTOPLAM"))));
    f.set(QStringLiteral("VADELITUTAR"), roundMoney(w.number(QStringLiteral("VADELITUTAR"))));
    f.set(QStringLiteral("EVRAKKAYITNO"), key);
    f.set(QStringLiteral("EVRAKCINSI"), kWaybillLink);
    f.set(QStringLiteral("FATURADURUMU"), kPostedInvoice);
    f.set(QStringLiteral("FATURATURU"), invoiceTypeFor(w.text(QStringLiteral("IRSALIYETURU"))));
    f.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
    f.set(QStringLiteral("KILIT"), QStringLiteral("H"));
    f.set(QStringLiteral("KULLANICI"), m_user);
    f.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
    f.fitTexts(kInvoiceTable);
    insertRow(m_uow, kInvoiceTable, f);
    // The lines are copied only after the header row exists, and they carry its number, date,
    // account, key and type.
    copyWaybillLines(m_uow, m_company, f, {key}, m_user, m_today);

    const ledger::Link link = waybillLink(key);
    const InvoiceMoneyEntries money = waybillInvoiceMoneyEntries(f, totals, m_settings.perCurrency);
    for (const ledger::AccountEntry& e : money.account)
        ledger.add(link, e);
    for (const ledger::CashEntry& e : money.cash)
        ledger.add(link, e);
    return invoiceKey;
}

WaybillPostingResult WaybillPosting::post(qint64 key, const PostingOptions& options)
{
    const DocumentTables& tables = waybillTables();
    // The row stays locked for the rest of the unit of work, so no other session can post the same
    // waybill in between.
    RowValues header = lockAndRead(key);
    const QString storedState = header.text(tables.state);
    if (header.text(QStringLiteral("EVRAKCINSI")) != kWaybillLink)
        throw Refusal(waybilltexts::kOnlyOwnChange);
    if (storedState == kCancelled)
        throw Refusal(waybilltexts::kCancelledNoChange);
    refuseInCollective(header);
    // Edits from the screen are applied before the checks, so the type, payment kind and account
    // are checked as they will be stored.
    applyHeaderEdits(header, options.headerEdits, tables);
    const QString type = header.text(tables.type);
    if (!waybillTypes().contains(type))
        throw Refusal(waybilltexts::kInvalidType);
    if (!waybillPaymentKinds().contains(header.text(QStringLiteral("ACIKKAPALI"))))
        throw Refusal(waybilltexts::kInvalidPaymentKind);
    if (header.text(QStringLiteral("CARIKOD")).trimmed().isEmpty())
        throw Refusal(waybilltexts::kAccountEmpty);

    // A draft posts the screen's lines instead of the stored ones; writePostedLines and
    // preparePostedLines are told which case applies.
    const bool draft = options.lines.has_value();
    std::vector<RowValues> lines = draft ? *options.lines : readDocumentLines(m_uow, m_company, tables, key);
    if (lines.empty())
        throw Refusal(waybilltexts::kNoLines);
    const bool moveStock = m_settings.postMovements;
    checkDocumentLines(m_uow, m_company, tables, m_settings, header, lines, key, moveStock);
    const std::vector<RowValues> changedLines =
        preparePostedLines(tables, header, lines, key, m_settings.lineRules, m_user, m_today, draft);
    // computeHeader runs before checkInvoicing, so the zero-total check sees the total of the
    // lines being posted.
    computeHeader(header, lines);
    const bool invoicing = header.text(QStringLiteral("FATURAOLUSTUR")) == QLatin1String("E");
    if (invoicing)
        checkInvoicing(header, key);

    // From here on the waybill is written; nothing below refuses.
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    const ledger::Link link = waybillLink(key);
    // Earlier ledger rows of the waybill are removed first; otherwise a second post would count
    // them twice.
    ledger.removeDocumentRows(link);
    // The earlier invoice's key is kept, so that a rewritten invoice takes it over.
    const std::optional<qint64> earlierInvoice = removeInvoices(key);
    writePostedLines(m_uow, m_company, tables, key, lines, changedLines, draft);

    // Currency totals are worked out from the posted lines and are also used for the invoice's
    // money entries.
    const std::vector<CurrencyTotal> totals = currencyTotals(lines);
    for (const CurrencyTotal& t : totals)
        ledger.add(link, t);

    header.set(tables.state, kPostedWaybill);
    header.set(QStringLiteral("EVRAKCINSI"), kWaybillLink);
    header.set(QStringLiteral("EVRAKKAYITNO"), key);
    header.set(QStringLiteral("KULLANICI"), m_user);
    header.set(QStringLiteral("DEGISTIRMETARIHI"), dayStart(m_today));
    // Due dates are averaged from the lines, and the side of the type chooses whether the sales or
    // the purchase due-date settings apply. A manual due date is passed along too.
    applyAverageDueDates(header, lines, isDebitSide(type), options.manualDueDate, m_settings.salesDueDates,
                         m_settings.purchaseDueDates, m_today);
    header.fitTexts(kWaybillTable);
    updateRow(m_uow, kWaybillTable, header);

    WaybillPostingResult result;
    // Stock rows are written only when the settings move goods; stockRows then holds the number of
    // lines, otherwise it stays unset.
    if (moveStock) {
        for (const ledger::StockEntry& e : documentStockEntries(tables, header, lines))
            ledger.add(link, e);
        result.stockRows = int(lines.size());
    }
    // If an invoice was removed and none is written now, the account is still given to the ledger
    // through touchAccount, since its rows have changed.
    if (invoicing)
        result.invoiceKey = writeInvoice(ledger, header, totals, earlierInvoice);
    else if (earlierInvoice)
        ledger.touchAccount(header.text(QStringLiteral("CARIKOD")));

    // finish returns balances keyed by account code; the header's code is trimmed to find this
    // account's balance.
    const std::map<QString, ledger::CardBalance> balances = ledger.finish();
    if (const auto found = balances.find(header.text(QStringLiteral("CARIKOD")).trimmed()); found != balances.end())
        result.balance = found->second;
    result.header = std::move(header);
    return result;
}

WaybillChangeStart WaybillPosting::beginChange(qint64 key)
{
    const RowValues header = lockAndRead(key);
    const QString state = header.text(QStringLiteral("IRSALIYEDURUMU"));
    // The checks run in a fixed order: a new waybill must be saved first, then a foreign link is
    // refused, then a cancelled state.
    if (state == kNewWaybill)
        throw Refusal(waybilltexts::kSaveFirst);
    if (header.text(QStringLiteral("EVRAKCINSI")) != kWaybillLink)
        throw Refusal(waybilltexts::kOnlyOwnChange);
    if (state == kCancelled)
        throw Refusal(waybilltexts::kCancelledNoChange);
    const QDate changed = dayOf(header, QStringLiteral("DEGISTIRMETARIHI"));
    // The period counts from the last change. For example, a change on the 1st, today the 10th and
    // changeDays 7 give 9 > 7, so it is refused. A missing date never refuses.
    if (changed.isValid() && changed.daysTo(m_today) > m_settings.changeDays)
        throw Refusal(texts::kChangePeriodOver);
    refuseInCollective(header);
    WaybillChangeStart start;
    // This tells the screen whether the waybill already has an invoice, without loading it.
    start.invoiceExists = m_uow.first(QStringLiteral("select first 1 1 from FATURA where EVRAKKAYITNO = ? and EVRAKCINSI = ? "
                                                     "and SIRKETKODU = ?"),
                                      {key, kWaybillLink, m_company})
                              .has_value();
    return start;
}

void WaybillPosting::cancel(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("EVRAKCINSI")) != kWaybillLink)
        throw Refusal(waybilltexts::kOnlyOwnCancel);
    const QString state = header.text(QStringLiteral("IRSALIYEDURUMU"));
    if (state == kCancelled)
        throw Refusal(waybilltexts::kAlreadyCancelled);
    // A waybill that was never posted is deleted instead of cancelled; abandonNew locks and reads
    // it again.
    if (state == kNewWaybill) {
        abandonNew(key);
        return;
    }
    refuseInCollective(header);
    // The goods go back, and so do the account and cash rows of the invoice made from the
    // waybill; the lines and the currency totals stay with the cancelled waybill, and its
    // invoice is marked cancelled too.
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    // Keep{true, false} goes to removeDocumentRows together with the waybill's link.
    ledger.removeDocumentRows(waybillLink(key), ledger::Keep{true, false});
    m_uow.execute(QStringLiteral("update FATURA set FATURADURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? "
                                 "where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                  {kCancelled, dayStart(m_today), m_user, key, kWaybillLink, m_company});
    // The waybill's lines are not touched; only its state, change date and user are set.
    m_uow.execute(QStringLiteral("update IRSALIYE set IRSALIYEDURUMU = ?, DEGISTIRMETARIHI = ?, KULLANICI = ? "
                                 "where KAYITNO = ? and SIRKETKODU = ?"),
                  {kCancelled, dayStart(m_today), m_user, key, m_company});
    ledger.touchAccount(header.text(QStringLiteral("CARIKOD")));
    ledger.finish();
}

void WaybillPosting::abandonNew(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("IRSALIYEDURUMU")) != kNewWaybill)
        throw Refusal(waybilltexts::kSavedNotAbandoned);
    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    ledger.removeDocumentRows(waybillLink(key));
    // Any invoice linked to the new waybill is removed along with its lines before the waybill
    // rows go.
    removeInvoices(key);
    m_uow.execute(QStringLiteral("delete from IRSALIYEHAREKETI where IRSALIYEKAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    m_uow.execute(QStringLiteral("delete from IRSALIYE where KAYITNO = ? and SIRKETKODU = ?"), {key, m_company});
    ledger.touchAccount(header.text(QStringLiteral("CARIKOD")));
    ledger.finish();
}

qint64 WaybillPosting::invoice(qint64 key)
{
    RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("EVRAKCINSI")) != kWaybillLink)
        throw Refusal(waybilltexts::kOnlyOwnChange);
    const std::vector<RowValues> lines = readDocumentLines(m_uow, m_company, waybillTables(), key);
    if (lines.empty())
        throw Refusal(waybilltexts::kNoLines);
    const bool noNumber = isBlank(header, QStringLiteral("FATURANO"));
    const bool noDate = !dayOf(header, QStringLiteral("FATURATARIHI")).isValid();
    if (noNumber && noDate)
        throw Refusal(waybilltexts::kInvoiceNumberAndDateEmpty);
    if (noNumber)
        throw Refusal(waybilltexts::kInvoiceNumberEmpty);
    if (noDate)
        throw Refusal(waybilltexts::kInvoiceDateEmpty);
    // An invoice linked to the waybill has to be changed through the waybill; a second one is
    // refused.
    if (m_uow.first(QStringLiteral("select first 1 1 from FATURA where EVRAKKAYITNO = ? and EVRAKCINSI = ? and SIRKETKODU = ?"),
                    {key, kWaybillLink, m_company}))
        throw Refusal(waybilltexts::kHasInvoice);
    // checkInvoicing runs before the state check, so number, date and total problems are reported
    // even for an unposted waybill.
    checkInvoicing(header, key);
    if (header.text(QStringLiteral("IRSALIYEDURUMU")) != kPostedWaybill)
        throw Refusal(waybilltexts::kSaveBeforeInvoicing);

    ledger::Ledger ledger(m_uow, m_company, ledger::Stamp{m_user, m_today});
    // The waybill says from now on that it has its invoice: a change writes it again.
    m_uow.execute(QStringLiteral("update IRSALIYE set FATURAOLUSTUR = ?, KULLANICI = ?, DEGISTIRMETARIHI = ? "
                                 "where KAYITNO = ? and SIRKETKODU = ?"),
                  {QStringLiteral("E"), m_user, dayStart(m_today), key, m_company});
    // The invoice is written from the stored header and the stored lines, under a new key.
    const qint64 invoiceKey = writeInvoice(ledger, header, currencyTotals(lines), std::nullopt);
    ledger.finish();
    return invoiceKey;
}

void WaybillPosting::markPosted(qint64 key)
{
    const RowValues header = lockAndRead(key);
    if (header.text(QStringLiteral("IRSALIYEDURUMU")) == kCancelled)
        throw Refusal(waybilltexts::kCancelledNoChange);
    // Only the state is set: no lines are checked and no ledger rows are written.
    m_uow.execute(QStringLiteral("update IRSALIYE set IRSALIYEDURUMU = ?, KULLANICI = ?, DEGISTIRMETARIHI = ? "
                                 "where KAYITNO = ? and SIRKETKODU = ?"),
                  {kPostedWaybill, m_user, dayStart(m_today), key, m_company});
}

} // namespace prg::documents
