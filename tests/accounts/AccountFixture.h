#pragma once

// Cards and movements written straight into a test database, for the account tests.
#include "foundation/SignInContext.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QString>

namespace prg::test {

class AccountFixture : public ScreenTest {
protected:
    SignInContext signedIn(const QString& company = kCompany) const
    {
        SignInContext c;
        c.companyCode = company;
        c.userCode = QStringLiteral("3");
        c.userName = QStringLiteral("PERGEL");
        c.companyAddress = QStringLiteral("ATATÜRK CAD. 1 İZMİR");
        return c;
    }

    qint64 addCard(const QString& code, const QString& title = QStringLiteral("ALİ VELİ"), const QString& company = kCompany,
                   const QString& currency = QStringLiteral("TL"), const QString& kind = QStringLiteral("CARI KART"))
    {
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(QStringLiteral("AUTOINCFIRMALAR"));
        uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI, HESAPPARABIRIMI, KAYITTURU, "
                                   "CARIDURUMU, ILGILI, BORC, ALACAK, BAKIYE, DURUM, KAYIT_TARIHI) "
                                   "values (?, ?, ?, ?, ?, ?, 'AKTİF', 'AYŞE', 0, 0, 0, 'S', ?)"),
                    {key, company, code, title, currency, kind, QDate::currentDate().startOfDay()});
        uow.commit();
        return key;
    }

    qint64 addMovement(const QString& code, double debit, double credit, const QString& type = QStringLiteral("C.Hareket"),
                       const QString& currency = QStringLiteral("TL"), const QDate& date = QDate(2026, 1, 10),
                       const QString& company = kCompany, const QString& kind = QStringLiteral("CH"))
    {
        db::UnitOfWork uow(db());
        const qint64 key = uow.nextKey(QStringLiteral("AUTOINCCARIHAREKET"));
        uow.execute(QStringLiteral("insert into CARI_HAREKET (KAYITNO, SIRKETKODU, CARIKOD, CARIUNVAN, BORC, ALACAK, ISLEMTURU, "
                                   "PARABIRIMI, ISLEMTARIHI, VADETARIHI, EVRAKCINSI, EVRAKKAYITNO) values (?, ?, ?, 'ALİ VELİ', ?, ?, ?, ?, ?, ?, ?, 1)"),
                    {key, company, code, debit, credit, type, currency, date.startOfDay(), date.startOfDay(), kind});
        uow.commit();
        return key;
    }

    db::Row card(const QString& code, const QString& company = kCompany)
    {
        return db().read(QStringLiteral("select * from FIRMALAR where SIRKETKODU = ? and CARIKOD = ?"), {company, code}).at(0);
    }
};

} // namespace prg::test
