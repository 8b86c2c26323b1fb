/*
 * Describes the invoice screen to the generic document screen as plain data. invoiceScreenInfo
 * gives the title, the settings layout, the "fatura" pick lists and the main quick menu.
 * invoiceKind fills a ui::DocumentKind with the tables, the state column, the screen's texts and
 * command keys, the header, totals and details fields, the computed and recompute columns, and the
 * grids' columns. The line grid's columns come from invoiceLineColumns. Names recur across lists
 * (FATURADURUMU is the state column, a header field and a full-list column), so renaming one means
 * renaming each.
 */
#include "documents/screens/InvoiceKind.h"

#include "accounts/AccountCard.h"
#include "documents/DocumentSettings.h"
#include "documents/InvoiceEntry.h"
#include "documents/InvoiceSave.h"
#include "documents/InvoiceTypes.h"
#include "shell/ModuleAdmission.h"

namespace prg::documents {

using ui::Field;
using ui::GridColumn;
using ui::LineColumn;

namespace {

// Two-decimal display mask for amounts; invoiceKind passes it as the price mask of the line grid.
const QString kAmountMask = QStringLiteral("#,###.00");
// Four-decimal mask, used only by the DOVIZKURU and ALISDOVIZKURU line columns, so an exchange
// rate shows more decimals than an amount.
const QString kRateMask = QStringLiteral("#,###.0000");

} // namespace

// Builds the invoice line grid's columns in the order listed. priceMask reaches only TUTAR,
// BIRIMFIYATI and ALISBIRIMFIYATI, so a caller can change the precision of those three without
// touching the rest. The other number columns keep their default mask, kRateMask or "0".
std::vector<LineColumn> invoiceLineColumns(const QString& priceMask)
{
    // Only the first four columns get an explicit width, and STOKKODU comes first. BIRIMFIYATI,
    // the line totals, VADEGUNFARKI, VADELITUTAR, ALISTOPLAMTUTARI and KARTUTARI are read-only,
    // while KARORANI stays editable here. SATISVADEGUN, ALISVADEGUN and VADEGUNFARKI take the mask
    // "0". PARABIRIMI offers a fixed choice of four values.
    return {
        LineColumn::text(QStringLiteral("STOKKODU"), QStringLiteral("Stok Kodu")).withWidth(120),
        LineColumn::text(QStringLiteral("STOKADI"), QStringLiteral("Stok Adı")).withWidth(240),
        LineColumn::number(QStringLiteral("MIKTAR"), QStringLiteral("Miktar")).withWidth(80),
        LineColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Fiyat"), priceMask).withWidth(100),
        LineColumn::text(QStringLiteral("BIRIM"), QStringLiteral("Birim")),
        LineColumn::number(QStringLiteral("ISKONTOORANI"), QStringLiteral("Isk.1 %")),
        LineColumn::number(QStringLiteral("ISKONTOORANI2"), QStringLiteral("Isk.2 %")),
        LineColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv %")),
        LineColumn::number(QStringLiteral("BIRIMFIYATI"), QStringLiteral("Birim fiyati"), priceMask).readOnly(),
        LineColumn::number(QStringLiteral("DOVIZKURU"), QStringLiteral("Döviz kuru"), kRateMask),
        LineColumn::choice(QStringLiteral("PARABIRIMI"), QStringLiteral("P.B"),
                           {QStringLiteral("YTL"), QStringLiteral("USD"), QStringLiteral("EURO"), QStringLiteral("TL")}),
        LineColumn::number(QStringLiteral("TOPLAMTUTAR"), QStringLiteral("Satır Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("BURUTTUTAR"), QStringLiteral("Burut tutar")).readOnly(),
        LineColumn::number(QStringLiteral("NETTUTAR"), QStringLiteral("Net Tutar")).readOnly(),
        LineColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv tutari")).readOnly(),
        LineColumn::number(QStringLiteral("ISKONTOTUTARI2"), QStringLiteral("Isk2.Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("ISKONTOTUTARI"), QStringLiteral("Isk1.Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("DOVIZLITUTAR"), QStringLiteral("Dovizli Tutar")).readOnly(),
        LineColumn::text(QStringLiteral("MARKA"), QStringLiteral("Marka")),
        LineColumn::number(QStringLiteral("MIKTAR2"), QStringLiteral("Miktar 2")),
        LineColumn::number(QStringLiteral("BIRIMCARPANI"), QStringLiteral("Birim carpani")),
        LineColumn::text(QStringLiteral("IKINCIBIRIM"), QStringLiteral("2.Birim")),
        LineColumn::text(QStringLiteral("GRUPKODU"), QStringLiteral("Grup Kodu")),
        LineColumn::text(QStringLiteral("URETICI"), QStringLiteral("Üretici")),
        LineColumn::number(QStringLiteral("SATISVADEGUN"), QStringLiteral("S.Vade"), QStringLiteral("0")),
        LineColumn::date(QStringLiteral("VADETARIHI"), QStringLiteral("Vade Tarihi")),
        LineColumn::number(QStringLiteral("GUNVADEORANI"), QStringLiteral("Vade Oranı")),
        LineColumn::number(QStringLiteral("ALISVADEGUN"), QStringLiteral("A.Vade"), QStringLiteral("0")),
        LineColumn::date(QStringLiteral("ALIMVADETARIHI"), QStringLiteral("A.Vade Tarihi")),
        LineColumn::number(QStringLiteral("VADEGUNFARKI"), QStringLiteral("Vade Farkı"), QStringLiteral("0")).readOnly(),
        LineColumn::number(QStringLiteral("VADELITUTAR"), QStringLiteral("Vadelı Tutar")).readOnly(),
        LineColumn::number(QStringLiteral("ALISISKONTOOARANI"), QStringLiteral("A.İsk %")),
        LineColumn::number(QStringLiteral("ALISBIRIMFIYATI"), QStringLiteral("A.Birim Fiyat"), priceMask),
        LineColumn::number(QStringLiteral("ALISDOVIZKURU"), QStringLiteral("A.Döviz Kuru "), kRateMask),
        LineColumn::number(QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("A.Toplam Tutar")).readOnly(),
        LineColumn::number(QStringLiteral("KARTUTARI"), QStringLiteral("Kar Tutarı")).readOnly(),
        LineColumn::number(QStringLiteral("KARORANI"), QStringLiteral("Kar %")),
        LineColumn::text(QStringLiteral("MUHASEBEKODU"), QStringLiteral("Muh.Kodu")),
        LineColumn::text(QStringLiteral("OZELALAN"), QStringLiteral("Özel Alan")),
        LineColumn::text(QStringLiteral("DEPOKODU"), QStringLiteral("DEPO")),
        LineColumn::number(QStringLiteral("OZELCARPAN1"), QStringLiteral("OZELCARPAN1")),
        LineColumn::number(QStringLiteral("OZELCARPAN2"), QStringLiteral("OZELCARPAN2")),
        LineColumn::number(QStringLiteral("OZELCARPAN3"), QStringLiteral("OZELCARPAN3")),
        LineColumn::number(QStringLiteral("OZELTOPLAM"), QStringLiteral("OZELTOPLAM")),
    };
}


// Builds the screen's identity for the shell: title, settings key, the layout from
// invoiceSettingsMap, the pick lists of "fatura" and the main quick menu.
ui::ScreenInfo invoiceScreenInfo()
{
    ui::ScreenInfo info{QStringLiteral("Fatura"), QStringLiteral("fatura"), invoiceSettingsMap().layout,
                        PickLists::ofScreen(QStringLiteral("fatura")), shell::ModuleAdmission::mainQuickMenu()};
    // The locked and editing texts are set after the five constructor values.
    info.lockedText = QStringLiteral("FATURA KİLİTLİ");
    info.editingText = QStringLiteral("FATURAYI DÜZENLE");
    return info;
}

// Assembles the invoice's DocumentKind field by field and returns it by value, so each call builds
// a new description.
ui::DocumentKind invoiceKind()
{
    ui::DocumentKind k;
    // Headers are stored in FATURA and lines in FATURAHAREKETI, and lineLinkColumn names
    // FATURAKAYITNO as the lines' link to their header.
    k.headerTable = QStringLiteral("FATURA");
    k.lineTable = QStringLiteral("FATURAHAREKETI");
    k.lineLinkColumn = QStringLiteral("FATURAKAYITNO");
    k.linkKind = kInvoiceLink;
    // FATURADURUMU also appears as the read-only "Durumu" header field, so the state is shown but
    // not typed; newState gives kNewInvoice.
    k.stateColumn = QStringLiteral("FATURADURUMU");
    k.newState = kNewInvoice;
    k.entryKind = NewDocumentEntry::Kind::Invoice;

    // Texts the generic screen shows for this kind. The not-saved question, the saved-cancel hint
    // and the locked text come from invoicetexts and savetexts; the rest are written here.
    ui::DocumentTexts& t = k.texts;
    t.changeQuestion = QStringLiteral("Bu Fatura Üzerinde   D E G İ Ş İ K L İ K   Yapmak İstiyor musunuz ? ");
    t.abandonQuestion = QStringLiteral("Bu Yeni Fatura Kaydından Vazgeçmek İstiyormusunuz ? ");
    t.deleteQuestion = QStringLiteral("Bu Yeni Faturayı Silmek İstiyormusunuz ? ");
    t.notSavedQuestion = invoicetexts::kNotSavedQuestion;
    t.savedCancelHint = invoicetexts::kOldInvoiceCancelHint;
    t.saveFirst = QStringLiteral("Önce Faturayı Kaydetmelisiniz ! ");
    t.lockedText = savetexts::kLocked;
    t.documentCount = QStringLiteral("Fatura Sayısı: ");
    // lineCount takes two placeholders, %1 and %2, which the screen fills.
    t.lineCount = QStringLiteral("Faturada %1 Kalem %2 Ürün Var");
    t.fullList = QStringLiteral("Tüm Fatura Listesi");
    t.documentTab = QStringLiteral("Fatura");
    t.linesBox = QStringLiteral("Ürün Listesi");
    // Four tips, one for each navigation step from the first invoice to the last.
    t.navigationTips = {QStringLiteral("İlk Fatura"), QStringLiteral("Önceki Fatura"), QStringLiteral("Sonraki Fatura"),
                        QStringLiteral("Son Fatura")};
    // leftBehindQuestion takes three placeholders, the invoice number, its date and its user, in
    // that order.
    t.leftBehindQuestion = QStringLiteral("Yarım Kalmış Yeni Bir Fatura Var (Fatura No: %1, Tarihi: %2, Kullanıcı: %3). "
                                          "Bu Faturaya Devam Etmek İstiyormusunuz ? ");
    t.discardQuestion = QStringLiteral("Yarım Kalmış Bu Yeni Faturayı Silmek İstiyormusunuz ? ");
    t.takenElsewhere = QStringLiteral("Bu Fatura Başka Bir Kullanıcı Tarafından Düzenleniyor.");

    // Each command is a caption, a key, a flag and a hint. The hints spell out the key, so
    // changing a key means changing its hint as well.
    ui::DocumentCommands& c = k.commands;
    c.menu = {QStringLiteral("Fatura")};
    c.save = {QStringLiteral("Kaydet"), QKeySequence(Qt::Key_F5), true, QStringLiteral(" Faturayı Kaydet [F5]")};
    c.create = {QStringLiteral("Yeni"), QKeySequence(Qt::Key_F2), true, QStringLiteral("   Yeni Fatura [F2]   ")};
    c.cancel = {QStringLiteral("İptal"), QKeySequence(Qt::Key_F3), true, QStringLiteral("İşlemi İptal [F3] ")};
    c.change = {QStringLiteral("Değiştir"), QKeySequence(Qt::Key_F4), true, QStringLiteral("Faturayı Değiştir / Yeniden Düzenle [F4]")};
    // Delete needs Ctrl+Del and close Ctrl+K, while the other four commands sit on the single keys
    // F2 to F5.
    c.remove = {QStringLiteral("Sil "), QKeySequence(Qt::CTRL | Qt::Key_Delete), true, QStringLiteral("Faturayı  Sil [Ctrl+Del] ")};
    c.close = {QStringLiteral("    Kapat   "), QKeySequence(Qt::CTRL | Qt::Key_K), true, QStringLiteral("Kapat  Ctrl+K")};

    // Choice fields take fixed lists (invoiceTypes, paymentKinds, or E/H for IRSALIYEOLUSTUR),
    // while combo fields draw from the screen's pick lists. CARIKOD and FATURADURUMU are
    // read-only.
    k.headerFields = {
        Field::choice(QStringLiteral("Fatura Türü"), QStringLiteral("FATURATURU"), invoiceTypes()),
        Field::text(QStringLiteral("Fatura No"), QStringLiteral("FATURANO")),
        Field::date(QStringLiteral("Fatura Tarihi"), QStringLiteral("FATURATARIHI")),
        Field::choice(QStringLiteral("Acik Kapalı"), QStringLiteral("ACIKKAPALI"), paymentKinds()),
        Field::date(QStringLiteral("Vade Tarihi"), QStringLiteral("VADETARIHI")),
        Field::text(QStringLiteral("Cari Kodu"), QStringLiteral("CARIKOD")).readOnly(),
        Field::text(QStringLiteral("Cari Ünvan"), QStringLiteral("CARIUNVAN")),
        Field::text(QStringLiteral("Cari Adres"), QStringLiteral("CARIADRES")),
        Field::combo(QStringLiteral("V.Dairesi"), QStringLiteral("VDAIRESI"), PickList::InvoiceTaxOffice),
        Field::text(QStringLiteral("V.No"), QStringLiteral("VNO")),
        Field::text(QStringLiteral("İrsaliye No"), QStringLiteral("IRSALIYEO")),
        Field::date(QStringLiteral("İrsaliye Tarihi"), QStringLiteral("IRSALIYETARIHI")),
        Field::choice(QStringLiteral("İrsaliye Oluştur"), QStringLiteral("IRSALIYEOLUSTUR"), {QStringLiteral("E"), QStringLiteral("H")}),
        Field::combo(QStringLiteral("Acıklama"), QStringLiteral("ACIKLAMA"), PickList::InvoiceExplanation),
        Field::combo(QStringLiteral("Özel Kod"), QStringLiteral("OZELKOD"), PickList::InvoiceSpecialCode),
        Field::combo(QStringLiteral("F.Grup Kodu"), QStringLiteral("FOZELGRUBU"), PickList::InvoiceGroupCode),
        Field::combo(QStringLiteral("Satış Temsilcisi"), QStringLiteral("SATISTEMSILCISI"), PickList::InvoiceRepresentative),
        Field::combo(QStringLiteral("Ödeme Şekli"), QStringLiteral("ODEMESEKLI"), PickList::InvoicePaymentKind),
        Field::text(QStringLiteral("Durumu"), QStringLiteral("FATURADURUMU")).readOnly(),
    };
    // Only ISKONTOORANI, ISKONTO1 and KDVORANI are editable in the totals panel; the other seven
    // fields are read-only.
    k.totalsFields = {
        Field::number(QStringLiteral("Genel Isk %"), QStringLiteral("ISKONTOORANI")),
        Field::number(QStringLiteral("Iskonto"), QStringLiteral("ISKONTO1")),
        Field::number(QStringLiteral("Kalem.Isk.Tutarı"), QStringLiteral("ISKONTOTUTARI")).readOnly(),
        Field::number(QStringLiteral("Toplam İsk.Tutarı"), QStringLiteral("ISKONTO2")).readOnly(),
        Field::number(QStringLiteral("Toplam Tutarı"), QStringLiteral("MALZEMETUTARI")).readOnly(),
        Field::number(QStringLiteral("Kdv %"), QStringLiteral("KDVORANI")),
        Field::number(QStringLiteral("Kdv Tutarı"), QStringLiteral("KDVTUTARI")).readOnly(),
        Field::number(QStringLiteral("Genel Toplam"), QStringLiteral("GENELTOPLAM")).readOnly(),
        Field::number(QStringLiteral("Döviz Tutarı"), QStringLiteral("DOVIZLITURAR")).readOnly(),
        Field::text(QStringLiteral("P.B"), QStringLiteral("DOVIZPARABIRIMI")).readOnly(),
    };
    // The read-only purchase, profit and due-date figures come first, then the editable
    // ALIMVADETARIHI, ISTENENISKONTOORANI, ISTENENKARORANI and the KILIT choice, and last the
    // read-only user and change date.
    k.detailsFields = {
        Field::number(QStringLiteral("Alış Toplam Tutar"), QStringLiteral("ALISTOPLAMTUTARI")).readOnly(),
        Field::number(QStringLiteral("Kar Tutarı"), QStringLiteral("KARTUTARI")).readOnly(),
        Field::number(QStringLiteral("Kar Orani"), QStringLiteral("KARORANI")).readOnly(),
        Field::number(QStringLiteral("Vadeli Tutar"), QStringLiteral("VADELITUTAR")).readOnly(),
        Field::number(QStringLiteral("Vade Farkı (Gün)"), QStringLiteral("VADEGUNFARKI"), QStringLiteral("0")).readOnly(),
        Field::number(QStringLiteral("Vade Farkı (Tutar)"), QStringLiteral("VADETUTARFARKI")).readOnly(),
        Field::date(QStringLiteral("Alım Vade Tarihi"), QStringLiteral("ALIMVADETARIHI")),
        Field::number(QStringLiteral("İsk %"), QStringLiteral("ISTENENISKONTOORANI")),
        Field::number(QStringLiteral("Kar %"), QStringLiteral("ISTENENKARORANI")),
        Field::choice(QStringLiteral("Kilit"), QStringLiteral("KILIT"), {QStringLiteral("E"), QStringLiteral("H")}),
        Field::text(QStringLiteral("Kullanıcı"), QStringLiteral("KULLANICI")).readOnly(),
        Field::date(QStringLiteral("Değiştirme Tarihi"), QStringLiteral("DEGISTIRMETARIHI")).readOnly(),
    };
    // MUHASEBEKODU and EVRAKCINSI are kept off the three visible panels, and EVRAKCINSI is
    // read-only as well.
    k.hiddenFields = {Field::text(QStringLiteral("Muhasebe Kodu"), QStringLiteral("MUHASEBEKODU")),
                      Field::text(QStringLiteral("Evrak Cinsi"), QStringLiteral("EVRAKCINSI")).readOnly()};
    // Every name here except ISKONTO1 is a read-only totals or details field. ISKONTO1 is editable
    // in the totals panel and also listed in recomputeOn.
    k.computedColumns = {QStringLiteral("ISKONTOTUTARI"),  QStringLiteral("ISKONTO2"),       QStringLiteral("MALZEMETUTARI"),
                         QStringLiteral("KDVTUTARI"),      QStringLiteral("GENELTOPLAM"),    QStringLiteral("DOVIZLITURAR"),
                         QStringLiteral("ALISTOPLAMTUTARI"), QStringLiteral("KARTUTARI"),    QStringLiteral("KARORANI"),
                         QStringLiteral("VADELITUTAR"),    QStringLiteral("VADEGUNFARKI"),   QStringLiteral("VADETUTARFARKI"),
                         QStringLiteral("ISKONTO1")};
    // All four are editable fields of the totals and details panels, and they must match those
    // fields' columns as written.
    k.recomputeOn = {QStringLiteral("ISKONTO1"), QStringLiteral("KDVORANI"), QStringLiteral("ISTENENISKONTOORANI"),
                     QStringLiteral("ISTENENKARORANI")};

    // The invoice's line grid shows its three price columns with the two-decimal amount mask.
    k.lineColumns = invoiceLineColumns(kAmountMask);

    // In the full list of invoices only MALZEMETUTARI, KDVTUTARI and GENELTOPLAM are summed, and
    // only FATURATURU (170) and CARIUNVAN (220) get widths.
    k.fullListColumns = {GridColumn::text(QStringLiteral("FATURATURU"), QStringLiteral("Fatura Türü")).withWidth(170),
                         GridColumn::text(QStringLiteral("FATURANO"), QStringLiteral("Fatura No")),
                         GridColumn::date(QStringLiteral("FATURATARIHI"), QStringLiteral("Fatura Tarihi")),
                         GridColumn::text(QStringLiteral("CARIKOD"), QStringLiteral("Cari Kodu")),
                         GridColumn::text(QStringLiteral("CARIUNVAN"), QStringLiteral("Cari Ünvan")).withWidth(220),
                         GridColumn::text(QStringLiteral("CARIADRES"), QStringLiteral("Cari Adres")),
                         GridColumn::number(QStringLiteral("MALZEMETUTARI"), QStringLiteral("Toplam Tutarı")).summed(),
                         GridColumn::number(QStringLiteral("ISKONTOORANI"), QStringLiteral("Genel Isk %")),
                         GridColumn::number(QStringLiteral("ISKONTO1"), QStringLiteral("Iskonto")),
                         GridColumn::number(QStringLiteral("ISKONTOTUTARI"), QStringLiteral("Kalem.Isk.Tutarı")),
                         GridColumn::number(QStringLiteral("ISKONTO2"), QStringLiteral("Toplam İsk.Tutarı")),
                         GridColumn::number(QStringLiteral("KDVORANI"), QStringLiteral("Kdv %")),
                         GridColumn::number(QStringLiteral("KDVTUTARI"), QStringLiteral("Kdv Tutarı")).summed(),
                         GridColumn::number(QStringLiteral("GENELTOPLAM"), QStringLiteral("Genel Toplam")).summed(),
                         GridColumn::text(QStringLiteral("ACIKKAPALI"), QStringLiteral("Acik Kapalı")),
                         GridColumn::date(QStringLiteral("VADETARIHI"), QStringLiteral("Vade Tarihi")),
                         GridColumn::text(QStringLiteral("IRSALIYEO"), QStringLiteral("İrsaliye No")),
                         GridColumn::date(QStringLiteral("IRSALIYETARIHI"), QStringLiteral("İrsaliye Tarihi")),
                         GridColumn::text(QStringLiteral("OZELKOD"), QStringLiteral("Özel Kod")),
                         GridColumn::text(QStringLiteral("ACIKLAMA"), QStringLiteral("Acıklama")),
                         GridColumn::text(QStringLiteral("FATURADURUMU"), QStringLiteral("Durumu")),
                         GridColumn::text(QStringLiteral("VDAIRESI"), QStringLiteral("V.Dairesi")),
                         GridColumn::text(QStringLiteral("VNO"), QStringLiteral("V.No"))};
    // The per-currency totals grid has the PARABIRIMI text column followed by six number columns,
    // none of them summed.
    k.currencyTotalsColumns = {GridColumn::text(QStringLiteral("PARABIRIMI"), QStringLiteral("Para Birimi")),
                               GridColumn::number(QStringLiteral("TDOVIZLITUTAR"), QStringLiteral("Dovizli Tutar")),
                               GridColumn::number(QStringLiteral("TBURUT"), QStringLiteral("Bürüt Tutar TL")),
                               GridColumn::number(QStringLiteral("TISKONTO"), QStringLiteral("İskonto Tutarı TL")),
                               GridColumn::number(QStringLiteral("TNET"), QStringLiteral("Net Tutar TL")),
                               GridColumn::number(QStringLiteral("TKDV"), QStringLiteral("Kdv Tutarı TL")),
                               GridColumn::number(QStringLiteral("TTUTAR"), QStringLiteral("Toplam Tutar TL"))};
    // The three account alert texts are taken from accounts::alerttexts rather than written here.
    k.warningTexts = {accounts::alerttexts::kNote, accounts::alerttexts::kCheque, accounts::alerttexts::kReminder};
    return k;
}

} // namespace prg::documents
