#include "foundation/schema/SchemaDeclaration.h"

#include <algorithm>

namespace prg::schema {

namespace {

QString typeTextOf(ColumnType type, int length)
{
    switch (type) {
    case ColumnType::Varchar:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Double:
        return QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Date:
        return QStringLiteral("DATE");
    case ColumnType::BlobText:
        return QStringLiteral("BLOB SUB_TYPE TEXT");
    }
    return {};
}

// Indexes on what screens and rules filter on: the company with the codes, the document
// links, the header-line links and the dates of reports; and every table's key.
constexpr IndexDef kIndexes[] = {
    {"IX_KULLANICILAR_MODUL", "KULLANICILAR", "KULLANICI_KODU,MODULADI,SIRKETKODU"},
    {"IX_FORMPAR_FORMADI", "FORMPAREMETRELERI", "FORMADI,SIRKETKODU"},
    {"IX_ELEMANLAR_USERNAME", "ELEMANLAR", "USERNAME"},
    {"IX_SIRKETLER_KOD", "SIRKETLER", "SIRKETKODU"},
    {"IX_STOK_STOKNO", "STOK", "SIRKETKODU,STOKNO"},
    {"IX_STOK_BARKOD", "STOK", "SIRKETKODU,BARKODKODU"},
    {"IX_STOK_ADI", "STOK", "SIRKETKODU,MALZEMEADI"},
    {"IX_FIRMALAR_CARIKOD", "FIRMALAR", "SIRKETKODU,CARIKOD"},
    {"IX_FIRMALAR_ADI", "FIRMALAR", "SIRKETKODU,FIRMA_ADI"},
    {"IX_BANKALAR_KOD", "BANKALAR", "SIRKETKODU,BANKAKODU"},
    {"IX_HESAPPLANI_KOD", "HESAPPLANI", "SIRKETKODU,MUHASEBEKODU"},
    {"IX_SERINOLAR_STOKNO", "SERINOLAR", "SIRKETKODU,STOKNO"},
    {"IX_SERINOLAR_SERINO", "SERINOLAR", "SIRKETKODU,SERINO"},
    {"IX_SERINOLAR_EVRAK", "SERINOLAR", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_ACIKLAMALAR_EVRAK", "ACIKLAMALAR", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_ACIKLAMALAR_SIRKET", "ACIKLAMALAR", "SIRKETKODU,TARIH1"},
    {"IX_DOKUMANLAR_EVRAK", "DOKUMANLAR", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_FATURA_TARIH", "FATURA", "SIRKETKODU,FATURATARIHI"},
    {"IX_FATURA_CARIKOD", "FATURA", "SIRKETKODU,CARIKOD"},
    {"IX_FATURA_FATURANO", "FATURA", "SIRKETKODU,FATURANO"},
    {"IX_FATURAHAR_FATURA", "FATURAHAREKETI", "FATURAKAYITNO"},
    {"IX_FATURAHAR_STOK", "FATURAHAREKETI", "SIRKETKODU,STOKKODU"},
    {"IX_IRSALIYE_TARIH", "IRSALIYE", "SIRKETKODU,IRSALIYETARIHI"},
    {"IX_IRSALIYE_CARIKOD", "IRSALIYE", "SIRKETKODU,CARIKOD"},
    {"IX_IRSALIYE_NO", "IRSALIYE", "SIRKETKODU,IRSALIYEO"},
    {"IX_IRSALIYE_EVRAK", "IRSALIYE", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_IRSALIYEHAR_IRSALIYE", "IRSALIYEHAREKETI", "IRSALIYEKAYITNO"},
    {"IX_IRSALIYEHAR_STOK", "IRSALIYEHAREKETI", "SIRKETKODU,STOKKODU"},
    {"IX_TTUTARLARI_EVRAK", "TTUTARLARI", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_STOKHAR_STOKNO", "STOKHAREKETI", "SIRKETKODU,STOKNO"},
    {"IX_STOKHAR_KAYNAK", "STOKHAREKETI", "STOKHAREKETKODU,ISLEMCINSI"},
    {"IX_STOKHAR_TARIH", "STOKHAREKETI", "SIRKETKODU,ISLEMTARIHI"},
    {"IX_STOKHAR_CARIKOD", "STOKHAREKETI", "SIRKETKODU,CARIKODU"},
    // the movement look-ups search by item name first
    {"IX_STOKHAR_ADI", "STOKHAREKETI", "SIRKETKODU,MALZEMEADI"},
    {"IX_CARIHAR_CARIKOD", "CARI_HAREKET", "SIRKETKODU,CARIKOD"},
    {"IX_CARIHAR_EVRAK", "CARI_HAREKET", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_CARIHAR_TARIH", "CARI_HAREKET", "SIRKETKODU,ISLEMTARIHI"},
    {"IX_KASA_TARIH", "KASA", "SIRKETKODU,ISLEMTARIHI"},
    {"IX_KASA_EVRAK", "KASA", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_KASA_CARIKOD", "KASA", "SIRKETKODU,CARIKOD"},
    {"IX_BANKA_KOD", "BANKA", "SIRKETKODU,BANKAKODU"},
    {"IX_BANKA_TARIH", "BANKA", "SIRKETKODU,ISLEMTARIHI"},
    {"IX_BANKA_EVRAKTURU", "BANKA", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_BANKA_EVRAKCINSI", "BANKA", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_BANKA_CARIKOD", "BANKA", "SIRKETKODU,CARIKOD"},
    {"IX_CEKLER_DURUM", "CEKLER", "SIRKETKODU,ODEMEDURUMU"},
    {"IX_CEKLER_GIRISCARI", "CEKLER", "SIRKETKODU,GIRISCARIKODU"},
    {"IX_CEKLER_TARIHI", "CEKLER", "SIRKETKODU,TARIHI"},
    {"IX_SENETLER_DURUM", "SENETLER", "SIRKETKODU,ODEMEDURUMU"},
    {"IX_SENETLER_GIRISCARI", "SENETLER", "SIRKETKODU,GIRISCARIKODU"},
    {"IX_SENETLER_TARIHI", "SENETLER", "SIRKETKODU,TARIHI"},
    {"IX_GMUHASEBE1_EVRAK", "GMUHASEBE1", "EVRAKKAYTNO,EVRAKTURU"},
    {"IX_ODEMEPLANI_EVRAK", "ODEMEPLANI", "EVRAKKAYITNO,EVRAKCINSI"},
    // The company's newest rows first: the lists that open on their last rows and the
    // new-document busy guard read these without sorting.
    {"IX_FATURA_SIRKET_KEY_DESC", "FATURA", "SIRKETKODU,KAYITNO", true},
    {"IX_IRSALIYE_SIRKET_KEY_DESC", "IRSALIYE", "SIRKETKODU,KAYITNO", true},
    {"IX_KASA_SIRKET_KEY_DESC", "KASA", "SIRKETKODU,KAYITNO", true},
    {"IX_BANKA_SIRKET_KEY_DESC", "BANKA", "SIRKETKODU,KAYITNO", true},
    {"IX_CEKLER_SIRKET_KEY_DESC", "CEKLER", "SIRKETKODU,KAYITNO", true},
    {"IX_SENETLER_SIRKET_KEY_DESC", "SENETLER", "SIRKETKODU,KAYITNO", true},
    {"IX_CARIHAR_SIRKET_KEY_DESC", "CARI_HAREKET", "SIRKETKODU,KAYITNO", true},
    // keys
    {"IX_SIRKETLER_KEY", "SIRKETLER", "KAYITNO"},
    {"IX_ELEMANLAR_KEY", "ELEMANLAR", "KAYIT_NO"},
    {"IX_KULLANICILAR_KEY", "KULLANICILAR", "KAYITNO"},
    {"IX_MODULLER_KEY", "MODULLER", "KAYITNO"},
    {"IX_FORMPAR_KEY", "FORMPAREMETRELERI", "KAYITNO"},
    {"IX_STOK_KEY", "STOK", "KAYIT_NO"},
    {"IX_FIRMALAR_KEY", "FIRMALAR", "FIRMA_KODU"},
    {"IX_BANKALAR_KEY", "BANKALAR", "KAYITNO"},
    {"IX_HESAPPLANI_KEY", "HESAPPLANI", "KAYITNO"},
    {"IX_SERINOLAR_KEY", "SERINOLAR", "KAYIT_NO"},
    {"IX_ACIKLAMALAR_KEY", "ACIKLAMALAR", "KAYITNO"},
    {"IX_DOKUMANLAR_KEY", "DOKUMANLAR", "KAYITNO"},
    {"IX_SOZLESME_KEY", "SOZLESME", "KAYITNO"},
    {"IX_KESIFBILGILERI_KEY", "KESIFBILGILERI", "KAYITNO"},
    {"IX_FATURA_KEY", "FATURA", "KAYITNO"},
    {"IX_FATURAHAR_KEY", "FATURAHAREKETI", "KAYITNO"},
    {"IX_IRSALIYE_KEY", "IRSALIYE", "KAYITNO"},
    {"IX_IRSALIYEHAR_KEY", "IRSALIYEHAREKETI", "KAYITNO"},
    {"IX_TTUTARLARI_KEY", "TTUTARLARI", "KAYITNO"},
    {"IX_STOKHAR_KEY", "STOKHAREKETI", "KAYIT_NO"},
    {"IX_CARIHAR_KEY", "CARI_HAREKET", "KAYITNO"},
    {"IX_KASA_KEY", "KASA", "KAYITNO"},
    {"IX_BANKA_KEY", "BANKA", "KAYITNO"},
    {"IX_CEKLER_KEY", "CEKLER", "KAYITNO"},
    {"IX_SENETLER_KEY", "SENETLER", "KAYITNO"},
    {"IX_VADEHAREKET_KEY", "VADEHAREKET", "KAYITNO"},
    {"IX_ODEMEPLANI_KEY", "ODEMEPLANI", "KAYITNO"},
    {"IX_GMUHASEBE1_KEY", "GMUHASEBE1", "KAYITNO"},
};

} // namespace

QString ColumnDef::typeText() const { return typeTextOf(type, length); }
QString ColumnDef::legacyTypeText() const { return typeTextOf(type, legacyLength ? legacyLength : length); }

const ColumnDef* TableDef::column(std::string_view n) const
{
    for (const ColumnDef& c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

std::span<const IndexDef> indexes() { return kIndexes; }

const TableDef* findTable(std::string_view name)
{
    for (const TableDef& t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

const TableDef* findTable(const QString& name)
{
    const QByteArray upper = name.trimmed().toUpper().toLatin1();
    return findTable(std::string_view(upper.constData(), static_cast<size_t>(upper.size())));
}

bool isTable(const QString& table) { return findTable(table) != nullptr; }

bool isColumnOf(const QString& table, const QString& column)
{
    const TableDef* t = findTable(table);
    if (!t)
        return false;
    const QByteArray upper = column.trimmed().toUpper().toLatin1();
    return t->column(std::string_view(upper.constData(), static_cast<size_t>(upper.size()))) != nullptr;
}

} // namespace prg::schema
