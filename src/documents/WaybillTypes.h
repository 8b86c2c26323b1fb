#pragma once

#include "documents/InvoiceTypes.h"
#include "ledger/Links.h"

#include <QString>
#include <QStringList>

namespace prg::documents {

// The four waybill types and their sides are the ledger's (ledger/Links.h).
using ledger::kPurchaseReturnWaybill;
using ledger::kPurchaseWaybill;
using ledger::kSalesReturnWaybill;
using ledger::kSalesWaybill;

// The four waybill types in the order the screen lists them.
const QStringList& waybillTypes();
// The invoice type written when a waybill of this type is invoiced; empty for another text.
QString invoiceTypeFor(const QString& waybillType);
// The two payment kinds a waybill may carry to its invoice: "Kapalı" and "Acık".
const QStringList& waybillPaymentKinds();

// States (IRSALIYEDURUMU) and the link kind of rows a waybill and the invoice made from it write.
inline const QString kNewWaybill = QStringLiteral("YENİ İRSALİYE");
inline const QString kPostedWaybill = QStringLiteral("ESKİ İRSALİYE");
inline const QString kWaybillLink = QStringLiteral("IRSLY");

// The waybill's own texts, letter for letter.
namespace waybilltexts {
inline const QString kInvalidType = QStringLiteral(" UYARI .... Farklı İrsaliye Türü Yazamassınız ");
inline const QString kInvalidPaymentKind = QStringLiteral(" UYARI .... Farklı ( Acık / Kapalı dışında ) Türü Yazamassınız ");
inline const QString kLocked = QStringLiteral(
    " UYARI  İRSALİYE KİLİTLİ .... İrsaliyede Değişiklik Yapmak İstiyorsanız Önce DEĞİŞTİR Tuşuna Basın ");
inline const QString kNoLines = QStringLiteral("İrsaliyeye Hiç Stok Girişi Yapmamışsınız. Boş İrsaliye Giremessiniz ! ");
inline const QString kSaveQuestion = QStringLiteral("Bu İrsaliye Bilgilerini Kaydetmek İstiyormusunuz ? ");
inline const QString kTypeEmpty = QStringLiteral("İrsaliye Türü Boş Gecemezsiniz.Bir İrsaliye Türü Seclisiniz");
inline const QString kDateEmpty = QStringLiteral("İrsaliye Tarihini Boş Gecemezsiniz.İrsaliye Tarihi Vermelisiniz");
inline const QString kNumberEmpty = QStringLiteral("İrsaliye No Boş Gecemezsiniz.Fatura Numarası Vermelisiniz");
inline const QString kAccountEmpty = QStringLiteral("Carı Kod Boş Olamaz.Lütfen Carı Kart Seciniz");
inline const QString kNumberUsed =
    QStringLiteral("Bu İrsaliye No Önceden Kullanılmış. Lütfen Farklı Bir İrsaliye No Kullanınız");
inline const QString kInvoiceQuestion = QStringLiteral(
    "Bu İrsaliyenin  F A T U R A S I N I  D A   O L U Ş T U R M A K   İstiyor musunuz ? ");
inline const QString kInvoiceNumberFirst = QStringLiteral("Fatura No ve Tarihini Girmelisiniz");

// Invoicing a waybill.
inline const QString kInvoiceAskQuestion = QStringLiteral("Bu İrsaliyeyi Faturalaştırmak İstiyor musunuz ? ");
inline const QString kInvoiceNumberEmpty = QStringLiteral("Fatura No Boş Gecemezsiniz.Fatura Numarası Vermelisiniz");
inline const QString kInvoiceDateEmpty = QStringLiteral("Fatura Tarihini Boş Gecemezsiniz.Fatura Tarihi Vermelisiniz");
inline const QString kInvoiceNumberAndDateEmpty =
    QStringLiteral("Fatura No ve Fatura Tarihi Boş Olamaz. Öncelikle Bu Alanları Doldurun");
inline const QString kHasInvoice = QStringLiteral(
    "U Y A R I  1:  Bu İrsaliyenin Bir Faturası Var. İ K İ N C İ   B İ R   F A T U R A   Kesilemez.");
inline const QString kInvoiceNumberTaken = QStringLiteral(
    "U Y A R I  2 :  Bu İrsaliyenin Bir Faturası Var. İ K İ N C İ   B İ R   F A T U R A   Kesilemez.");
inline const QString kNoPrices = QStringLiteral(
    "U Y A R I  3 :  İrsaliyeyi Faturalaştırmak İçin Malzemelere  F İ Y A T  Girmelisiniz.");
inline const QString kSaveBeforeInvoicing = QStringLiteral(
    "Öncelikle İrsaliyeyi Kaydetmelisiniz.Kaydetme İşleminden Sonra İrsaliyeyi Faturalaştırabilirsiniz");

// Change, cancellation, abandoning.
inline const QString kSaveFirst = QStringLiteral("Önce İrsaliyeyi Kaydetmelisiniz ! ");
inline const QString kOnlyOwnChange = QStringLiteral(
    "Bu Ekranda Yanlızca İrsaliye (IRSLY) Kaynaklı Kayıtlarda Değişiklik Yapabilirsiniz. "
    "Değişiklik İçin Dosyanının İşlendiği Kaynak Ekrana Gitmelisiniz ");
inline const QString kCancelledNoChange = QStringLiteral("İrsaliye İPTAL edilmiş. Değişiklik Yapamassınız ");
inline const QString kChangeQuestion = QStringLiteral("Bu İrsaliye Üzerinde   D E G İ Ş İ K L İ K   Yapmak İstiyor musunuz ? ");
inline const QString kInvoiceRemovedNotice = QStringLiteral(
    "ÖNEMLİ HATIRLATMA  :  Bu İrsaliyenin Bir FATURASI  VARDI . Değiştir İşlemi ile bu FATURA şuan  S İ L İ N D İ . "
    "İrsaliyeyi Kaydettikten sonra eğer silinen FATURAYI tekrardan oluşturmak istiyorsanız  İrsaliyeyi Faturalaştırmanız "
    "Gerekmektedir.");
inline const QString kCancelQuestion = QStringLiteral("Bu İrsaliyeyi İPTAL Etmek İstiyormusunuz ? ");
inline const QString kOnlyOwnCancel = QStringLiteral(
    "Bu Ekranda Yanlızca İrsaliye (IRSLY) Kaynaklı Kayıtları İptal Edebilirsiniz. "
    "İptal İçin Dosyanının İşlendiği Kaynak Ekrana Gitmelisiniz ");
inline const QString kAlreadyCancelled = QStringLiteral("Bu İrsaliye Zaten İPTAL Edilmiş. Yeniden İptal Edemessiniz ");
inline const QString kAbandonQuestion = QStringLiteral("Bu Yeni İrsaliye Kaydından Vazgeçmek İstiyormusunuz ? ");
inline const QString kSavedNotAbandoned =
    QStringLiteral("Kaydedilmiş Bir İrsaliyeden Vazgeçilemez. İrsaliyeyi İptal Etmek İçin İrsaliyeyi İptal Et Kısmını Kullanınız.");
inline const QString kCancelSavedQuestion = QStringLiteral("Bu Eski İrsaliyeyi İPTAL Etmek İstiyormusunuz ? ");
inline const QString kNotSavedQuestion = QStringLiteral("İrsaliye Bilgileri Kaydedilmemiş. Kaydetmek İstiyor musunuz ? ");
inline const QString kChangedQuestion = QStringLiteral("İrsaliye Bilgileri Değiştirmek İstiyor musunuz ? ");
inline const QString kOverdue = QStringLiteral(
    "En Son %1 Tarihinde Kesilen Faturadan Dolayı Bakiye (%2 ) Göründüğünden Çıkış İşlemi Yapamazsınız");
inline const QString kLineLimit = QStringLiteral("Bu İrsaliyeye %1 Kalem Malzemeden Fazla Giriş Yapamazsınız");

// A waybill that belongs to an invoice of several waybills changes or goes only after that
// invoice was cancelled: otherwise the invoice would bill goods that no longer moved.
inline const QString kInCollectiveInvoice = QStringLiteral(
    "Bu İrsaliye %1 Nolu Toplu İrsaliye Faturasına Bağlı. Değiştirmek veya İptal Etmek İçin Önce O Faturayı İptal Etmelisiniz.");
} // namespace waybilltexts

} // namespace prg::documents
