/*
 * Fills an empty company with generated demo data. Items, accounts, banks and opening balances are
 * written together in one transaction. Then come bulk history invoices (large size only), posted
 * invoices, counter sales, waybills, and cash and bank rows, most of them sent through the
 * program's own postings. A Generator keeps the options, one seeded random source and the
 * generated items, accounts and banks in memory, so later steps pick their counterparts without
 * reading the cards back. Each document is saved in one transaction and posted in the next, and
 * settleCards runs last so every card's balance covers every movement written before it.
 */
#include "admin/DemoData.h"

#include "accounts/AccountBalance.h"
#include "documents/DocumentCalc.h"
#include "documents/InvoicePosting.h"
#include "treasury/BankPosting.h"
#include "treasury/CashPosting.h"
#include "documents/CollectiveInvoice.h"
#include "documents/InvoiceTypes.h"
#include "quicksale/QuickSale.h"
#include "documents/WaybillPosting.h"
#include "documents/WaybillTypes.h"
#include "foundation/ActionFlags.h"
#include "foundation/SignInContext.h"
#include "foundation/schema/SchemaDeclaration.h"
#include "foundation/Numbers.h"
#include "foundation/RowValues.h"
#include "ledger/Ledger.h"
#include "stock/StockTotals.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>

namespace prg::admin {

namespace {

using namespace documents;

// What an item is made of: a product, its unit, VAT rate, price range, group and makers.
struct Product {
    const char* name;
    const char* unit;
    // VAT rate in percent, copied to the card's KDV and each line's KDVORANI; the table uses 18, 8
    // and 1.
    double vat;
    // Purchase price range in lira. makeItems draws a purchase price between these and divides it
    // by the dollar or euro rate for foreign-currency items.
    double minPrice;
    double maxPrice;
    const char* group;
};

// Each item draws one product uniformly. A group's share of the items therefore follows how many
// products it has here, and unit, VAT and group come straight from the drawn product.
constexpr Product kProducts[] = {
    {"Vida", "Adet", 18, 0.5, 4, "HIRDAVAT"},          {"Somun", "Adet", 18, 0.3, 3, "HIRDAVAT"},
    {"Dübel", "Pkt", 18, 8, 40, "HIRDAVAT"},           {"Çekiç", "Adet", 18, 90, 450, "EL ALETİ"},
    {"Tornavida", "Adet", 18, 35, 220, "EL ALETİ"},    {"Pense", "Adet", 18, 80, 380, "EL ALETİ"},
    {"Matkap Ucu", "Adet", 18, 15, 160, "EL ALETİ"},   {"Şerit Metre", "Adet", 18, 45, 300, "EL ALETİ"},
    {"Plastik Boya", "Kg", 18, 120, 900, "BOYA"},      {"Yağlı Boya", "Lt", 18, 150, 1100, "BOYA"},
    {"Rulo Fırça", "Adet", 18, 40, 200, "BOYA"},       {"Zımpara Kağıdı", "Adet", 18, 5, 30, "BOYA"},
    {"Silikon", "Adet", 18, 60, 250, "YAPI KİMYASALI"}, {"Tutkal", "Kg", 18, 70, 400, "YAPI KİMYASALI"},
    {"Çimento", "Kg", 18, 2, 6, "YAPI MALZEMESİ"},     {"Alçı", "Kg", 18, 3, 9, "YAPI MALZEMESİ"},
    {"Kablo NYA", "m", 18, 8, 60, "ELEKTRİK"},         {"Priz", "Adet", 18, 35, 180, "ELEKTRİK"},
    {"Anahtar", "Adet", 18, 30, 150, "ELEKTRİK"},      {"LED Ampul", "Adet", 18, 25, 140, "ELEKTRİK"},
    {"Uzatma Kablosu", "Adet", 18, 90, 420, "ELEKTRİK"}, {"Sigorta", "Adet", 18, 40, 260, "ELEKTRİK"},
    {"PPRC Boru", "Boy", 18, 30, 160, "TESİSAT"},      {"Dirsek", "Adet", 18, 4, 30, "TESİSAT"},
    {"Vana", "Adet", 18, 70, 480, "TESİSAT"},          {"Batarya", "Adet", 18, 450, 2800, "TESİSAT"},
    {"Şofben Hortumu", "Adet", 18, 35, 120, "TESİSAT"}, {"İş Eldiveni", "Adet", 8, 15, 90, "İŞ GÜVENLİĞİ"},
    {"Baret", "Adet", 8, 80, 350, "İŞ GÜVENLİĞİ"},     {"Gözlük", "Adet", 8, 40, 200, "İŞ GÜVENLİĞİ"},
    {"Temizlik Bezi", "Pkt", 8, 20, 90, "TEMİZLİK"},   {"Çöp Poşeti", "Pkt", 8, 25, 110, "TEMİZLİK"},
    {"Deterjan", "Lt", 18, 60, 320, "TEMİZLİK"},       {"Kireç Sökücü", "Lt", 18, 45, 180, "TEMİZLİK"},
    {"Kitap", "Adet", 1, 60, 400, "KIRTASİYE"},        {"Defter", "Adet", 1, 15, 90, "KIRTASİYE"},
};

// Appended to the product's name after a space, so names can repeat across items; the ST code set
// in makeItems is what keeps items apart.
constexpr const char* kVariants[] = {"M4", "M6", "M8", "M10", "M12", "Küçük", "Orta", "Büyük", "Beyaz", "Siyah", "Gri",
                                     "Kırmızı", "Mavi", "Yeşil", "1,5 mm", "2,5 mm", "4 mm", "2,5 Lt", "7,5 Lt", "15 Lt",
                                     "Ekonomik", "Profesyonel", "Set", "Çelik", "Plastik", "Pirinç", "20'li", "50'li"};
// Each drawn brand fills MARKA, and the maker is written as the brand followed by " SANAYİ" on
// both the card and the invoice lines.
constexpr const char* kBrands[] = {"ANADOLU", "YILDIZ", "KARTAL", "EGE", "MARMARA", "TOROS", "KARADENİZ", "ÇINAR", "ATLAS", "BOĞAZİÇİ"};
// Drawn for the first word of customer and supplier titles, and again for the contact person
// written as the name followed by " Bey".
constexpr const char* kNames[] = {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Yıldırım", "Öztürk", "Aydın", "Özdemir",
                                  "Arslan", "Doğan", "Kılıç", "Aslan", "Çetin", "Kara", "Koç", "Kurt", "Özkan", "Şimşek",
                                  "Polat", "Özer", "Güneş", "Erdoğan", "Korkmaz", "Tekin", "Aksoy", "Uçar", "Güler", "Bulut"};
// Middle word of a generated account title, between a name and a company form.
constexpr const char* kTrades[] = {"Ticaret", "Yapı", "İnşaat", "Hırdavat", "Elektrik", "Tesisat", "Boya", "Mühendislik",
                                   "Market", "Dekorasyon", "Nalburiye", "Teknik"};
constexpr const char* kForms[] = {"Ltd. Şti.", "A.Ş.", "ve Ortakları", "Ltd. Şti.", "San. ve Tic. Ltd. Şti."};
// One city is drawn per account. city and district fill IL and ILCE, taxOffice fills V_DAIRESI,
// and areaCode fills TEL_ALAN_KODU.
struct City {
    const char* city;
    const char* district;
    const char* taxOffice;
    const char* areaCode;
};
constexpr City kCities[] = {{"İSTANBUL", "KADIKÖY", "KADIKÖY", "216"},   {"İSTANBUL", "ŞİŞLİ", "ŞİŞLİ", "212"},
                            {"İSTANBUL", "ÜSKÜDAR", "ÜSKÜDAR", "216"},   {"İSTANBUL", "BAKIRKÖY", "BAKIRKÖY", "212"},
                            {"ANKARA", "ÇANKAYA", "ÇANKAYA ", "312"},    {"ANKARA", "YENİMAHALLE", "YENİMAHALLE ", "312"},
                            {"İZMİR", "KONAK", "KONAK", "232"},          {"BURSA", "NİLÜFER", "NİLÜFER", "224"},
                            {"KONYA", "SELÇUKLU", "SELÇUK", "332"},      {"ANTALYA", "MURATPAŞA", "MURATPAŞA", "242"},
                            {"KOCAELİ", "İZMİT", "TEPECİK", "262"},      {"ESKİŞEHİR", "ODUNPAZARI", "ANADOLU", "222"}};
constexpr const char* kStreets[] = {"Atatürk Cad.", "Cumhuriyet Cad.", "İstiklal Sok.", "Gazi Bulvarı", "Menekşe Sok.",
                                    "Lale Sok.", "Fatih Cad.", "Mimar Sinan Sok.", "Barış Cad.", "Çamlık Sok."};

// Counts per demo size. items, customers and suppliers size the cards; postedInvoices also sets
// the counter sales (a tenth), cash rows (a half) and bank rows (a quarter).
struct Sizes {
    int items;
    int customers;
    int suppliers;
    int postedInvoices;
    int historyInvoices; // written in bulk
    int historyLines;    // lines of each bulk invoice
    int waybills;        // posted through the waybill posting
};

// Small, for example, gives 150 items, 30 customers, 10 suppliers, 120 posted invoices, no bulk
// history and 36 waybills; only Large writes history.
Sizes sizesOf(DemoSize s)
{
    switch (s) {
    case DemoSize::Small:
        return {150, 30, 10, 120, 0, 0, 36};
    case DemoSize::Medium:
        return {2000, 400, 100, 3000, 0, 0, 300};
    case DemoSize::Large:
        return {20000, 4000, 1000, 3000, 194000, 5, 300};
    }
    // Reached only for a value outside the three cases, where every count is zero and each
    // generating loop is skipped.
    return {};
}

// Upper-cases with Turkish rules, so a dotted i becomes İ and the names match what the cards and
// look-ups hold.
QString upper(const QString& text) { return QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(text); }

// Rates used to divide purchase prices for foreign items and written as each line's DOVIZKURU;
// cash rows use the same dollar value as a literal.
constexpr double kUsdRate = 32.5;
constexpr double kEuroRate = 35.2;

// One generated item, kept in memory for writing lines.
struct Item {
    QString code;
    QString name;
    QString unit;
    QString brand;
    QString group;
    // "TL", "USD" or "EURO". vat is in percent, and sale and purchase are unit prices in this
    // currency.
    QString currency;
    double vat;
    double sale;
    double purchase;
};

// An account card as generated. Both flags false means a customer; supplier and expense are never
// both true, since makeAccounts gives them disjoint index ranges.
struct Account {
    QString code;
    QString title;
    QString address;
    QString taxOffice;
    QString taxNumber;
    bool supplier;
    bool expense;
};

// Owns one generation run. The vectors filled by makeItems, makeAccounts and makeBanks are read by
// every later step, so run must call those first.
class Generator {
public:
    // The options are kept by reference and must outlive the generator. The random source is
    // seeded from them, so the same seed and size give the same sequence of draws.
    Generator(db::Database& db, const DemoOptions& o, const std::function<void(const QString&)>& progress)
        : m_db(db)
        , m_o(o)
        , m_rng(o.seed)
        , m_progress(progress)
        , m_sizes(sizesOf(o.size))
    {
    }

