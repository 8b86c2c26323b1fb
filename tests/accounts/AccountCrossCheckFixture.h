#pragma once

// Account A with every kind of row the account check compares; shared by the rule tests and the
// movement screen's test.
#include "accounts/AccountCrossCheck.h"
#include "accounts/AccountFixture.h"
#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"

namespace prg::test {

using namespace prg::accounts;
using namespace Qt::StringLiterals;

inline const QDate kDay(2026, 5, 4);

// Account A with every kind of row the check compares, as the postings write them: invoices
// (one on account, one paid in cash, one by card, one cancelled), cash rows of the cash screen
// (one in a second currency, one of the card's cash closing) and bank rows of the bank screen
// (a wire and a withdrawal into the cash box that names A but writes no account row). The other
// company holds the same code with nothing but broken rows.
class AccountCrossCheckTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        addCard(u"A"_s, u"FİRMA A"_s);
        addCard(u"A"_s, u"FİRMA A"_s, kOtherCompany);
        m_invoice = addInvoice(u"F-1"_s, 1180, u"ESKİ FATURA"_s);
        addAccountRow(u"F-1"_s, u"Fatura"_s, u"FTR"_s, m_invoice, 1180, 0);
        const qint64 paid = addInvoice(u"F-2"_s, 236, u"ESKİ FATURA"_s);
        addAccountRow(u"F-2"_s, u"Fatura"_s, u"FTR"_s, paid, 236, 0);
        addAccountRow(u"F-2"_s, u"Nakit"_s, u"FTR"_s, paid, 0, 236);
        exec(u"insert into KASA (KAYITNO, SIRKETKODU, KASAADI, CARIKOD, CARIUNVAN, ISLEMCINSI, ISLEMTURU, TUTAR, GELIR, PARABIRIMI, "
             "EVRAKNO, ISLEMTARIHI, EVRAKTURU, EVRAKKAYITNO) values (gen_id(AUTOINCKASA, 1), ?, 'KASA', 'A', 'FİRMA A', 'Nakit', "
             "'Gelir', 236, 236, 'TL', 'F-2', ?, 'FTR', ?)"_s,
             {kCompany, kDay.startOfDay(), double(paid)});
        const qint64 card = addInvoice(u"F-3"_s, 590, u"ESKİ FATURA"_s);
        addAccountRow(u"F-3"_s, u"Fatura"_s, u"FTR"_s, card, 590, 0);
        addAccountRow(u"F-3"_s, u"Havale"_s, u"FTR"_s, card, 0, 590);
        exec(u"insert into BANKA (KAYITNO, SIRKETKODU, BANKAKODU, CARIKOD, CARIUNVAN, ISLEMCINSI, ISLEMTURU, TUTAR, GIRIS, PARABIRIMI, "
             "EVRAKNO, ISLEMTARIHI, EVRAKCINSI, EVRAKKAYITNO) values (gen_id(AUTOINCBANKA, 1), ?, 'X', 'A', 'FİRMA A', 'Nakit', "
             "'Giriş', 590, 590, 'TL', ?, ?, 'FTR', ?)"_s,
             {kCompany, u"F-"_s + QString::number(card), kDay.startOfDay(), double(card)});
        // A cancelled invoice has no rows and is no difference.
        addInvoice(u"F-4"_s, 99, u"İPTAL"_s);

        m_cash = postCash(cashRow(500));
        RowValues usd = cashRow(3000);
        usd.set(u"DOVIZTUTARI"_s, 100.0);
        usd.set(u"PARABIRIMI2"_s, u"USD"_s);
        postCash(usd);
        // The card's cash closing: a cash row linked to itself and its account row.
        exec(u"insert into KASA (KAYITNO, SIRKETKODU, KASAADI, CARIKOD, ISLEMCINSI, ISLEMTURU, TUTAR, GELIR, PARABIRIMI, "
             "ISLEMTARIHI, EVRAKTURU, EVRAKKAYITNO) values (777001, ?, 'KASA', 'A', 'Nakit', 'Gelir', 40, 40, 'TL', ?, 'KASA', 777001)"_s,
             {kCompany, kDay.startOfDay()});
        addAccountRow(u"K-777001"_s, u"Nakit"_s, u"KASA"_s, 777001, 0, 40);

        m_bank = postBank(bankRow(treasury::kBankKindWire, 750));
        postBank(bankRow(treasury::kBankKindToCash, 200));

