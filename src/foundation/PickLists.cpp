#include "foundation/PickLists.h"

#include "foundation/db/Cp1254.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace prg {

using namespace Qt::StringLiterals;

namespace {

QStringList taxOffices()
{
    return {
        u"ADALAR"_s,
        u"ATIŞALANI"_s,
        u"AVCILAR"_s,
        u"BAKIRKÖY"_s,
        u"BAYRAMPAŞA"_s,
        u"BEŞİKTAŞ"_s,
        u"BEYAZIT"_s,
        u"BEYKOZ"_s,
        u"BÜYÜKÇEKMECE"_s,
        u"ÇAPA"_s,
        u"ÇATALCA"_s,
        u"DAVUTPAŞA"_s,
        u"ERENKÖY"_s,
        u"FATİH"_s,
        u"GALATA"_s,
        u"GAYRETTEPE"_s,
        u"GAZİOSMANPAŞA"_s,
        u"GÖZTEPE"_s,
        u"GÜNEŞLİ"_s,
        u"GÜNGÖREN"_s,
        u"HALKALI BAŞ."_s,
        u"HİSAR VERASET"_s,
        u"HOCAPAŞA"_s,
        u"KADIKÖY"_s,
        u"KAĞITHANE"_s,
        u"KARTAL"_s,
        u"KOCAMUSTAFAPAŞA"_s,
        u"KOCASİNAN"_s,
        u"KÜÇÜKKÖY"_s,
        u"KÜÇÜKYALI"_s,
        u"LALELİ"_s,
        u"MERCAN"_s,
        u"MECİDİYEKÖY"_s,
        u"MERTER"_s,
        u"MEVLANAKAPI"_s,
        u"NAKİL VASITALARI"_s,
        u"PENDİK"_s,
        u"RAMİ"_s,
        u"RIHTIM VERASET"_s,
        u"SARIGAZİ"_s,
        u"SARIYER"_s,
        u"SİLİVRİ"_s,
        u"SULTANAHMET"_s,
        u"SULTANBEYLİ "_s,
        u"SÜLEYMANİYE"_s,
        u"ŞİLE"_s,
        u"ŞİŞLİ"_s,
        u"TUNA"_s,
        u"ÜMRANİYE"_s,
        u"ÜSKÜDAR"_s,
        u"YAKACIK"_s,
        u"YEDİTEPE VERASET"_s,
        u"YENİBOSNA"_s,
        u"ZEYTİNBURNU"_s,
        u"ANKARA "_s,
        u"BAŞKENT "_s,
        u"CUMHURİYET "_s,
        u"ÇANKAYA "_s,
        u"DIŞKAPI "_s,
        u"DİKİMEVİ "_s,
        u"DOĞANBET "_s,
        u"ETİMESGUT "_s,
        u"GÖLBAŞI "_s,
        u"HİTİT "_s,
        u"KAVAKLIDERE "_s,
        u"KIZILBEY "_s,
        u"MALTEPE "_s,
        u"MİTHATPAŞA "_s,
        u"OSTİM "_s,
        u"SEYMENLER "_s,
        u"SİNCAN "_s,
        u"ULUS "_s,
        u"ULUSİTE "_s,
        u"YAHYA GALİP "_s,
        u"YEĞENBEY "_s,
        u"YENİMAHALLE "_s,
    };
}

QStringList banks()
{
    return {
        u"ADABANK"_s,
        u"AKBANK"_s,
        u"ALTERNATİFBANK"_s,
        u"AL BARAKA TÜRK"_s,
        u"ANADOLUBANK"_s,
        u"CITIBANK"_s,
        u"DENİZBANK"_s,
        u"DEUTSCHE BANK"_s,
        u"FİNANSBANK"_s,
        u"FORTİS BANK"_s,
        u"HSBC BANK"_s,
        u"KUVEYT TÜRK"_s,
        u"MNG BANK"_s,
        u"OYAKBANK"_s,
        u"ŞEKERBANK"_s,
        u"TEKFENBANK"_s,
        u"TEKSTİL BANKASI"_s,
        u"EKONOMİ BANKASI"_s,
        u"GARANTİ BANKASI"_s,
        u"İŞ BANKASI"_s,
        u"TURKISH BANK"_s,
        u"YAPI KREDİ BANKASI"_s,
        u"TÜRKİYE FİNANS"_s,
    };
}

QStringList storagePlaces()
{
    QStringList l = {u"Bahce"_s, u"Arka Depo"_s};
    for (int i = 1; i <= 25; ++i)
        l << QStringLiteral("%1.Depo").arg(i);
    return l;
}

std::vector<PickListDef> makeDefinitions()
{
    const QString invoiceMenu = u"Çoklu Secenekleri Düzenle"_s;
    const QString accountMenu = u"Çoktan Secmelileri Düzenle"_s;
    const QString stockMenu = u"Çoktan Secmeli Düzenle"_s;
    const QString chequeMenu = u"Çoktan Seçmeli Düzenle"_s;
    using P = PickList;
    return {
        {P::InvoicePaymentKind, u"ODEMESEKLI.txt"_s, u"fatura"_s, u"ODEMESEKLI"_s, invoiceMenu, u"Ödeme Şekli"_s,
         {u"NAKIT"_s, u"ÇEK"_s, u"SENET"_s, u"ÇEK SENET"_s, u"HAVALE"_s, u"KREDI KARTI"_s, u"ACIK"_s}},
        {P::InvoiceRepresentative, u"ILGILI.txt"_s, u"fatura"_s, u"SATISTEMSILCISI"_s, invoiceMenu, u"Satış Temsilcisi"_s, {}},
        {P::InvoiceTaxOffice, u"VDAIRELERI.txt"_s, u"fatura"_s, u"VDAIRESI"_s, QString(), QString(), taxOffices() << QString() << QString()},
        {P::InvoiceSpecialCode, u"FOZELKOD.txt"_s, u"fatura"_s, u"OZELKOD"_s, invoiceMenu, u"Özel Kod"_s, {}},
        {P::InvoiceExplanation, u"FACIKLAMA.txt"_s, u"fatura"_s, u"ACIKLAMA"_s, invoiceMenu, u"Acıklama"_s, {}},
        {P::InvoiceGroupCode, u"FGRPKODU.txt"_s, u"fatura"_s, u"FOZELGRUBU"_s, invoiceMenu, u"Fatura Grup Kodu"_s, {}},

        {P::AccountRecordKind, u"KAYITTURU.txt"_s, u"cari"_s, u"KAYITTURU"_s, accountMenu, u"Kayıt Türü"_s,
         {u"CARI KART"_s, u"REHBER"_s, u"PERSONEL"_s, u"DİĞER"_s, QString()}},
        {P::AccountContact, u"ILGILI.txt"_s, u"cari"_s, u"ILGILI"_s, accountMenu, u"İlgili"_s, {}},
        {P::AccountTaxOffice, u"VDAIRELERI.txt"_s, u"cari"_s, u"V_DAIRESI"_s, accountMenu, u"Vergi Daireleri"_s, taxOffices() << QString()},
        {P::AccountSpecialCode1, u"COZELKOD1.txt"_s, u"cari"_s, u"OZELKOD1"_s, accountMenu, u"Özel Kod 1"_s, {}},
        {P::AccountSpecialCode2, u"COZELKOD2.txt"_s, u"cari"_s, u"OZELKOD2"_s, accountMenu, u"Özel Kod 2"_s, {}},
        {P::AccountSpecialCode3, u"COZELKOD3.txt"_s, u"cari"_s, u"OZELKOD3"_s, accountMenu, u"Özel Kod 3"_s, {}},

        {P::StockBrand, u"MARKA.txt"_s, u"stok"_s, u"MARKA"_s, stockMenu, u"Marka"_s, {}},
        {P::StockProducer, u"URETICI.txt"_s, u"stok"_s, u"URETICI"_s, stockMenu, u"Üretici"_s, {}},
        {P::StockGroupCode, u"GRUPKODU.txt"_s, u"stok"_s, u"GRUPKODU"_s, stockMenu, u"Grup Kodu"_s, {}},
        {P::StockStoragePlace, u"DEPOYERI.txt"_s, u"stok"_s, u"DEPOLAMAYERI"_s, stockMenu, u"Depolama Yeri"_s, storagePlaces()},
        {P::StockUnit, u"BIRIM.txt"_s, u"stok"_s, u"BIRIM"_s, stockMenu, u"Birim"_s,
         {u"Adet"_s, u"Top"_s, u"Koli"_s, u"Pkt"_s, u"Trb"_s, u"ml"_s, u"gr"_s, u"Kg"_s, u"Lt"_s, u"m"_s, u"m2"_s, u"m3"_s,
          u"cm"_s, u"mm"_s, u"sefer"_s, u"Mtül"_s, u"Boy"_s}},
        {P::StockCurrency, u"PARABIRIMI.txt"_s, u"stok"_s, u"PARABIRIMI"_s, stockMenu, u"Para Birimi"_s, {u"TL"_s, u"USD"_s, u"EURO"_s}},
        {P::StockSpecialCode1, u"SOZELKOD1.txt"_s, u"stok"_s, u"OZELKOD1"_s, stockMenu, u"Özel Kod 1"_s, {}},
        {P::StockSpecialCode2, u"SOZELKOD2.txt"_s, u"stok"_s, u"OZELKOD2"_s, stockMenu, u"Özel Kod 2"_s, {}},

        {P::CashExplanation, u"KASA1.txt"_s, u"kasa"_s, u"ACIKLAMA"_s, stockMenu, u"Acıklama"_s, {}},
        {P::CashSpecialCode, u"KASA2.txt"_s, u"kasa"_s, u"OZELKOD1"_s, stockMenu, u"Özel Kod"_s, {}},

        {P::BankExplanation, u"BANKA1.txt"_s, u"banka"_s, u"ACIKLAMA"_s, stockMenu, u"Acıklama"_s, {}},
        {P::BankSpecialCode, u"BANKA2.txt"_s, u"banka"_s, u"OZELKOD1"_s, stockMenu, u"Özel Kod"_s, {}},

        {P::ChequeBank, u"BANKALAR.txt"_s, u"cek"_s, u"BANKA"_s, chequeMenu, u"Bankalar"_s, banks()},
        {P::ChequeBranch, u"SUBELER.txt"_s, u"cek"_s, u"SUBE"_s, chequeMenu, u"Şubeler"_s, {}},
        {P::ChequeExplanation, u"CEK1.txt"_s, u"cek"_s, u"ACIKLAMA"_s, chequeMenu, u"Acıklama"_s, {}},
        {P::ChequeSpecialCode, u"CEK2.txt"_s, u"cek"_s, u"OZELKOD1"_s, chequeMenu, u"Özel Kod"_s, {}},
        {P::ChequePreviousState, u"CEK3.txt"_s, u"cek"_s, u"BIRONCEKICEKDURUMU"_s, chequeMenu, u"Eski Cek Durumu"_s, {}},

        {P::NoteExplanation, u"SENET1.txt"_s, u"senet"_s, u"ACIKLAMA"_s, stockMenu, u"Acıklama"_s, {u"ÇIKIŞ İŞLEMİ YAPILMAYACAK"_s}},
        {P::NoteSpecialCode, u"SENET2.txt"_s, u"senet"_s, u"OZELKOD1"_s, stockMenu, u"Özel Kod"_s, {}},
        {P::NotePreviousState, u"SENET3.txt"_s, u"senet"_s, u"BIRONCEKISENETDURUMU"_s, stockMenu, u"Eski Senet Durumu"_s, {QString()}},
    };
}

const std::vector<PickListDef>& definitions()
{
    static const std::vector<PickListDef> defs = makeDefinitions();
    return defs;
}

} // namespace