    // Steps run in a fixed order. Cards and opening balances come first in one committed
    // transaction, each document step opens its own transactions, and settleCards comes last so
    // balances include everything. The elapsed time stops before the final counting read.
    DemoReport run()
    {
        QElapsedTimer clock;
        clock.start();
        {
            db::UnitOfWork uow(m_db);
            // Refuses a company that already has stock cards. The error is thrown before anything
            // is written, and the uncommitted unit is left behind.
            if (uow.scalar(QStringLiteral("select count(*) from STOK where SIRKETKODU = ?"), {m_o.company}).toInt() > 0)
                throw db::DbError(db::DbError::Kind::Usage,
                                  QStringLiteral("%1 şirketinde zaten stok kartları var; örnek veriler boş bir şirkete yazılır.").arg(m_o.company));
            // These four share one transaction; a failure in any of them leaves commit unreached,
            // so no card of this batch is committed.
            makeItems(uow);
            makeAccounts(uow);
            makeBanks(uow);
            makeOpeningBalances(uow);
            uow.commit();
        }
        // Reports counts from the in-memory vectors, which match the rows inserted in the
        // committed transaction above.
        say(QStringLiteral("%1 stok kartı, %2 cari kart hazır.").arg(m_items.size()).arg(m_accounts.size()));
        // Only Large has history invoices. With none, historyStart stays one year back and
        // makeHistory is skipped entirely.
        if (m_sizes.historyInvoices > 0)
            makeHistory();
        makePostedInvoices();
        makeCounterSales();
        makeWaybills();
        makeCashAndBank();
        settleCards();
        m_report.seconds = clock.elapsed() / 1000.0;
        // Counts the movement rows the whole run left, including those written by the postings, in
        // a read-only unit.
        db::UnitOfWork uow(m_db, db::UnitOfWork::Mode::ReadOnly);
        m_report.stockMovements = uow.scalar(QStringLiteral("select count(*) from STOKHAREKETI where SIRKETKODU = ?"), {m_o.company}).toLongLong();
        m_report.accountMovements = uow.scalar(QStringLiteral("select count(*) from CARI_HAREKET where SIRKETKODU = ?"), {m_o.company}).toLongLong();
        uow.commit();
        return m_report;
    }

private:
    void say(const QString& text)
    {
        if (m_progress)
            m_progress(text);
    }

    // A uniform integer in [0, n). n must be positive, so a size with zero customers or suppliers
    // cannot use customer() or supplier().
    int pick(int n) { return static_cast<int>(m_rng.bounded(n)); }
    // A uniform double in [lo, hi), because generateDouble returns values from 0 up to but not
    // including 1.
    double between(double lo, double hi) { return lo + m_rng.generateDouble() * (hi - lo); }
    // The array length is deduced at compile time, so every entry of the table is equally likely.
    template<typename T, size_t N>
    const T& oneOf(const T (&arr)[N])
    {
        return arr[pick(static_cast<int>(N))];
    }

    // An EAN-13 barcode with its check digit, from the Turkish prefix 869.
    QString barcode(int n)
    {
        // Nine digits built from 100000000 + 7n plus a random 0..6 follow the prefix. For n = 0
        // with a draw of 0 that gives 869100000000, and left(12) keeps twelve digits.
        QString digits = QStringLiteral("869%1").arg(100000000 + n * 7 + pick(7), 9, 10, QLatin1Char('0')).left(12);
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += (digits[i].digitValue()) * (i % 2 ? 3 : 1);
        // Digits at even positions weigh 1 and odd ones 3. For 869100000000 the sum is 8+18+9+3 =
        // 38, so the check digit is (10 − 8) % 10 = 2.
        return digits + QString::number((10 - sum % 10) % 10);
    }

