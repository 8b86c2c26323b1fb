#pragma once

// The invoices the invoice search tests look through: three of the signed-in company (numbers,
// titles with Turkish letters, quotes and "%", several types, states and totals) and one of the
// other company that no search may find.
#include "documents/InvoiceSearch.h"
#include "support/ScriptedMessages.h"

#include <QDate>
#include <QStringList>

namespace prg::test {

class InvoiceSearchTest : public ScreenTest {
protected:
    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        ScreenTest::SetUp();
        invoice(kCompany, u"12345"_s, QDate(2024, 1, 12), u"C1"_s, u"ŞAHİN TİCARET"_s, u"SATIŞ FATURASI"_s, u"ESKİ FATURA"_s, 118);
        invoice(kCompany, u"A-12-B"_s, QDate(2024, 2, 1), u"C2"_s, u"İPEK \"ÖZEL\" 50%"_s, u"ALIM FATURASI"_s, u"İPTAL"_s, 1200.5);
        invoice(kCompany, u"129"_s, QDate(2024, 1, 12), u"SA1"_s, u"SAHRA LTD"_s, u"SATIŞ İADE FATURASI"_s, u"YENİ FATURA"_s, 18);
        invoice(kOtherCompany, u"12999"_s, QDate(2024, 1, 12), u"C1"_s, u"ŞAHİN TİCARET"_s, u"SATIŞ FATURASI"_s, u"ESKİ FATURA"_s, 5);
    }

    void invoice(const QString& company, const QString& number, const QDate& date, const QString& account, const QString& title,
                 const QString& type, const QString& state, double total)
    {
        using namespace Qt::StringLiterals;
        db::UnitOfWork uow(db());
        uow.execute(u"insert into FATURA (KAYITNO, SIRKETKODU, FATURANO, FATURATARIHI, CARIKOD, CARIUNVAN, FATURATURU, "
                    u"FATURADURUMU, GENELTOPLAM) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {uow.nextKey(u"AUTOINCFATURA"_s), company, number, date.startOfDay(), account, title, type, state, total});
        uow.commit();
    }

    // The numbers found, in number order (the list's own order depends on the column searched).
    QStringList numbers(const LookupQuery& q)
    {
        using namespace Qt::StringLiterals;
        QStringList out;
        for (const db::Row& r : db().read(q.sql + u" order by "_s + q.orderBy, q.params))
            out << r.text(u"FATURANO");
        out.sort();
        return out;
    }
};

} // namespace prg::test
