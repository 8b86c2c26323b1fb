#pragma once

#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QStringList>

namespace prg {

// RecordNumbering: a new row's key comes from its table's generator (AUTOINC + table name,
// names as the schema declaration keeps them) at the moment the row is started; it is shown
// while the row is filled and used for document links before the row is saved. An abandoned
// row leaves a gap. There is no MAX+1 numbering.
class RecordNumbering {
public:
    static qint64 nextKey(db::UnitOfWork& uow, const QString& table);
    static QString generatorOf(const QString& table);
    static QString keyColumnOf(const QString& table) { return prg::keyColumnOf(table); }
};

// NewRowStamp: what every started row gets: SIRKETKODU := company, KULLANICI := user name,
// DEGISTIRMETARIHI := today (time zero), KILIT := "H", and 0 in the amount columns the screen
// lists. Columns the table does not have are left out (not every table has KILIT); an amount
// column that the table does not have is a programming error (DbError(Usage)).
class NewRowStamp {
public:
    static void apply(RowValues& row, const QString& table, const SignInContext& context,
                      const QStringList& amountColumns = {});

    // RecordNumbering and NewRowStamp together: the values of a row started now.
    static RowValues startRow(db::UnitOfWork& uow, const QString& table, const SignInContext& context,
                              const QStringList& amountColumns = {});

    // The stamp of a row written again (KULLANICI and DEGISTIRMETARIHI only).
    static void touch(RowValues& row, const QString& table, const SignInContext& context);
};

// The checks before a change ("Değiştir"), in their order; the first that fails throws its
// Refusal and the command stops.
struct ChangeCheck {
    // 1. The record was written on this screen; otherwise the screen's own message.
    bool writtenHere = true;
    QString notWrittenHereMessage;
    // 2. The record's date is within `allowedDays` of today ("Değişiklik Yapmanız İçin Tanınan
    //    Süre Dolmuştur."). A record without a date passes.
    QDate recordDate;
    int allowedDays = 365;
    QDate today = QDate::currentDate();
    // 3. The DEGISTIRME flag ("Bu İşlem İçin Yetkili Değilsiniz").
    bool changeAllowed = true;
    // 4. The row is not a new unsaved row ("Önce İşlemi Kaydetmelisiniz ! ").
    bool isNewUnsaved = false;

    void require() const;
};

} // namespace prg