    void makeItems(db::UnitOfWork& uow)
    {
        // One block of card keys is reserved, and each card takes first + i, so the loop relies on
        // the block being consecutive.
        const qint64 first = uow.reserveKeys(QStringLiteral("AUTOINCSTOK"), m_sizes.items);
        for (int i = 0; i < m_sizes.items; ++i) {
            const Product& p = oneOf(kProducts);
            Item it;
            // Codes run ST00001, ST00002 and so on, unique within the run because they come from
            // the loop index.
            it.code = QStringLiteral("ST%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            // Names and titles are kept in upper case, as the cards' fields write them and the
            // look-ups search them.
            it.name = upper(QStringLiteral("%1 %2").arg(QString::fromUtf8(p.name), QString::fromUtf8(oneOf(kVariants))));
            it.unit = QString::fromUtf8(p.unit);
            it.brand = QString::fromUtf8(oneOf(kBrands));
            it.group = QString::fromUtf8(p.group);
            // One item in twenty is bought and sold in a foreign currency.
            it.currency = i % 20 == 7 ? QStringLiteral("USD") : i % 20 == 13 ? QStringLiteral("EURO") : QStringLiteral("TL");
            const double divisor = it.currency == QLatin1String("USD") ? kUsdRate : it.currency == QLatin1String("EURO") ? kEuroRate : 1;
            it.vat = p.vat;
            // Example: a hammer drawn at 325 lira and priced in dollars becomes 325 / 32.5 =
            // 10.00. The sale price then adds a markup of 20 to 60 percent.
            it.purchase = roundMoney(between(p.minPrice, p.maxPrice) / divisor);
            it.sale = roundMoney(it.purchase * between(1.2, 1.6));
            RowValues r;
            r.set(QStringLiteral("KAYIT_NO"), first + i);
            r.set(QStringLiteral("SIRKETKODU"), m_o.company);
            r.set(QStringLiteral("STOKNO"), it.code);
            r.set(QStringLiteral("MALZEMEADI"), it.name);
            r.set(QStringLiteral("BIRIM"), it.unit);
            r.set(QStringLiteral("MARKA"), it.brand);
            r.set(QStringLiteral("URETICI"), it.brand + QStringLiteral(" SANAYİ"));
            r.set(QStringLiteral("GRUPKODU"), it.group);
            r.set(QStringLiteral("PARABIRIMI"), it.currency);
            r.set(QStringLiteral("KDV"), it.vat);
            // Barcode seeds follow the item index, so barcodes of different items start from
            // different nine-digit numbers.
            r.set(QStringLiteral("BARKODKODU"), barcode(i));
            r.set(QStringLiteral("DEPOLAMAYERI"), QStringLiteral("%1.Depo").arg(1 + pick(5)));
            r.set(QStringLiteral("SATISFIYATI1"), it.sale);
            r.set(QStringLiteral("SATISFIYATI2"), roundMoney(it.sale * 0.95));
            r.set(QStringLiteral("SATISFIYATI3"), it.sale);
            r.set(QStringLiteral("SATISFIYATI4"), 0.0);
            r.set(QStringLiteral("SATISFIYATI5"), 0.0);
            r.set(QStringLiteral("ALISFIYATI1"), it.purchase);
            r.set(QStringLiteral("ALISFIYATI2"), 0.0);
            r.set(QStringLiteral("ALISFIYATI3"), it.purchase);
            r.set(QStringLiteral("ALISFIYATI4"), 0.0);
            r.set(QStringLiteral("ALISFIYATI5"), 0.0);
            r.set(QStringLiteral("SATISISKONTOORANI"), 0.0);
            r.set(QStringLiteral("ALISISKONTOORANI"), 0.0);
            r.set(QStringLiteral("SATISKARORANI"), 30.0);
            r.set(QStringLiteral("BIRIMCARPANI"), 1.0);
            r.set(QStringLiteral("IKINCIBIRIM"), it.unit);
            r.set(QStringLiteral("MINTUTAR"), double(5 * (1 + pick(4))));
            // Opening stock is 20 to 219. With no movements yet, the remaining quantity equals it
            // and both totals are zero.
            const double opening = double(20 + pick(200));
            r.set(QStringLiteral("STOKACILISMIKTARI"), opening);
            r.set(QStringLiteral("TOPLAMGIRISMIKTARI"), 0.0);
            r.set(QStringLiteral("TOPLAMCIKISMIKTARI"), 0.0);
            r.set(QStringLiteral("KALANSTOKMIKTARI"), opening);
            r.set(QStringLiteral("GUNCELLEMETARIHI"), m_o.asOf.startOfDay());
            insertRow(uow, QStringLiteral("STOK"), r);
            m_items.push_back(it);
        }
        m_report.items = m_sizes.items;
    }

    void makeAccounts(db::UnitOfWork& uow)
    {
        // Three expense accounts are added after the customers and suppliers. customer(),
        // supplier() and expenseAccount() depend on this order of indices.
        const int total = m_sizes.customers + m_sizes.suppliers + 3;
        const qint64 first = uow.reserveKeys(QStringLiteral("AUTOINCFIRMALAR"), total);
        for (int i = 0; i < total; ++i) {
            Account a;
            // With 30 customers and 10 suppliers, indices 0..29 are customers, 30..39 suppliers
            // and 40..42 expense accounts.
            a.supplier = i >= m_sizes.customers && i < m_sizes.customers + m_sizes.suppliers;
            a.expense = i >= m_sizes.customers + m_sizes.suppliers;
            const City& c = oneOf(kCities);
            if (a.expense) {
                const char* expenses[] = {"ELEKTRİK İDARESİ", "SU İDARESİ", "KİRA"};
                // Expense codes restart at G001. Their titles are taken in order from the
                // three-entry list by offset, 0 to 2.
                a.code = QStringLiteral("G%1").arg(i - m_sizes.customers - m_sizes.suppliers + 1, 3, 10, QLatin1Char('0'));
                a.title = QString::fromUtf8(expenses[i - m_sizes.customers - m_sizes.suppliers]);
            } else {
                // Codes use the overall index, so in the Small example suppliers are T0031..T0040,
                // continuing from the last customer M0030.
                a.code = (a.supplier ? QStringLiteral("T%1") : QStringLiteral("M%1")).arg(i + 1, 4, 10, QLatin1Char('0'));
                a.title = upper(QStringLiteral("%1 %2 %3")
                              .arg(QString::fromUtf8(oneOf(kNames)), QString::fromUtf8(oneOf(kTrades)), QString::fromUtf8(oneOf(kForms))));
            }
            a.address = QStringLiteral("%1 No:%2").arg(QString::fromUtf8(oneOf(kStreets))).arg(1 + pick(120));
            a.taxOffice = QString::fromUtf8(c.taxOffice);
            // A ten-digit number from 1000000000 up to 1899999998.
            a.taxNumber = QStringLiteral("%1").arg(1000000000LL + qint64(m_rng.bounded(899999999)));
            RowValues r;
            r.set(QStringLiteral("FIRMA_KODU"), first + i);
            r.set(QStringLiteral("SIRKETKODU"), m_o.company);
            r.set(QStringLiteral("CARIKOD"), a.code);
            r.set(QStringLiteral("FIRMA_ADI"), a.title);
            r.set(QStringLiteral("ADRES"), a.address);
            r.set(QStringLiteral("IL"), QString::fromUtf8(c.city));
            r.set(QStringLiteral("ILCE"), QString::fromUtf8(c.district));
            r.set(QStringLiteral("ULKE"), QStringLiteral("Türkiye"));
            r.set(QStringLiteral("TEL_ALAN_KODU"), QString::fromUtf8(c.areaCode));
            r.set(QStringLiteral("TEL1"), QStringLiteral("%1 %2 %3").arg(200 + pick(700)).arg(10 + pick(89)).arg(10 + pick(89)));
            // 05 followed by nine digits gives an eleven-digit mobile number.
            r.set(QStringLiteral("CEP_TEL"), QStringLiteral("05%1").arg(300000000 + qint64(m_rng.bounded(99999999))));
            r.set(QStringLiteral("V_DAIRESI"), a.taxOffice);
            r.set(QStringLiteral("V_NO"), a.taxNumber);
            r.set(QStringLiteral("ILGILI"), QString::fromUtf8(oneOf(kNames)) + QStringLiteral(" Bey"));
            r.set(QStringLiteral("MUSTERITIPI"), a.expense ? QStringLiteral("GİDER") : a.supplier ? QStringLiteral("SATICI") : QStringLiteral("ALICI"));
            r.set(QStringLiteral("KAYITTURU"), QStringLiteral("CARI KART"));
            r.set(QStringLiteral("CARIDURUMU"), QStringLiteral("AKTİF"));
            r.set(QStringLiteral("HESAPPARABIRIMI"), QStringLiteral("TL"));
            // Only customers get a credit limit, 10,000 to 200,000 in steps of 10,000.
            r.set(QStringLiteral("KREDITUTARI"), a.supplier || a.expense ? 0.0 : double(10000 * (1 + pick(20))));
            r.set(QStringLiteral("VADEGUNSAYISI"), double(pick(4) * 15));
            r.set(QStringLiteral("ISKONTOORANI"), 0.0);
            r.set(QStringLiteral("KDVORANI"), 18.0);
            r.set(QStringLiteral("FKAPALIACIK"), QStringLiteral("ACIK"));
            r.set(QStringLiteral("KAYIT_TARIHI"), m_o.asOf.addYears(-2).startOfDay());
            r.set(QStringLiteral("ODENMEMISEVRAKTUTARI"), 0.0);
            r.set(QStringLiteral("BORC"), 0.0);
            r.set(QStringLiteral("ALACAK"), 0.0);
            r.set(QStringLiteral("BAKIYE"), 0.0);
            r.set(QStringLiteral("DURUM"), QStringLiteral("S"));
            r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
            insertRow(uow, QStringLiteral("FIRMALAR"), r);
            m_accounts.push_back(a);
        }
        m_report.accounts = total;
    }

    void makeBanks(db::UnitOfWork& uow)
    {
        // Two lira accounts first and a dollar account last. Later draws use pick(2), so only the
        // first two carry generated bank business.
        const struct { const char* code; const char* name; const char* branch; const char* currency; } banks[] = {
            {"B01", "ZİRAAT BANKASI", "MERKEZ", "TL"}, {"B02", "İŞ BANKASI", "ÇARŞI", "TL"}, {"B03", "GARANTİ BANKASI", "SANAYİ", "USD"}};
        for (const auto& b : banks) {
            RowValues r;
            r.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCBANKALAR")));
            r.set(QStringLiteral("SIRKETKODU"), m_o.company);
            r.set(QStringLiteral("BANKAKODU"), QString::fromLatin1(b.code));
            r.set(QStringLiteral("BANKAADI"), QString::fromUtf8(b.name));
            r.set(QStringLiteral("SUBEADI"), QString::fromUtf8(b.branch));
            r.set(QStringLiteral("HESAPNO"), QStringLiteral("%1").arg(10000000 + pick(89999999)));
            r.set(QStringLiteral("HESAPTURU"), QString::fromLatin1(b.currency));
            insertRow(uow, QStringLiteral("BANKALAR"), r);
            m_banks.push_back({QString::fromLatin1(b.code), QString::fromUtf8(b.name), QString::fromLatin1(b.currency)});
        }
        // Matches the three entries of the table above.
        m_report.bankAccounts = 3;
    }

    // Opening balances carried over from the previous books, as the account card enters them,
    // each committed together with its card's balance: books stopped after this step agree.
    void makeOpeningBalances(db::UnitOfWork& uow)
    {
        // Dated at the start of history, so every opening balance precedes all generated
        // documents.
        const QDate day = historyStart();
        QStringList opened;
        for (int i = 0; i < int(m_accounts.size()); ++i) {
            const Account& a = m_accounts[size_t(i)];
            // Expense accounts never get one, and the others skip with chance 4 in 10.
            if (a.expense || pick(10) < 4)
                continue;
            const double amount = roundMoney(between(500, 25000));
            RowValues r;
            r.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCCARIHAREKET")));
            r.set(QStringLiteral("SIRKETKODU"), m_o.company);
            r.set(QStringLiteral("EVRAKNO"), QStringLiteral("DEVİR"));
            r.set(QStringLiteral("ISLEMTARIHI"), day.startOfDay());
            r.set(QStringLiteral("CARIKOD"), a.code);
            r.set(QStringLiteral("CARIUNVAN"), a.title);
            r.set(QStringLiteral("ISLEMTURU"), QStringLiteral("DEVİR"));
            r.set(QStringLiteral("ACIKLAMA"), QStringLiteral("Önceki dönemden devir"));
            r.set(QStringLiteral("PARABIRIMI"), QStringLiteral("TL"));
            // Customers open on the debit side and suppliers on the credit side.
            r.set(QStringLiteral("BORC"), a.supplier ? 0.0 : amount);
            r.set(QStringLiteral("ALACAK"), a.supplier ? amount : 0.0);
            // The movement names its own card's key as its document, read back from the card
            // inserted earlier in this same transaction.
            r.set(QStringLiteral("EVRAKKAYITNO"),
                  uow.scalar(QStringLiteral("select FIRMA_KODU from FIRMALAR where SIRKETKODU = ? and CARIKOD = ?"), {m_o.company, a.code}));
            r.set(QStringLiteral("EVRAKCINSI"), QStringLiteral("CH"));
            r.set(QStringLiteral("VADETARIHI"), day.startOfDay());
            r.set(QStringLiteral("KULLANICI"), QStringLiteral("PERGEL"));
            r.set(QStringLiteral("DEGISTIRMETARIHI"), day.startOfDay());
            r.set(QStringLiteral("KILIT"), QStringLiteral("H"));
            insertRow(uow, QStringLiteral("CARI_HAREKET"), r);
            opened << a.code;
            ++m_report.openingBalances;
        }
        // Recomputes only the cards that received an opening row, still inside the caller's
        // transaction, so the rows and the balances commit together.
        ledger::recomputeAccounts(uow, m_o.company, opened);
    }

    // Six years back when bulk history is written, otherwise one. History fills the first five of
    // those six years.
    QDate historyStart() const { return m_o.asOf.addYears(m_sizes.historyInvoices > 0 ? -6 : -1); }

    // Indexes follow makeAccounts' ranges: customers from 0, suppliers after them, and the three
    // expense accounts last.
    const Account& customer() { return m_accounts[size_t(pick(m_sizes.customers))]; }
    const Account& supplier() { return m_accounts[size_t(m_sizes.customers + pick(m_sizes.suppliers))]; }
    const Account& expenseAccount() { return m_accounts[size_t(m_sizes.customers + m_sizes.suppliers + pick(3))]; }

    // A new invoice header with zero header VAT and discount and lira as its currency. The number
    // gets S when isDebitSide holds for the type and A otherwise, padded to seven digits: number
    // 42 becomes S0000042 or A0000042.
    RowValues headerFor(qint64 key, const QString& type, const QString& kind, const Account& a, const QDate& day, int number)
    {
        RowValues h;
        h.set(QStringLiteral("KAYITNO"), key);
        h.set(QStringLiteral("SIRKETKODU"), m_o.company);
        h.set(QStringLiteral("FATURANO"), QStringLiteral("%1%2").arg(isDebitSide(type) ? QStringLiteral("S") : QStringLiteral("A"))
                                               .arg(number, 7, 10, QLatin1Char('0')));
        h.set(QStringLiteral("FATURATARIHI"), day.startOfDay());
        h.set(QStringLiteral("FATURATURU"), type);
        h.set(QStringLiteral("ACIKKAPALI"), kind);
        h.set(QStringLiteral("CARIKOD"), a.code);
        h.set(QStringLiteral("CARIUNVAN"), a.title);
        h.set(QStringLiteral("CARIADRES"), a.address);
        h.set(QStringLiteral("VDAIRESI"), a.taxOffice);
        h.set(QStringLiteral("VNO"), a.taxNumber);
        h.set(QStringLiteral("KDVORANI"), 0.0);
        h.set(QStringLiteral("ISKONTOORANI"), 0.0);
        h.set(QStringLiteral("ISKONTO1"), 0.0);
        h.set(QStringLiteral("DOVIZPARABIRIMI"), QStringLiteral("TL"));
        h.set(QStringLiteral("EVRAKCINSI"), kInvoiceLink);
        h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("H"));
        h.set(QStringLiteral("KILIT"), QStringLiteral("H"));
        h.set(QStringLiteral("KULLANICI"), QStringLiteral("PERGEL"));
        h.set(QStringLiteral("DEGISTIRMETARIHI"), day.startOfDay());
        // Starts as a new invoice; makeHistory sets it to posted itself, and the other steps leave
        // that to the posting.
        h.set(QStringLiteral("FATURADURUMU"), kNewInvoice);
        return h;
    }