        // The other company: an invoice without its account row and a lone account cash row.
        exec(u"insert into FATURA (KAYITNO, SIRKETKODU, CARIKOD, CARIUNVAN, FATURANO, FATURATARIHI, GENELTOPLAM, FATURADURUMU, EVRAKCINSI) "
             "values (gen_id(AUTOINCFATURA, 1), ?, 'A', 'FİRMA A', 'X-1', ?, 10, 'ESKİ FATURA', 'FTR')"_s,
             {kOtherCompany, kDay});
        addAccountRow(u"K-1"_s, u"Nakit"_s, u"KASA"_s, 1, 0, 7, kOtherCompany);
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        inUnit([&](db::UnitOfWork& uow) { uow.execute(sql, params); });
    }

    qint64 addInvoice(const QString& number, double total, const QString& state)
    {
        return inUnit([&](db::UnitOfWork& uow) {
            const qint64 key = uow.nextKey(u"AUTOINCFATURA"_s);
            uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, CARIKOD, CARIUNVAN, FATURANO, FATURATARIHI, GENELTOPLAM, "
                        "FATURADURUMU, EVRAKCINSI) values (?, ?, 'A', 'FİRMA A', ?, ?, ?, ?, 'FTR')"_s,
                        {key, kCompany, number, kDay, total, state});
            return key;
        });
    }

    void addAccountRow(const QString& number, const QString& type, const QString& kind, qint64 source, double debit, double credit,
                       const QString& company = kCompany)
    {
        exec(u"insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, CARIUNVAN, EVRAKNO, ISLEMTURU, BORC, ALACAK, PARABIRIMI, "
             "ISLEMTARIHI, EVRAKCINSI, EVRAKKAYITNO) values (gen_id(AUTOINCCARIHAREKET, 1), ?, 'A', 'FİRMA A', ?, ?, ?, ?, 'TL', ?, ?, ?)"_s,
             {company, number, type, debit, credit, kDay.startOfDay(), kind, double(source)});
    }

    RowValues cashRow(double amount)
    {
        RowValues r(u"KASA"_s);
        r.set(u"KAYITNO"_s, inUnit([](db::UnitOfWork& uow) { return uow.nextKey(u"AUTOINCKASA"_s); }));
        r.set(u"KASAADI"_s, u"KASA"_s);
        r.set(u"ISLEMCINSI"_s, treasury::kCashKindCash);
        r.set(u"ISLEMTURU"_s, treasury::kIncome);
        r.set(u"CARIKOD"_s, u"A"_s);
        r.set(u"CARIUNVAN"_s, u"FİRMA A"_s);
        r.set(u"TUTAR"_s, amount);
        r.set(u"PARABIRIMI"_s, u"TL"_s);
        r.set(u"ISLEMTARIHI"_s, kDay.startOfDay());
        r.set(u"DOVIZKURU"_s, 1.0);
        return r;
    }

    RowValues bankRow(const QString& kind, double amount)
    {
        RowValues r(u"BANKA"_s);
        r.set(u"KAYITNO"_s, inUnit([](db::UnitOfWork& uow) { return uow.nextKey(u"AUTOINCBANKA"_s); }));
        r.set(u"BANKAKODU"_s, u"X"_s);
        r.set(u"BANKAADI"_s, u"AKBANK"_s);
        r.set(u"ISLEMCINSI"_s, kind);
        r.set(u"ISLEMTURU"_s, kind == treasury::kBankKindToCash ? treasury::kOutflow : treasury::kInflow);
        r.set(u"CARIKOD"_s, u"A"_s);
        r.set(u"CARIUNVAN"_s, u"FİRMA A"_s);
        r.set(u"TUTAR"_s, amount);
        r.set(u"PARABIRIMI"_s, u"TL"_s);
        r.set(u"ISLEMTARIHI"_s, kDay.startOfDay());
        r.set(u"VADETARIHI"_s, kDay.startOfDay());
        return r;
    }

    qint64 postCash(const RowValues& row)
    {
        return inUnit([&](db::UnitOfWork& uow) { return treasury::postCashRow(uow, signedIn(), row, true, kDay).key; });
    }
    qint64 postBank(const RowValues& row)
    {
        return inUnit([&](db::UnitOfWork& uow) { return treasury::postBankRow(uow, signedIn(), row, true, false, kDay).key; });
    }

    // The messages of the check after `change`, which is rolled back afterwards.
    QStringList messagesAfter(const QString& change)
    {
        db::UnitOfWork uow(db());
        if (!change.isEmpty())
            uow.execute(change);
        return crossCheckMessages(AccountCrossCheck(uow, kCompany, u"A"_s));
    }

    qint64 m_invoice = 0;
    qint64 m_cash = 0;
    qint64 m_bank = 0;
};

} // namespace prg::test
