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

// Indexes on what screens and rules filter on: the codes, the document links, the header-line
// links and the dates of reports, each followed by the company; and every table's key. The
// company never leads an index: one company holds nearly every row, so an index led by it
// would only slow the lookups it got combined with.
constexpr IndexDef kIndexes[] = {
    {"IX_KULLANICILAR_MODUL", "KULLANICILAR", "KULLANICI_KODU,MODULADI,SIRKETKODU"},
    {"IX_FORMPAR_FORMADI", "FORMPAREMETRELERI", "FORMADI,SIRKETKODU"},
    {"IX_ELEMANLAR_USERNAME", "ELEMANLAR", "USERNAME"},
    {"IX_SIRKETLER_KOD", "SIRKETLER", "SIRKETKODU"},
    {"IX_STOK_STOKNO", "STOK", "STOKNO,SIRKETKODU"},
    {"IX_STOK_BARKOD", "STOK", "BARKODKODU,SIRKETKODU"},
    {"IX_STOK_ADI", "STOK", "MALZEMEADI,SIRKETKODU"},
    {"IX_FIRMALAR_CARIKOD", "FIRMALAR", "CARIKOD,SIRKETKODU"},
    {"IX_FIRMALAR_ADI", "FIRMALAR", "FIRMA_ADI,SIRKETKODU"},
    {"IX_BANKALAR_KOD", "BANKALAR", "BANKAKODU,SIRKETKODU"},
    {"IX_HESAPPLANI_KOD", "HESAPPLANI", "MUHASEBEKODU,SIRKETKODU"},
    {"IX_SERINOLAR_STOKNO", "SERINOLAR", "STOKNO,SIRKETKODU"},
    {"IX_SERINOLAR_SERINO", "SERINOLAR", "SERINO,SIRKETKODU"},
    {"IX_SERINOLAR_EVRAK", "SERINOLAR", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_ACIKLAMALAR_EVRAK", "ACIKLAMALAR", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_ACIKLAMALAR_SIRKET", "ACIKLAMALAR", "TARIH1,SIRKETKODU"},
    {"IX_ACIKLAMALAR_CARIKODU", "ACIKLAMALAR", "CARIKODU,SIRKETKODU"},
    {"IX_DOKUMANLAR_EVRAK", "DOKUMANLAR", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_FATURA_TARIH", "FATURA", "FATURATARIHI,SIRKETKODU"},
    {"IX_FATURA_CARIKOD", "FATURA", "CARIKOD,SIRKETKODU"},
    {"IX_FATURA_FATURANO", "FATURA", "FATURANO,SIRKETKODU"},
    {"IX_FATURA_CARIUNVAN", "FATURA", "CARIUNVAN,SIRKETKODU"},
    {"IX_FATURA_EVRAK", "FATURA", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_FATURAHAR_FATURA", "FATURAHAREKETI", "FATURAKAYITNO"},
    {"IX_FATURAHAR_STOK", "FATURAHAREKETI", "STOKKODU,SIRKETKODU"},
    {"IX_IRSALIYE_TARIH", "IRSALIYE", "IRSALIYETARIHI,SIRKETKODU"},
    {"IX_IRSALIYE_CARIKOD", "IRSALIYE", "CARIKOD,SIRKETKODU"},
    {"IX_IRSALIYE_NO", "IRSALIYE", "IRSALIYEO,SIRKETKODU"},
    {"IX_IRSALIYE_EVRAK", "IRSALIYE", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_IRSALIYEHAR_IRSALIYE", "IRSALIYEHAREKETI", "IRSALIYEKAYITNO"},
    {"IX_IRSALIYEHAR_STOK", "IRSALIYEHAREKETI", "STOKKODU,SIRKETKODU"},
    {"IX_TTUTARLARI_EVRAK", "TTUTARLARI", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_BELGEGIRISLERI_BELGE", "BELGEGIRISLERI", "BELGEKAYITNO,BELGETABLOSU"},
    {"IX_STOKHAR_STOKNO", "STOKHAREKETI", "STOKNO,SIRKETKODU"},
    {"IX_STOKHAR_KAYNAK", "STOKHAREKETI", "STOKHAREKETKODU,ISLEMCINSI"},
    {"IX_STOKHAR_TARIH", "STOKHAREKETI", "ISLEMTARIHI,SIRKETKODU"},
    {"IX_STOKHAR_CARIKOD", "STOKHAREKETI", "CARIKODU,SIRKETKODU"},
    {"IX_STOKHAR_ADI", "STOKHAREKETI", "MALZEMEADI,SIRKETKODU"},
    {"IX_CARIHAR_CARIKOD", "CARI_HAREKET", "CARIKOD,SIRKETKODU"},
    {"IX_CARIHAR_EVRAK", "CARI_HAREKET", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_CARIHAR_EVRAKNO", "CARI_HAREKET", "EVRAKNO,SIRKETKODU"},
    {"IX_CARIHAR_TARIH", "CARI_HAREKET", "ISLEMTARIHI,SIRKETKODU"},
    {"IX_KASA_TARIH", "KASA", "ISLEMTARIHI,SIRKETKODU"},
    {"IX_KASA_EVRAK", "KASA", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_KASA_CARIKOD", "KASA", "CARIKOD,SIRKETKODU"},
    {"IX_BANKA_KOD", "BANKA", "BANKAKODU,SIRKETKODU"},
    {"IX_BANKA_TARIH", "BANKA", "ISLEMTARIHI,SIRKETKODU"},
    {"IX_BANKA_EVRAKTURU", "BANKA", "EVRAKKAYITNO,EVRAKTURU"},
    {"IX_BANKA_EVRAKCINSI", "BANKA", "EVRAKKAYITNO,EVRAKCINSI"},
    {"IX_BANKA_CARIKOD", "BANKA", "CARIKOD,SIRKETKODU"},
    {"IX_CEKLER_DURUM", "CEKLER", "ODEMEDURUMU,SIRKETKODU"},
    {"IX_CEKLER_GIRISCARI", "CEKLER", "GIRISCARIKODU,SIRKETKODU"},
    {"IX_CEKLER_TARIHI", "CEKLER", "TARIHI,SIRKETKODU"},
    {"IX_SENETLER_DURUM", "SENETLER", "ODEMEDURUMU,SIRKETKODU"},
    {"IX_SENETLER_GIRISCARI", "SENETLER", "GIRISCARIKODU,SIRKETKODU"},
    {"IX_SENETLER_TARIHI", "SENETLER", "TARIHI,SIRKETKODU"},
    {"IX_GMUHASEBE1_EVRAK", "GMUHASEBE1", "EVRAKKAYTNO,EVRAKTURU"},
    {"IX_ODEMEPLANI_EVRAK", "ODEMEPLANI", "EVRAKKAYITNO,EVRAKCINSI"},
    // Newest rows first: the lists that open on their last rows and the new-document busy
    // guard read these without sorting.
    {"IX_FATURA_KEY_DESC", "FATURA", "KAYITNO", true},
    {"IX_IRSALIYE_KEY_DESC", "IRSALIYE", "KAYITNO", true},
    {"IX_KASA_KEY_DESC", "KASA", "KAYITNO", true},
    {"IX_BANKA_KEY_DESC", "BANKA", "KAYITNO", true},
    {"IX_CEKLER_KEY_DESC", "CEKLER", "KAYITNO", true},
    {"IX_SENETLER_KEY_DESC", "SENETLER", "KAYITNO", true},
    {"IX_CARIHAR_KEY_DESC", "CARI_HAREKET", "KAYITNO", true},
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