    // One invoice line built from an item. The header's number, date, account and type are copied
    // onto it, and computeLine runs last, once every input column is set.
    RowValues lineFor(qint64 key, qint64 invoiceKey, const RowValues& h, const Item& it, double qty, bool sale, const LineRules& rules)
    {
        RowValues l;
        l.set(QStringLiteral("KAYITNO"), key);
        l.set(QStringLiteral("SIRKETKODU"), m_o.company);
        l.set(QStringLiteral("FATURAKAYITNO"), invoiceKey);
        // Columns missing from the header are copied as whatever value h returns for them;
        // newWaybill relies on this by passing an empty header.
        for (const char* c : {"FATURANO", "FATURATARIHI", "CARIKOD", "FATURATURU"})
            l.set(QString::fromLatin1(c), h.value(QString::fromLatin1(c)));
        l.set(QStringLiteral("STOKKODU"), it.code);
        l.set(QStringLiteral("STOKADI"), it.name);
        l.set(QStringLiteral("MARKA"), it.brand);
        l.set(QStringLiteral("GRUPKODU"), it.group);
        l.set(QStringLiteral("URETICI"), it.brand + QStringLiteral(" SANAYİ"));
        l.set(QStringLiteral("BIRIM"), it.unit);
        l.set(QStringLiteral("IKINCIBIRIM"), it.unit);
        l.set(QStringLiteral("BIRIMCARPANI"), 1.0);
        l.set(QStringLiteral("MIKTAR"), qty);
        // The unit price is in the item's currency: its sale price on sales, its purchase price
        // otherwise.
        l.set(QStringLiteral("TUTAR"), sale ? it.sale : it.purchase);
        l.set(QStringLiteral("PARABIRIMI"), it.currency);
        l.set(QStringLiteral("DOVIZKURU"), it.currency == QLatin1String("USD") ? kUsdRate : it.currency == QLatin1String("EURO") ? kEuroRate : 1.0);
        l.set(QStringLiteral("KDVORANI"), it.vat);
        // One line in five gets a 5 percent discount.
        l.set(QStringLiteral("ISKONTOORANI"), pick(5) == 0 ? 5.0 : 0.0);
        l.set(QStringLiteral("ISKONTOORANI2"), 0.0);
        // The purchase cost is kept only on sale lines; purchase lines get zero.
        l.set(QStringLiteral("ALISBIRIMFIYATI"), sale ? it.purchase : 0.0);
        l.set(QStringLiteral("ALISISKONTOOARANI"), 0.0);
        l.set(QStringLiteral("ALISDOVIZKURU"), l.value(QStringLiteral("DOVIZKURU")));
        l.set(QStringLiteral("SATISVADEGUN"), double(pick(3) * 15));
        l.set(QStringLiteral("ALISVADEGUN"), 0.0);
        l.set(QStringLiteral("GUNVADEORANI"), 0.0);
        l.set(QStringLiteral("KULLANICI"), QStringLiteral("PERGEL"));
        l.set(QStringLiteral("DEGISTIRMETARIHI"), h.value(QStringLiteral("FATURATARIHI")));
        computeLine(l, rules);
        return l;
    }

