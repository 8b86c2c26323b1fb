#pragma once

#include "foundation/Command.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <QDate>

// A company with three accounts (A, B, C), two bank accounts (X in TL, Y in USD) and the
// signed-in context of the cash and bank rules; a second company with the same codes shows a
// leak.
class TreasuryTest : public prg::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_context.companyCode = prg::test::kCompany;
        m_context.userName = QStringLiteral("PERGEL");
        inUnit([&](prg::db::UnitOfWork& uow) {
            for (const QString& company : {prg::test::kCompany, prg::test::kOtherCompany}) {
                for (const char* account : {"A", "B", "C"})
                    uow.execute(QStringLiteral("insert into FIRMALAR (FIRMA_KODU, SIRKETKODU, CARIKOD, FIRMA_ADI) values (?, ?, ?, ?)"),
                                {uow.nextKey(QStringLiteral("AUTOINCFIRMALAR")), company, QString::fromLatin1(account),
                                 QStringLiteral("FİRMA ") + QString::fromLatin1(account)});
                uow.execute(QStringLiteral("insert into BANKALAR (KAYITNO, SIRKETKODU, BANKAKODU, BANKAADI, HESAPTURU) values (?, ?, 'X', 'AKBANK', 'TL')"),
                            {uow.nextKey(QStringLiteral("AUTOINCBANKALAR")), company});
                uow.execute(QStringLiteral("insert into BANKALAR (KAYITNO, SIRKETKODU, BANKAKODU, BANKAADI, HESAPTURU) values (?, ?, 'Y', 'DENİZBANK', 'USD')"),
                            {uow.nextKey(QStringLiteral("AUTOINCBANKALAR")), company});
            }
        });
    }

    const prg::SignInContext& context() const { return m_context; }

    // The stored balance of an account card of the signed-in company.
    double balance(const QString& account)
    {
        return scalar(QStringLiteral("select BAKIYE from FIRMALAR where CARIKOD = ? and SIRKETKODU = ?"), {account, prg::test::kCompany})
            .toDouble();
    }

    // A trigger that fails every insert into `table` whose `column` is not empty: an injected
    // failure in the middle of a posting.
    void failInsertsInto(const QString& table, const QString& condition)
    {
        inUnit([&](prg::db::UnitOfWork& uow) {
            uow.execute(QStringLiteral("create exception E_TEST_FAIL 'injected failure'"));
        });
        inUnit([&](prg::db::UnitOfWork& uow) {
            uow.execute(QStringLiteral("create trigger T_TEST_FAIL for %1 before insert as begin if (%2) then exception E_TEST_FAIL; end")
                            .arg(table, condition));
        });
        db().forgetPreparedStatements();
    }

    prg::test::ScriptedMessages m_boxes;

private:
    prg::SignInContext m_context;
};
