#pragma once

#include "documents/DocumentSettings.h"
#include "foundation/ActionFlags.h"
#include "foundation/RowValues.h"
#include "foundation/SignInContext.h"
#include "foundation/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

// "Çoklu İrsaliye Faturalaştırma": posted waybills of one account collected into one new invoice
// ("İRSALİYELERİ FATURALAŞTIRMA"). The invoice is marked "TOPLU İRSALİYE", so that its posting
// moves no goods (the waybills moved them); each waybill carries the invoice's number and date,
// and the invoice's collection note lists the waybills' numbers.
namespace prg::documents {

namespace collectivetexts {
inline const QString kWaybillChoiceFirst = QStringLiteral("Faturanın İrsaliyeştirilmesi E Olarak Secilmeli");
inline const QString kNumberEmpty = QStringLiteral("Fatura No Boş Gecemezsiniz.Fatura Numarası Vermelisiniz");
inline const QString kAccountEmpty = QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz");
inline const QString kTitle = QStringLiteral("İRSALİYELERİ FATURALAŞTIRMA");
// The note that lists the waybills of the invoice (ACIKLAMALAR.KULLANICI).
inline const QString kNoteUser = QStringLiteral("TOPLU İRSALİYE");
inline const QString kNoteKind = QStringLiteral("Fatura");
inline const QString kOnlyNewInvoice =
    QStringLiteral("İrsaliyeler yalnızca henüz kaydedilmemiş yeni bir faturaya aktarılabilir. Önce yeni bir fatura açınız.");
inline const QString kNoWaybill = QStringLiteral("Faturalaştırılacak irsaliye seçilmedi.");
inline const QString kWaybillNotFound = QStringLiteral("Seçilen irsaliyelerden biri bulunamadı.");
inline const QString kNotPosted = QStringLiteral("%1 Nolu İrsaliye Kaydedilmemiş veya İptal Edilmiş; faturalaştırılamaz.");
inline const QString kAlreadyInvoiced = QStringLiteral("%1 Nolu İrsaliye Daha Önce Faturalaştırılmış.");
inline const QString kOtherAccount = QStringLiteral(
    "%1 Nolu İrsaliye Başka Bir Cariye Ait. Bir Faturaya Yalnızca Faturanın Carisinin İrsaliyeleri Aktarılabilir.");
inline const QString kTypeMismatch = QStringLiteral("%1 Nolu İrsaliyenin Türü (%2) Faturanın Türüne (%3) Uymuyor.");
inline const QString kLinkFixed = QStringLiteral(
    "Toplu irsaliye faturasının numarası, tarihi ve carisi değiştirilemez: irsaliyeleri faturaya bu bilgilerle bağlıdır.");
// An invoice of several waybills moves no goods: lines typed into it would never move theirs.
inline const QString kOwnLines = QStringLiteral(
    "Faturada Elle Girilmiş Kalemler Var. İrsaliyeler Yalnızca Kalemi Olmayan Yeni Bir Faturaya Aktarılabilir.");
inline const QString kNoTypedLines =
    QStringLiteral("Toplu İrsaliye Faturasına Elle Kalem Girilemez; Bu Faturanın Kalemleri Stoktan Düşülmez.");
inline const QString kNoteFull = QStringLiteral(
    "Faturanın toplu irsaliye açıklamasına bu irsaliye numaraları sığmıyor (en çok 255 harf). Daha az irsaliye seçiniz.");
} // namespace collectivetexts

// What an invoice needs before waybills are collected into it: IRSALIYEOLUSTUR "E", a number
// and an account (the refusal of the first that is missing).
void checkCollectiveTarget(const RowValues& invoice);

struct CollectiveResult {
    RowValues header;   // the invoice's header as stored, its totals computed from all its lines
    int linesAdded = 0;
    QString note;       // the collection note's text: the waybills' numbers, the newest first
};

// Collects `waybillKeys` (in that order) into the new invoice `invoiceKey`, in the caller's unit
// of work and a constant number of requests. Needs special right 2 of the invoice screen; the
// invoice must be new ("YENİ FATURA"), with IRSALIYEOLUSTUR "E", a number and an account. Each
// waybill must be a posted waybill of the waybill screen, of the invoice's account, of the type
// that goes with the invoice's type, and not yet invoiced; an invoice not collected into before
// has no lines of its own (they would never move their goods). Every check comes before the first
// write. Then: the waybills' lines (with `copyLines`, "Hareketleri Aktarsın mı ?") become lines
// of the invoice; every waybill gets the invoice's number and date and the explanation "TOPLU
// İRSALİYE", whatever the header option says (a waybill left unmarked would be invoiced again);
// the invoice gets the last waybill's number and date, the explanation "TOPLU İRSALİYE" and its
// totals; the collection note gets each waybill's number in front of its text.
CollectiveResult collectWaybills(db::UnitOfWork& uow, const SignInContext& context, const ActionFlags& invoiceFlags,
                                 const DocumentSettings& invoiceSettings, qint64 invoiceKey, const QList<qint64>& waybillKeys,
                                 const QDate& today, bool copyLines = true);

// The same into an invoice the collection makes itself: a new invoice ("YENİ FATURA", as "Yeni"
// on the invoice screen stores it, with key `invoiceKey` that its entry took) of the account
// `accountCard` (a FIRMALAR row), numbered `number` on `date`, of the invoice type that goes with
// `waybillType`, IRSALIYEOLUSTUR "E"; then collectWaybills into it. Needs the invoice screen's
// new-record right and special right 2. Every refusal comes before the first write; the caller's
// unit of work holds it all. The invoice is saved (posted) on the invoice screen.
CollectiveResult collectIntoNewInvoice(db::UnitOfWork& uow, const SignInContext& context, const ActionFlags& invoiceFlags,
                                       const DocumentSettings& invoiceSettings, qint64 invoiceKey, const db::Row& accountCard,
                                       const QString& number, const QDate& date, const QString& waybillType,
                                       const QList<qint64>& waybillKeys, const QDate& today, bool copyLines = true);

// A new invoice of several waybills abandoned, or such an invoice cancelled: its waybills no
// longer carry its number, date and explanation, so that they can be invoiced again.
void releaseCollectedWaybills(db::UnitOfWork& uow, const QString& company, const RowValues& invoice, const QString& user,
                              const QDate& today);

// An invoice of several waybills keeps the number, date and account its waybills carry: refuses
// `edits` that change one of them on a `stored` header marked "TOPLU İRSALİYE".
void checkCollectiveLink(const RowValues& stored, const RowValues& edits);

} // namespace prg::documents