    // Years of sales and purchases on account, written in bulk in the rows posting writes.
    void makeHistory()
    {
        // Key blocks are reserved per batch of at most 2000 invoices, and every row's key is
        // computed from its block's start, so the batch never asks for a key row by row.
        const int count = m_sizes.historyInvoices;
        const int perLine = m_sizes.historyLines;
        const QDate start = historyStart();
        // Spans from six years back to one year back, ending where the posted invoices of
        // makePostedInvoices begin.
        const int days = int(start.daysTo(m_o.asOf.addYears(-1)));
        constexpr int kBatch = 2000;
        // Only items sold in lira: the old books were kept in lira.
        std::vector<int> tlItems;
        for (int i = 0; i < int(m_items.size()); ++i)
            if (m_items[size_t(i)].currency == QLatin1String("TL"))
                tlItems.push_back(i);
        // Each batch is its own committed transaction. A failure keeps the earlier batches, and
        // the report counts them.
        for (int done = 0; done < count;) {
            const int n = std::min(kBatch, count - done);
            db::UnitOfWork uow(m_db);
            // Per batch: one invoice key, one account row key and one currency-total key per
            // invoice, plus perLine line keys and perLine stock row keys.
            const qint64 invoiceKeys = uow.reserveKeys(QStringLiteral("AUTOINCFATURA"), n);
            const qint64 lineKeys = uow.reserveKeys(QStringLiteral("AUTOINCFATURAHAREKETI"), n * perLine);
            const qint64 stockKeys = uow.reserveKeys(QStringLiteral("AUTOINCSTOKHAREKETI"), n * perLine);
            const qint64 accountKeys = uow.reserveKeys(QStringLiteral("AUTOINCCARIHAREKET"), n);
            const qint64 totalKeys = uow.reserveKeys(QStringLiteral("AUTOINCTTUTARLARI"), n);
            for (int k = 0; k < n; ++k) {
                const int index = done + k;
                // Dates spread evenly by index. With 194000 invoices over about 1826 days, invoice
                // 97000 falls near day 913.
                const QDate day = start.addDays(qint64(index) * days / count);
                LineRules rules;
                rules.today = day;
                // About seven in ten are sales to customers; the rest are purchases from
                // suppliers.
                const bool sale = pick(10) < 7;
                const QString type = sale ? kSalesInvoice : kPurchaseInvoice;
                const Account& a = sale ? customer() : supplier();
                const qint64 key = invoiceKeys + k;
                RowValues h = headerFor(key, type, kOnAccount, a, day, 1000000 + index);
                std::vector<RowValues> lines;
                for (int j = 0; j < perLine; ++j) {
                    const Item& it = m_items[size_t(tlItems[size_t(pick(int(tlItems.size())))])];
                    // The line key for invoice k, line j is lineKeys + k·perLine + j. With five
                    // lines, k = 3 and j = 2 that is lineKeys + 17; stock rows use the same
                    // layout.
                    lines.push_back(lineFor(lineKeys + qint64(k) * perLine + j, key, h, it, double(1 + pick(sale ? 4 : 12)), sale, rules));
                }
                // Totals are computed from the lines before the header is marked posted and
                // stored.
                computeHeader(h, lines);
                h.set(QStringLiteral("FATURADURUMU"), kPostedInvoice);
                h.set(QStringLiteral("EVRAKKAYITNO"), key);
                // A due date is set only on sales, and only when averageDueDate returns one.
                if (const std::optional<QDate> due = averageDueDate(lines, day, false); due && sale)
                    h.set(QStringLiteral("VADETARIHI"), due->startOfDay());
                insertRow(uow, QStringLiteral("FATURA"), h);
                for (int j = 0; j < perLine; ++j)
                    insertRow(uow, QStringLiteral("FATURAHAREKETI"), lines[size_t(j)]);
                // The rows posting writes, from the posting's own entries, with keys reserved above.
                const ledger::Link link = invoiceLink(key);
                const ledger::Stamp stamp{QStringLiteral("PERGEL"), day};
                // The stock entries are indexed by line position, so stock row j is written for
                // line j.
                const std::vector<ledger::StockEntry> stock = invoiceStockEntries(h, lines);
                for (int j = 0; j < perLine; ++j) {
                    RowValues r = ledger::stockRow(stock[size_t(j)], link, m_o.company);
                    r.set(QStringLiteral("KAYIT_NO"), stockKeys + qint64(k) * perLine + j);
                    insertRow(uow, QStringLiteral("STOKHAREKETI"), r);
                }
                const std::vector<CurrencyTotal> totals = currencyTotals(lines);
                for (const CurrencyTotal& t : totals) {
                    RowValues r = ledger::totalRow(t, link, m_o.company);
                    // Every total row of invoice k takes totalKeys + k, the one key reserved for
                    // it.
                    r.set(QStringLiteral("KAYITNO"), totalKeys + k);
                    insertRow(uow, QStringLiteral("TTUTARLARI"), r);
                }
                const InvoiceMoneyEntries money = invoiceMoneyEntries(h, totals, DocumentSettings{}, std::nullopt);
                // Only the first account entry of the money entries is written; at() throws if the
                // list is empty.
                RowValues acc = ledger::accountRow(money.account.at(0), link, m_o.company, stamp);
                acc.set(QStringLiteral("KAYITNO"), accountKeys + k);
                insertRow(uow, QStringLiteral("CARI_HAREKET"), acc);
            }
            uow.commit();
            done += n;
            m_report.historyInvoices += n;
            // Since batches hold 2000, progress is reported every ten batches and once at the end.
            if (done % 20000 == 0 || done == count)
                say(QStringLiteral("Geçmiş faturalar: %1 / %2").arg(done).arg(count));
        }
        // The items' totals and the accounts' balances after the bulk, computed set-based.
        db::UnitOfWork uow(m_db);
        // Recomputes every card's received and issued totals from all of its stock movements, so
        // it counts rows written by any earlier step as well.
        uow.execute(QStringLiteral(
            "update STOK s set TOPLAMGIRISMIKTARI = coalesce((select sum(GIRISMIKTAR) from STOKHAREKETI h where h.SIRKETKODU = s.SIRKETKODU "
            "and h.STOKNO = s.STOKNO), 0), TOPLAMCIKISMIKTARI = coalesce((select sum(CIKISMIKTAR) from STOKHAREKETI h "
            "where h.SIRKETKODU = s.SIRKETKODU and h.STOKNO = s.STOKNO), 0) where s.SIRKETKODU = ?"),
                    {m_o.company});
        // Must follow the update above, since it reads the totals just written. Remaining =
        // received − issued + opening. Account balances are left to settleCards.
        uow.execute(QStringLiteral("update STOK set KALANSTOKMIKTARI = TOPLAMGIRISMIKTARI - TOPLAMCIKISMIKTARI + coalesce(STOKACILISMIKTARI, 0) "
                                   "where SIRKETKODU = ?"),
                    {m_o.company});
        uow.commit();
    }