std::span<const PickListDef> PickLists::all() { return definitions(); }

const PickListDef& PickLists::definition(PickList id) { return definitions().at(static_cast<size_t>(id)); }

std::vector<PickList> PickLists::ofScreen(const QString& screen)
{
    std::vector<PickList> ids;
    for (const PickListDef& d : definitions())
        if (d.screen == screen)
            ids.push_back(d.id);
    return ids;
}

QString PickLists::path(const QString& folder, PickList id) { return QDir(folder).filePath(definition(id).fileName); }

QStringList PickLists::decodeLines(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = db::cp1254::decode(bytes);
    }
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast(); // a final line break adds no entry
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

PickLists::Loaded PickLists::loadFile(const QString& path, const QStringList& builtIn)
{
    Loaded r;
    r.entries = builtIn;
    const QFileInfo info(path);
    if (!info.exists())
        return r;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("%1 okunamadı: %2").arg(QDir::toNativeSeparators(path),
                                                           info.isFile() ? file.errorString() : u"bir dosya değil"_s);
        return r;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        r.error = QStringLiteral("%1 okunamadı: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return r;
    }
    r.entries = decodeLines(bytes);
    r.fromFile = true;
    return r;
}

PickLists::Loaded PickLists::load(const QString& folder, PickList id) { return loadFile(path(folder, id), definition(id).builtIn); }

bool PickLists::edit(const QString& folder, PickList id, DesktopOpener& opener) { return opener.open(path(folder, id)); }

ScreenPickLists::ScreenPickLists(const QString& folder, std::vector<PickList> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    m_ids = ids;
    for (PickList id : m_ids) {
        PickLists::Loaded l = PickLists::load(folder, id);
        if (!l.error.isEmpty())
            m_errors << l.error;
        m_lists[id] = l.entries;
    }
}

QStringList ScreenPickLists::entries(PickList id) const
{
    const auto it = m_lists.find(id);
    return it == m_lists.end() ? PickLists::definition(id).builtIn : it->second;
}

} // namespace prg
