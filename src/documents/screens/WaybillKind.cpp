#include "documents/screens/WaybillKind.h"

#include "documents/DocumentSettings.h"
#include "documents/WaybillTypes.h"
#include "documents/screens/InvoiceKind.h"
#include "ledger/Links.h"
#include "shell/ModuleAdmission.h"

#include <algorithm>

namespace prg::documents {

using ui::Field;
using ui::GridColumn;

ui::ScreenInfo waybillScreenInfo()
{
    ui::ScreenInfo info{QStringLiteral("İrsaliye"), QStringLiteral("irsaliye"), waybillSettingsMap().layout, {},
                        shell::ModuleAdmission::mainQuickMenu()};
    info.lockedText = QStringLiteral("İRSALİYE KİLİTLİ");
    info.editingText = QStringLiteral("İRSALİYEYİ DÜZENLE");
    return info;
}

ui::DocumentKind waybillKind()
{
    // What the waybill shares with the invoice (totals, "Detaylar", the currency totals, the
    // warnings, the computed columns) comes from the invoice's kind.
    ui::DocumentKind k = invoiceKind();
    k.headerTable = QStringLiteral("IRSALIYE");
    k.lineTable = QStringLiteral("IRSALIYEHAREKETI");
    k.lineLinkColumn = QStringLiteral("IRSALIYEKAYITNO");
    k.linkKind = ledger::kindsOf(ledger::Source::Waybill).totals;
    k.stateColumn = QStringLiteral("IRSALIYEDURUMU");
    k.newState = kNewWaybill;
    k.entryKind = NewDocumentEntry::Kind::Waybill;

    ui::DocumentTexts& t = k.texts;
    t.changeQuestion = waybilltexts::kChangeQuestion;
    t.abandonQuestion = waybilltexts::kAbandonQuestion;
    t.deleteQuestion = waybilltexts::kAbandonQuestion;
    t.notSavedQuestion = waybilltexts::kNotSavedQuestion;
    t.changedQuestion = waybilltexts::kChangedQuestion;
    t.savedCancelHint = waybilltexts::kSavedNotAbandoned;
    t.saveFirst = waybilltexts::kSaveFirst;
    t.lockedText = waybilltexts::kLocked;
    t.documentCount = QStringLiteral("İrsaliye Sayısı: ");
    t.lineCount = QStringLiteral("İrsaliyede %1 Kalem %2 Ürün Var");
    t.fullList = QStringLiteral("Tüm İrsaliye  Listesi");
    t.documentTab = QStringLiteral("İrsaliye");
    t.linesBox = QStringLiteral("Ürün Listesi");
    t.navigationTips = {QStringLiteral("İlk İrsaliye"), QStringLiteral("Önceki İrsaliye"), QStringLiteral("Sonraki İrsaliye"),
                        QStringLiteral("Son İrsaliye")};
    t.leftBehindQuestion = QStringLiteral("Yarım Kalmış Yeni Bir İrsaliye Var (İrsaliye No: %1, Tarihi: %2, Kullanıcı: %3). "
                                          "Bu İrsaliyeye Devam Etmek İstiyormusunuz ? ");
    t.discardQuestion = QStringLiteral("Yarım Kalmış Bu Yeni İrsaliyeyi Silmek İstiyormusunuz ? ");
    t.takenElsewhere = QStringLiteral("Bu İrsaliye Başka Bir Kullanıcı Tarafından Düzenleniyor.");

    ui::DocumentCommands& c = k.commands;
    c.menu = {QStringLiteral("İrsaliye")};
    c.save = {QStringLiteral("Kaydet"), QKeySequence(Qt::Key_F5), true, QStringLiteral("Kaydet F5")};
    c.create = {QStringLiteral("Yeni"), QKeySequence(Qt::Key_F2), true, QStringLiteral("Yeni İrsaliye F2")};
    c.cancel = {QStringLiteral("  İptal"), QKeySequence(Qt::Key_F3), true, QStringLiteral("İrsaliye İptal F3")};
    c.change = {QStringLiteral(" Değiştir"), QKeySequence(Qt::Key_F4), true, QStringLiteral("Değiştir F4")};
    c.remove = {QStringLiteral("  Sil"), QKeySequence(Qt::CTRL | Qt::Key_Delete), true, QStringLiteral("İrsaliye Sil  Ctrl+ Del")};
    c.close = {QStringLiteral("    Kapat   "), QKeySequence(Qt::CTRL | Qt::Key_K), true, QStringLiteral("Kapat  Ctrl+K")};

    const QStringList yesNo{QStringLiteral("E"), QStringLiteral("H")};
    k.headerFields = {
        Field::choice(QStringLiteral("İrsaliye Türü"), QStringLiteral("IRSALIYETURU"), waybillTypes()),
        Field::text(QStringLiteral("İrsaliye No"), QStringLiteral("IRSALIYEO")),
        Field::date(QStringLiteral("İrsaliye Tarihi"), QStringLiteral("IRSALIYETARIHI")),
        Field::choice(QStringLiteral("Acik Kapalı"), QStringLiteral("ACIKKAPALI"), waybillPaymentKinds()),
        Field::date(QStringLiteral("Vade Tarihi"), QStringLiteral("VADETARIHI")),
        Field::text(QStringLiteral("Cari Kodu"), QStringLiteral("CARIKOD")).readOnly(),
        Field::text(QStringLiteral("Cari Ünvan"), QStringLiteral("CARIUNVAN")),
        Field::text(QStringLiteral("Cari Adres"), QStringLiteral("CARIADRES")),
        Field::text(QStringLiteral("V.Dairesi"), QStringLiteral("VDAIRESI")),
        Field::text(QStringLiteral("V.No"), QStringLiteral("VNO")),
        Field::text(QStringLiteral("Fatura No"), QStringLiteral("FATURANO")),
        Field::date(QStringLiteral("Fatura Tarihi"), QStringLiteral("FATURATARIHI")),
        Field::choice(QStringLiteral("Fatura Oluştur"), QStringLiteral("FATURAOLUSTUR"), yesNo),
        Field::text(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA")),
        Field::text(QStringLiteral("Özel Kod"), QStringLiteral("OZELKOD")),
        Field::text(QStringLiteral("İ.Grup Kodu"), QStringLiteral("IOZELGRUBU")),
        Field::text(QStringLiteral("Satış Temsilcisi"), QStringLiteral("SATISTEMSILCISI")),
        Field::text(QStringLiteral("Ödeme Şekli"), QStringLiteral("ODEMESEKLI")),
        Field::text(QStringLiteral("Durumu"), QStringLiteral("IRSALIYEDURUMU")).readOnly(),
    };

    // The grid shows the invoice's line columns except the special multipliers.
    std::erase_if(k.lineColumns, [](const ui::LineColumn& c) {
        return c.column.startsWith(QLatin1String("OZELCARPAN")) || c.column == QLatin1String("OZELTOPLAM");
    });

    k.fullListColumns = {GridColumn::text(QStringLiteral("IRSALIYETURU"), QStringLiteral("İrsaliye Türü")).withWidth(170),
                         GridColumn::text(QStringLiteral("IRSALIYEO"), QStringLiteral("İrsaliye No")),
                         GridColumn::date(QStringLiteral("IRSALIYETARIHI"), QStringLiteral("İrsaliye Tarihi")),
                         GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari Kodu")),
                         GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari Ünvan")),
                         GridColumn::number(QStringLiteral("MALZEMETUTARI"), QStringLiteral("Toplam Tutarı")).summed(),
                         GridColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv Tutarı")).summed(),
                         GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("Genel Toplam")).summed(),
                         GridColumn::text(QStringLiteral("ACIKKAPALI"), QStringLiteral("Acik Kapalı")),
                         GridColumn::text(QStringLiteral("FATURANO"), QStringLiteral("Fatura No")),
                         GridColumn::date(QStringLiteral("FATURATARIHI"), QStringLiteral("Fatura Tarihi")),
                         GridColumn::text(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("Fatura Oluştur")),
                         GridColumn::text(QStringLiteral("OZELKOD"), QStringLiteral("Özel Kod")),
                         GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
                         GridColumn::text(QStringLiteral("IRSALIYEDURUMU"), QStringLiteral("Durumu"))};
    return k;
}

} // namespace prg::documents
