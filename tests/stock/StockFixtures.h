#pragma once

// Cards, movements and document lines written straight into a test database, and a recording
// double of the document that takes lines from the stock screens.
#include "foundation/Refusal.h"
#include "foundation/RowValues.h"
#include "stock/DocumentLineSink.h"
#include "stock/StockTotals.h"
#include "support/TestDatabase.h"

#include <vector>

namespace prg::test {

inline qint64 addCard(db::Database& db, const QString& company, const QString& code, const QString& name = {},
                      RowValues extra = {})
{
    db::UnitOfWork uow(db);
    const qint64 key = uow.nextKey(QStringLiteral("AUTOINCSTOK"));
    RowValues r;
    r.set(QStringLiteral("KAYIT_NO"), key);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("STOKNO"), code);
    r.set(QStringLiteral("MALZEMEADI"), name.isEmpty() ? code : name);
    r.merge(extra);
    insertRow(uow, QStringLiteral("STOK"), r);
    uow.commit();
    return key;
}

inline qint64 addMovement(db::Database& db, const QString& company, const QString& code, const QString& direction, double qty,
                          RowValues extra = {})
{
    db::UnitOfWork uow(db);
    const qint64 key = uow.nextKey(QStringLiteral("AUTOINCSTOKHAREKETI"));
    const bool in = direction == stock::kReceipt;
    RowValues r;
    r.set(QStringLiteral("KAYIT_NO"), key);
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("STOKNO"), code);
    r.set(QStringLiteral("ISLEMTURU"), direction);
    r.set(QStringLiteral("ISLEMCINSI"), stock::kKindInvoice);
    r.set(QStringLiteral("STOKHAREKETKODU"), QStringLiteral("1"));
    r.set(in ? QStringLiteral("GIRISMIKTAR") : QStringLiteral("CIKISMIKTAR"), qty);
    r.merge(extra);
    insertRow(uow, QStringLiteral("STOKHAREKETI"), r);
    uow.commit();
    return key;
}

// One line of FATURAHAREKETI or IRSALIYEHAREKETI for an item.
inline void addLine(db::Database& db, const QString& table, const QString& company, const QString& code)
{
    db::UnitOfWork uow(db);
    RowValues r;
    r.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINC") + table));
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("STOKKODU"), code);
    insertRow(uow, table, r);
    uow.commit();
}

inline void addSerial(db::Database& db, const QString& company, const QString& code, qint64 document = 0,
                      const QString& direction = stock::kReceipt, const QString& kind = stock::kKindInvoice)
{
    db::UnitOfWork uow(db);
    RowValues r;
    r.set(QStringLiteral("KAYIT_NO"), uow.nextKey(QStringLiteral("AUTOINCSERINOLAR")));
    r.set(QStringLiteral("SIRKETKODU"), company);
    r.set(QStringLiteral("STOKNO"), code);
    r.set(QStringLiteral("SERINO"), QStringLiteral("S-") + code);
    r.set(QStringLiteral("EVRAKKAYITNO"), static_cast<double>(document));
    r.set(QStringLiteral("EVRAKTURU"), kind);
    r.set(QStringLiteral("ISLEMTURU"), direction);
    insertRow(uow, QStringLiteral("SERINOLAR"), r);
    uow.commit();
}

// The calling invoice or waybill: records the lines it is given; can refuse the n-th line.
class RecordingDocument : public stock::DocumentLineSink {
public:
    explicit RecordingDocument(Kind kind = Kind::Invoice, bool locked = false)
        : m_kind(kind)
        , m_locked(locked)
    {
    }
    Kind kind() const override { return m_kind; }
    bool isLocked() const override { return m_locked; }
    void appendLine(const RowValues& line) override
    {
        if (static_cast<int>(lines.size()) == refuseAt)
            throw Refusal(QStringLiteral("Miktarı Boş Gecemezsiniz."));
        lines.push_back(line);
    }
    QString priceColumn() const override { return price; }
    double usdRate() const override { return usd; }
    double euroRate() const override { return euro; }
    QString currentLineItem() const override { return lineItem; }
    void fillCurrentLine(const RowValues& values, double remaining, const QString& replaced) override
    {
        filled = values;
        remainingStock = remaining;
        replacedItem = replaced;
        ++fills;
    }

    std::vector<RowValues> lines;
    int refuseAt = -1;
    QString price = QStringLiteral("SATISFIYATI1");
    double usd = 1, euro = 1;
    QString lineItem;
    RowValues filled;
    double remainingStock = 0;
    QString replacedItem;
    int fills = 0;

private:
    Kind m_kind;
    bool m_locked;
};

} // namespace prg::test