    // A year of documents of every type and payment kind, posted as the invoice screen posts them.
    void makePostedInvoices()
    {
        // The last year up to the as-of date.
        const QDate start = m_o.asOf.addYears(-1);
        const int count = m_sizes.postedInvoices;
        const int days = int(start.daysTo(m_o.asOf));
        const QString types[] = {kSalesInvoice, kSalesInvoice, kSalesInvoice, kSalesInvoice, kSalesInvoice, kPurchaseInvoice,
                                 kPurchaseInvoice, kPurchaseInvoice, kSalesReturnInvoice, kPurchaseReturnInvoice, kIncomeInvoice,
                                 kExpenseInvoice};
        const QString kinds[] = {kOnAccount, kOnAccount, kOnAccount, kPaidCash, kPaidCash, kCard, kInstalments};
        DocumentSettings params;
        for (int i = 0; i < count; ++i) {
            // Every type and every kind occurs: the first invoices walk through all of them.
            const QString type = i < 24 ? invoiceTypes()[i / 4] : types[pick(12)];
            // After the first 24, about five in twelve are sales and three in twelve purchases.
            // Kinds lean to on-account at three in seven.
            const QString kind = i < 24 ? paymentKinds()[i % 4] : kinds[pick(7)];
            const QDate day = start.addDays(qint64(i) * days / count);
            // Income invoices count as sales and go to customers; expense invoices go to one of
            // the three expense accounts.
            const bool sale = type == kSalesInvoice || type == kSalesReturnInvoice || type == kIncomeInvoice;
            const Account& a = type == kExpenseInvoice ? expenseAccount() : sale ? customer() : supplier();
            qint64 key = 0;
            {
                db::UnitOfWork uow(m_db);
                key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
                RowValues h = headerFor(key, type, kind, a, day, i + 1);
                // A waybill is requested only for types that have a waybill type, and then only
                // one time in five.
                const bool waybill = !waybillTypeFor(type).isEmpty() && pick(5) == 0;
                if (waybill) {
                    h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
                    h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("İ%1").arg(i + 1, 6, 10, QLatin1Char('0')));
                    h.set(QStringLiteral("IRSALIYETARIHI"), day.startOfDay());
                }
                insertRow(uow, QStringLiteral("FATURA"), h);
                LineRules rules;
                rules.today = day;
                const int lines = 1 + pick(8);
                for (int j = 0; j < lines; ++j) {
                    const Item& it = m_items[size_t(pick(int(m_items.size())))];
                    insertRow(uow, QStringLiteral("FATURAHAREKETI"),
                              lineFor(uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")), key, h, it, double(1 + pick(sale ? 5 : 20)),
                                      sale, rules));
                }
                uow.commit();
            }
            // Posting runs in a second transaction on the committed invoice, found by its key.
            db::UnitOfWork uow(m_db);
            PostingOptions options;
            // Only the two lira bank accounts are offered to the posting.
            const BankAccount& bank = m_banks[size_t(pick(2))];
            options.bank = bank;
            // Uses the default invoice parameters and the invoice's own date as the posting day.
            InvoicePosting(uow, m_o.company, QStringLiteral("PERGEL"), params, day).post(key, options);
            uow.commit();
            ++m_report.postedInvoices;
            if ((i + 1) % 500 == 0 || i + 1 == count)
                say(QStringLiteral("Kaydedilen faturalar: %1 / %2").arg(i + 1).arg(count));
        }
    }

    // Counter sales ("HIZLI SATIŞ") of the last month, a tenth as many as the invoices, in every
    // payment kind, posted as the counter posts them.
    void makeCounterSales()
    {
        // A tenth of the posted invoices, but at least 8: Small gives 12 and Medium 300.
        const int count = std::max(8, m_sizes.postedInvoices / 10);
        // Settings are read from the quick-sale screen's parameters, not the defaults the invoice
        // postings use.
        const DocumentSettings settings = quickSaleSettingsMap().read(ScreenParameters(quickSaleSettingsMap().layout));
        const QDate start = m_o.asOf.addDays(-30);
        for (int i = 0; i < count; ++i) {
            const QString kind = paymentKinds()[i % 4];
            const QDate day = start.addDays(qint64(i) * 30 / count);
            qint64 key = 0;
            {
                db::UnitOfWork uow(m_db);
                key = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
                // Numbers continue after the posted invoices, so with 120 invoices the counter
                // sales are 121 onward.
                RowValues h = headerFor(key, kSalesInvoice, kind, customer(), day, m_sizes.postedInvoices + i + 1);
                h.set(QStringLiteral("ACIKLAMA"), quicksale::kQuickSaleMark);
                insertRow(uow, QStringLiteral("FATURA"), h);
                LineRules rules;
                rules.today = day;
                const int lines = 1 + pick(5);
                for (int j = 0; j < lines; ++j) {
                    const Item& it = m_items[size_t(pick(int(m_items.size())))];
                    insertRow(uow, QStringLiteral("FATURAHAREKETI"),
                              lineFor(uow.nextKey(QStringLiteral("AUTOINCFATURAHAREKETI")), key, h, it, double(1 + pick(3)), true, rules));
                }
                uow.commit();
            }
            db::UnitOfWork uow(m_db);
            PostingOptions options;
            // Marks the posting as a counter sale, alongside the marker text in the header's
            // ACIKLAMA.
            options.counterSale = true;
            options.bank = m_banks[size_t(pick(2))];
            InvoicePosting(uow, m_o.company, QStringLiteral("PERGEL"), settings, day).post(key, options);
            uow.commit();
            ++m_report.counterSales;
        }
        say(QStringLiteral("Kaydedilen hızlı satışlar: %1").arg(count));
    }

    // A waybill of the waybill screen, new, with 1 to 5 lines.
    qint64 newWaybill(const QString& type, const QString& kind, const Account& a, const QDate& day, int number)
    {
        // Saved, not posted, in its own committed transaction; the caller posts it by the returned
        // key.
        db::UnitOfWork uow(m_db);
        const qint64 key = uow.nextKey(QStringLiteral("AUTOINCIRSALIYE"));
        RowValues h(QStringLiteral("IRSALIYE"));
        h.set(QStringLiteral("KAYITNO"), key);
        h.set(QStringLiteral("SIRKETKODU"), m_o.company);
        h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("İR%1").arg(number, 7, 10, QLatin1Char('0')));
        h.set(QStringLiteral("IRSALIYETARIHI"), day.startOfDay());
        h.set(QStringLiteral("IRSALIYETURU"), type);
        h.set(QStringLiteral("ACIKKAPALI"), kind);
        h.set(QStringLiteral("IRSALIYEDURUMU"), kNewWaybill);
        h.set(QStringLiteral("CARIKOD"), a.code);
        h.set(QStringLiteral("CARIUNVAN"), a.title);
        h.set(QStringLiteral("CARIADRES"), a.address);
        h.set(QStringLiteral("VDAIRESI"), a.taxOffice);
        h.set(QStringLiteral("VNO"), a.taxNumber);
        h.set(QStringLiteral("KDVORANI"), 0.0);
        h.set(QStringLiteral("ISKONTOORANI"), 0.0);
        h.set(QStringLiteral("DOVIZPARABIRIMI"), QStringLiteral("TL"));
        h.set(QStringLiteral("EVRAKCINSI"), kWaybillLink);
        h.set(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("H"));
        h.set(QStringLiteral("KILIT"), QStringLiteral("H"));
        h.set(QStringLiteral("KULLANICI"), QStringLiteral("PERGEL"));
        h.set(QStringLiteral("DEGISTIRMETARIHI"), day.startOfDay());
        insertRow(uow, QStringLiteral("IRSALIYE"), h);
        // The invoice line's columns the waybill line has too; the posting fills in the rest.
        const bool sale = type == kSalesWaybill || type == kSalesReturnWaybill;
        LineRules rules;
        rules.today = day;
        const int lines = 1 + pick(5);
        for (int j = 0; j < lines; ++j) {
            const Item& it = m_items[size_t(pick(int(m_items.size())))];
            // Built as an invoice line with key 0 and an empty header. Only columns the waybill
            // line table has are copied, and then a real key and the waybill's key are set.
            const RowValues l = lineFor(0, key, RowValues(), it, double(1 + pick(5)), sale, rules);
            RowValues w(QStringLiteral("IRSALIYEHAREKETI"));
            for (const auto& [column, value] : l.items())
                if (schema::isColumnOf(QStringLiteral("IRSALIYEHAREKETI"), column))
                    w.set(column, value);
            w.set(QStringLiteral("KAYITNO"), uow.nextKey(QStringLiteral("AUTOINCIRSALIYEHAREKETI")));
            w.set(QStringLiteral("IRSALIYEKAYITNO"), key);
            insertRow(uow, QStringLiteral("IRSALIYEHAREKETI"), w);
        }
        uow.commit();
        return key;
    }

    // Runs f on a waybill posting in its own transaction and commits after it. If f returns a
    // value, it is returned after the commit; an exception from f leaves the commit unreached.
    template<typename F>
    auto onWaybills(const QDate& day, F&& f)
    {
        db::UnitOfWork uow(m_db);
        WaybillPosting p(uow, m_o.company, QStringLiteral("PERGEL"), DocumentSettings{}, day);
        if constexpr (std::is_void_v<decltype(f(p))>) {
            f(p);
            uow.commit();
        } else {
            auto r = f(p);
            uow.commit();
            return r;
        }
    }

    // Waybills of the four types and both payment kinds, posted as the waybill screen posts
    // them, in turn: left as they are, invoiced at save, invoiced afterwards, invoiced at save
    // and cancelled, two of one account collected into one invoice, and named by an invoice of
    // the invoice screen.
    void makeWaybills()
    {
        const QDate start = m_o.asOf.addYears(-1);
        const int count = m_sizes.waybills;
        const int days = int(start.daysTo(m_o.asOf));
        SignInContext context;
        context.companyCode = m_o.company;
        context.userName = QStringLiteral("PERGEL");
        for (int i = 0; i < count; ++i) {
            // Types cycle every four waybills, and kinds switch every four, so each type meets
            // both kinds within eight.
            const QString type = waybillTypes()[i % 4];
            const QString kind = waybillPaymentKinds()[(i / 4) % 2];
            const QDate day = start.addDays(qint64(i) * days / count);
            const Account& a = (type == kSalesWaybill || type == kSalesReturnWaybill) ? customer() : supplier();
            const QString invoiceNo = QStringLiteral("İF%1").arg(i + 1, 7, 10, QLatin1Char('0'));
            const qint64 key = newWaybill(type, kind, a, day, i + 1);
            // Modes cycle every six. Waybill 9, for example, gets type 1, kind 0 and mode 3:
            // invoiced at save, then cancelled.
            const int mode = i % 6;
            PostingOptions options;
            // Modes 1 and 3 post with the invoice number and date and the create-invoice flag, so
            // the invoice is made at save.
            if (mode == 1 || mode == 3) {
                RowValues edits;
                edits.set(QStringLiteral("FATURANO"), invoiceNo);
                edits.set(QStringLiteral("FATURATARIHI"), day.startOfDay());
                edits.set(QStringLiteral("FATURAOLUSTUR"), QStringLiteral("E"));
                options.headerEdits = edits;
            }
            onWaybills(day, [&](WaybillPosting& p) { p.post(key, options); });
            ++m_report.postedWaybills;
            switch (mode) {
            case 1:
                ++m_report.invoicedWaybills;
                break;
            case 2: {
                // The invoice's number and date typed on the waybill, then " Faturalaştır ".
                db::UnitOfWork uow(m_db);
                // The number and date are written straight to the posted waybill, then invoice
                // turns it into an invoice afterwards.
                uow.execute(QStringLiteral("update IRSALIYE set FATURANO = ?, FATURATARIHI = ? where KAYITNO = ?"),
                            {invoiceNo, day.startOfDay(), key});
                WaybillPosting(uow, m_o.company, QStringLiteral("PERGEL"), DocumentSettings{}, day).invoice(key);
                uow.commit();
                ++m_report.invoicedWaybills;
                break;
            }
            case 3:
                onWaybills(day, [&](WaybillPosting& p) { p.cancel(key); });
                break;
            case 4: {
                // A second waybill of the same account and type, and both into one new invoice.
                const qint64 other = newWaybill(type, kind, a, day, count + i + 1);
                onWaybills(day, [&](WaybillPosting& p) { p.post(other); });
                ++m_report.postedWaybills;
                qint64 invoiceKey = 0;
                {
                    db::UnitOfWork uow(m_db);
                    invoiceKey = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
                    // The invoice's type follows the waybill's. Numbers from 800000 and 900000
                    // stay clear of the ranges used by the posted invoices and counter sales.
                    RowValues h = headerFor(invoiceKey, invoiceTypeFor(type), kind, a, day, 800000 + i);
                    h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
                    insertRow(uow, QStringLiteral("FATURA"), h);
                    // Both waybills are collected into the new invoice with all actions granted,
                    // and the invoice is posted next in its own transaction.
                    collectWaybills(uow, context, ActionFlags::allGranted(), DocumentSettings{}, invoiceKey, {key, other}, day);
                    uow.commit();
                }
                db::UnitOfWork uow(m_db);
                InvoicePosting(uow, m_o.company, QStringLiteral("PERGEL"), DocumentSettings{}, day).post(invoiceKey);
                uow.commit();
                m_report.invoicedWaybills += 2;
                break;
            }
            case 5: {
                // An invoice typed on the invoice screen that names the waybill: its lines are the
                // waybill's, its goods moved with the waybill.
                qint64 invoiceKey = 0;
                {
                    db::UnitOfWork uow(m_db);
                    invoiceKey = uow.nextKey(QStringLiteral("AUTOINCFATURA"));
                    RowValues h = headerFor(invoiceKey, invoiceTypeFor(type), kind, a, day, 900000 + i);
                    h.set(QStringLiteral("IRSALIYEOLUSTUR"), QStringLiteral("E"));
                    // Same number newWaybill gave this waybill (i + 1 with the İR prefix), so the
                    // invoice names it.
                    h.set(QStringLiteral("IRSALIYEO"), QStringLiteral("İR%1").arg(i + 1, 7, 10, QLatin1Char('0')));
                    h.set(QStringLiteral("IRSALIYETARIHI"), day.startOfDay());
                    insertRow(uow, QStringLiteral("FATURA"), h);
                    // The invoice's lines are copied from the named waybill before the invoice is
                    // posted.
                    copyWaybillLines(uow, m_o.company, h, {key}, QStringLiteral("PERGEL"), day);
                    uow.commit();
                }
                db::UnitOfWork uow(m_db);
                InvoicePosting(uow, m_o.company, QStringLiteral("PERGEL"), DocumentSettings{}, day).post(invoiceKey);
                uow.commit();
                ++m_report.invoicedWaybills;
                break;
            }
            default:
                break;
            }
        }
        say(QStringLiteral("Kaydedilen irsaliyeler: %1").arg(m_report.postedWaybills));
    }

    // A year of cash and bank business posted as the cash and bank screens post it: collections
    // and payments (some with a reversing row, some in a second currency), cash carried to and
    // taken from the bank, carry-overs, currency exchanges; wires in and out, withdrawals into
    // the cash box, transfers between the accounts, with and without a ledger voucher.
    void makeCashAndBank()
    {
        using namespace treasury;
        // Half and a quarter of the posted invoices: Small gives 60 cash rows and 30 bank rows.
        const int cashRows = m_sizes.postedInvoices / 2;
        const int bankRows = m_sizes.postedInvoices / 4;
        const QDate start = m_o.asOf.addYears(-1);
        const int days = int(start.daysTo(m_o.asOf));
        SignInContext context;
        context.companyCode = m_o.company;
        context.userName = QStringLiteral("PERGEL");
        const QString explanations[] = {QStringLiteral("TAHSİLAT"), QStringLiteral("ÖDEME"), QStringLiteral("AVANS"),
                                        QStringLiteral("KİRA"), QStringLiteral("ELEKTRİK FATURASI")};
        for (int i = 0; i < cashRows; ++i) {
            // max(1, …) avoids dividing by zero; with no rows the loop does not run anyway.
            const QDate day = start.addDays(qint64(i) * days / std::max(1, cashRows));
            db::UnitOfWork uow(m_db);
            RowValues row = startCashRow(uow, context, CashSettings{}, CashStart{});
            row.set(QStringLiteral("ISLEMTARIHI"), day.startOfDay());
            row.set(QStringLiteral("EVRAKNO"), QStringLiteral("M%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            row.set(QStringLiteral("ACIKLAMA"), explanations[pick(5)]);
            row.set(QStringLiteral("TUTAR"), roundMoney(between(50, 25000)));
            // Every kind occurs: the first rows walk through all of them.
            const int kind = i < 6 ? i : pick(20);
            // Kind 0 and kinds 6..19 are account collections or payments, 15 of the 20 draws.
            if (kind == 0 || kind >= 6) {
                // Kinds 0, 6, 9, 12, 15 and 18 pick a supplier, which makes an expense row; the
                // others pick a customer. One in ten of these rows is marked with KARSIHESAP.
                const Account& a = kind % 3 == 0 ? supplier() : customer();
                row.set(QStringLiteral("CARIKOD"), a.code);
                row.set(QStringLiteral("CARIUNVAN"), a.title);
                row.set(QStringLiteral("ISLEMTURU"), a.supplier ? kExpense : kIncome);
                if (pick(10) == 0)
                    row.set(QStringLiteral("KARSIHESAP"), QStringLiteral("E"));
            } else if (kind == 1) { // paid to a supplier in dollars
                const Account& a = supplier();
                row.set(QStringLiteral("CARIKOD"), a.code);
                row.set(QStringLiteral("CARIUNVAN"), a.title);
                row.set(QStringLiteral("ISLEMTURU"), kExpense);
                row.set(QStringLiteral("DOVIZKURU"), 32.5);
                row.set(QStringLiteral("PARABIRIMI2"), QStringLiteral("USD"));
                // The second amount is in dollars: 6500 lira at 32.5 gives 200.00.
                row.set(QStringLiteral("DOVIZTUTARI"), roundMoney(row.number(QStringLiteral("TUTAR")) / 32.5));
            } else if (kind == 2 || kind == 3) { // to the bank, and back
                const BankAccount& b = m_banks[0];
                row.set(QStringLiteral("ISLEMCINSI"), kCashKindBank);
                row.set(QStringLiteral("CARIKOD"), b.code);
                row.set(QStringLiteral("CARIUNVAN"), b.name);
                row.set(QStringLiteral("ISLEMTURU"), kind == 2 ? kExpense : kIncome);
            } else if (kind == 4) {
                row.set(QStringLiteral("ISLEMCINSI"), kCashKindCarryOver);
                row.set(QStringLiteral("CARIKOD"), kCarryOverAccount);
                row.set(QStringLiteral("CARIUNVAN"), kCarryOverTitle);
                row.set(QStringLiteral("ISLEMTURU"), kIncome);
            } else { // an exchange of lira into dollars
                row.set(QStringLiteral("CARIKOD"), kExchangeAccount);
                row.set(QStringLiteral("CARIUNVAN"), kExchangeAccount);
                row.set(QStringLiteral("ISLEMTURU"), kExpense);
                row.set(QStringLiteral("DOVIZKURU"), 32.5);
                row.set(QStringLiteral("PARABIRIMI2"), QStringLiteral("USD"));
                row.set(QStringLiteral("DOVIZTUTARI"), roundMoney(row.number(QStringLiteral("TUTAR")) / 32.5));
            }
            checkNewCashRow(uow, m_o.company, row, false);
            postCashRow(uow, context, row, true, day);
            uow.commit();
            ++m_report.cashRows;
        }
        for (int i = 0; i < bankRows; ++i) {
            const QDate day = start.addDays(qint64(i) * days / std::max(1, bankRows));
            const BankAccount& b = m_banks[size_t(pick(2))];
            // The first five take kinds 0 to 4, and later rows draw 0 to 11.
            const int kind = i < 5 ? i : pick(12);
            const QString presets[] = {kPresetWireIn, kPresetWireOut, kPresetToCash, kPresetTransfer, QString()};
            db::UnitOfWork uow(m_db);
            // Kinds 0–3 take their preset in order. Kind 4 has none, and kinds 5..11 take the
            // wire-in or wire-out preset by parity, so wires are 7 of every 12 draws.
            RowValues row = startBankRow(uow, context, kind < 4 ? presets[kind] : kind >= 5 ? presets[kind % 2] : QString());
            row.set(QStringLiteral("BANKAKODU"), b.code);
            row.set(QStringLiteral("BANKAADI"), b.name);
            row.set(QStringLiteral("PARABIRIMI"), b.currency);
            row.set(QStringLiteral("ISLEMTARIHI"), day.startOfDay());
            row.set(QStringLiteral("VADETARIHI"), day.startOfDay());
            row.set(QStringLiteral("EVRAKNO"), i % 3 == 0 ? QStringLiteral("DK-%1").arg(i + 1) : QString::number(70000 + i));
            row.set(QStringLiteral("ACIKLAMA"), explanations[pick(5)]);
            row.set(QStringLiteral("TUTAR"), roundMoney(between(100, 50000)));
            // The kind is read from the row startBankRow returned, so the preset decides which
            // branch fills the counterpart.
            const QString bankKind = row.text(QStringLiteral("ISLEMCINSI"));
            if (kind == 4) {
                row.set(QStringLiteral("ISLEMCINSI"), kBankKindCarryOver);
                row.set(QStringLiteral("CARIKOD"), b.code);
                row.set(QStringLiteral("CARIUNVAN"), b.name);
            } else if (bankKind == kBankKindWire) {
                const Account& a = row.text(QStringLiteral("ISLEMTURU")) == kInflow ? customer() : supplier();
                row.set(QStringLiteral("CARIKOD"), a.code);
                row.set(QStringLiteral("CARIUNVAN"), a.title);
                // Wires get an accounting code made of 120 and the card's code after a dot.
                row.set(QStringLiteral("MUHASEBEKODU"), QStringLiteral("120.") + a.code);
            } else if (bankKind == kBankKindToCash) {
                row.set(QStringLiteral("CARIKOD"), b.code);
                row.set(QStringLiteral("CARIUNVAN"), b.name);
            } else {
                // Any other kind goes to the other lira account, chosen by comparing addresses
                // with the first entry.
                const BankAccount& other = m_banks[size_t(&b == &m_banks[0] ? 1 : 0)];
                row.set(QStringLiteral("CARIKOD"), other.code);
                row.set(QStringLiteral("CARIUNVAN"), other.name);
            }
            checkBankRow(row);
            // Even-numbered rows are posted with a ledger voucher and odd ones without.
            postBankRow(uow, context, row, true, i % 2 == 0, day);
            uow.commit();
            ++m_report.bankRows;
        }
        say(QStringLiteral("Kasa kaydı: %1, banka kaydı: %2").arg(cashRows).arg(bankRows));
    }

    // Every card's balance from all its movements, as the program's balance rule leaves it.
    void settleCards()
    {
        db::UnitOfWork uow(m_db);
        // Needed because makeHistory writes account movements without touching the cards. All
        // cards are updated in one transaction.
        for (const Account& a : m_accounts)
            accounts::AccountBalanceUpdate(uow, m_o.company, a.code);
        uow.commit();
    }

    db::Database& m_db;
    // Held by reference; fillDemoCompany runs the generator at once, so the options outlive it.
    const DemoOptions& m_o;
    // Every random choice in the run comes from this one source, in call order.
    QRandomGenerator m_rng;
    std::function<void(const QString&)> m_progress;
    Sizes m_sizes;
    std::vector<Item> m_items;
    std::vector<Account> m_accounts;
    std::vector<BankAccount> m_banks;
    DemoReport m_report;
};

} // namespace

// One text line per count. The history line appears only when history was written, and seconds are
// shown with one decimal.
QStringList DemoReport::lines() const
{
    QStringList out;
    out << QStringLiteral("Stok kartı: %1").arg(items);
    out << QStringLiteral("Cari kart: %1 (açılış bakiyesi: %2)").arg(accounts).arg(openingBalances);
    out << QStringLiteral("Banka hesabı: %1").arg(bankAccounts);
    out << QStringLiteral("Kaydedilen fatura: %1").arg(postedInvoices);
    out << QStringLiteral("Hızlı satış: %1").arg(counterSales);
    if (historyInvoices > 0)
        out << QStringLiteral("Geçmiş fatura: %1").arg(historyInvoices);
    out << QStringLiteral("Kaydedilen irsaliye: %1 (faturalaşan: %2)").arg(postedWaybills).arg(invoicedWaybills);
    out << QStringLiteral("Kasa kaydı: %1").arg(cashRows);
    out << QStringLiteral("Banka kaydı: %1").arg(bankRows);
    out << QStringLiteral("Stok hareketi: %1").arg(stockMovements);
    out << QStringLiteral("Cari hareket: %1").arg(accountMovements);
    out << QStringLiteral("Süre: %1 sn").arg(seconds, 0, 'f', 1);
    return out;
}

// Builds a generator and runs it in one expression. Errors thrown during the run reach the caller.
DemoReport fillDemoCompany(db::Database& db, const DemoOptions& options, const std::function<void(const QString&)>& progress)
{
    return Generator(db, options, progress).run();
}

// Matches the exact lower-case words only. ok must not be null, since it is written on every path.
DemoSize demoSizeFromText(const QString& text, bool* ok)
{
    *ok = true;
    if (text == QLatin1String("small"))
        return DemoSize::Small;
    if (text == QLatin1String("medium"))
        return DemoSize::Medium;
    if (text == QLatin1String("large"))
        return DemoSize::Large;
    *ok = false;
    // Unknown text still yields Small, with ok set to false, so callers must test ok.
    return DemoSize::Small;
}

} // namespace prg::admin
