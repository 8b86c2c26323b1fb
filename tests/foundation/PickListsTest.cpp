#include "foundation/PickLists.h"

#include "foundation/db/Cp1254.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace prg;
using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(PickLists, TheTableLetterForLetter)
{
    EXPECT_EQ(PickLists::all().size(), 32u);
    int order = 0;
    for (const PickListDef& d : PickLists::all())
        EXPECT_EQ(static_cast<int>(d.id), order++) << d.fileName.toStdString();

    const auto builtIn = [](PickList id) { return PickLists::definition(id).builtIn; };
    EXPECT_EQ(builtIn(PickList::InvoicePaymentKind),
              (QStringList{u"NAKIT"_s, u"ÇEK"_s, u"SENET"_s, u"ÇEK SENET"_s, u"HAVALE"_s, u"KREDI KARTI"_s, u"ACIK"_s}));
    EXPECT_EQ(builtIn(PickList::AccountRecordKind), (QStringList{u"CARI KART"_s, u"REHBER"_s, u"PERSONEL"_s, u"DİĞER"_s, u""_s}));
    const QStringList invoiceOffices = builtIn(PickList::InvoiceTaxOffice);
    const QStringList accountOffices = builtIn(PickList::AccountTaxOffice);
    EXPECT_EQ(invoiceOffices.size(), 78);
    EXPECT_EQ(accountOffices.size(), 77);
    EXPECT_EQ(invoiceOffices.first(), u"ADALAR"_s);
    EXPECT_EQ(invoiceOffices.at(75), u"YENİMAHALLE "_s);
    EXPECT_EQ(invoiceOffices.mid(76), (QStringList{u""_s, u""_s}));
    EXPECT_EQ(accountOffices.mid(76), (QStringList{u""_s}));
    EXPECT_TRUE(invoiceOffices.contains(u"ANKARA "_s));
    EXPECT_FALSE(invoiceOffices.contains(u"ANKARA"_s));
    EXPECT_TRUE(invoiceOffices.contains(u"SULTANBEYLİ "_s));
    EXPECT_EQ(std::count_if(invoiceOffices.begin(), invoiceOffices.end(), [](const QString& s) { return s.endsWith(u' '); }), 23);

    const QStringList places = builtIn(PickList::StockStoragePlace);
    ASSERT_EQ(places.size(), 27);
    EXPECT_EQ(places.mid(0, 3), (QStringList{u"Bahce"_s, u"Arka Depo"_s, u"1.Depo"_s}));
    EXPECT_EQ(places.last(), u"25.Depo"_s);
    EXPECT_EQ(builtIn(PickList::StockUnit).size(), 17);
    EXPECT_EQ(builtIn(PickList::StockUnit).at(15), u"Mtül"_s);
    EXPECT_EQ(builtIn(PickList::StockCurrency), (QStringList{u"TL"_s, u"USD"_s, u"EURO"_s}));
    EXPECT_EQ(builtIn(PickList::ChequeBank).size(), 23);
    EXPECT_EQ(builtIn(PickList::ChequeBank).at(3), u"AL BARAKA TÜRK"_s);
    EXPECT_EQ(builtIn(PickList::NoteExplanation), QStringList{u"ÇIKIŞ İŞLEMİ YAPILMAYACAK"_s});
    EXPECT_EQ(builtIn(PickList::NotePreviousState), QStringList{u""_s});
    EXPECT_TRUE(builtIn(PickList::CashExplanation).isEmpty());

    EXPECT_EQ(PickLists::definition(PickList::StockStoragePlace).fileName, u"DEPOYERI.txt"_s);
    EXPECT_EQ(PickLists::definition(PickList::InvoiceTaxOffice).editCaption, QString()) << "no edit command on the invoice";
    const std::vector<PickList> stock = PickLists::ofScreen(u"stok"_s);
    ASSERT_EQ(stock.size(), 8u);
    EXPECT_EQ(stock.front(), PickList::StockBrand);
    EXPECT_EQ(stock.back(), PickList::StockSpecialCode2);
}

TEST(PickLists, NoFilesGiveTheBuiltInLists)
{
    QTemporaryDir dir;
    const ScreenPickLists lists(dir.path(), PickLists::ofScreen(u"fatura"_s));
    EXPECT_TRUE(lists.errors().isEmpty());
    EXPECT_EQ(lists.entries(PickList::InvoiceTaxOffice).size(), 78);
    EXPECT_TRUE(lists.entries(PickList::InvoiceRepresentative).isEmpty());
}

TEST(PickLists, AFileReplacesTheListCompletely)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"DEPOYERI.txt"_s);
    for (const QByteArray& bytes : {QByteArray("Raf A\r\nRaf B\r\n"), QByteArray("Raf A\nRaf B"), QByteArray("Raf A\r\nRaf B")}) {
        writeFile(path, bytes);
        const PickLists::Loaded l = PickLists::load(dir.path(), PickList::StockStoragePlace);
        EXPECT_TRUE(l.fromFile);
        EXPECT_EQ(l.entries, (QStringList{u"Raf A"_s, u"Raf B"_s})) << bytes.toStdString();
    }
    // An empty line is an empty entry; only the final line break adds none.
    writeFile(path, "A\n\nB\n\n");
    EXPECT_EQ(PickLists::load(dir.path(), PickList::StockStoragePlace).entries, (QStringList{u"A"_s, u""_s, u"B"_s, u""_s}));
    writeFile(path, "");
    EXPECT_EQ(PickLists::load(dir.path(), PickList::StockStoragePlace).entries, QStringList());
    // Another name's file does not count.
    QFile::remove(path);
    writeFile(QDir(dir.path()).filePath(u"depoyeri.txt"_s), "x\n");
    EXPECT_EQ(PickLists::load(dir.path(), PickList::StockStoragePlace).entries.size(), 27);
}

TEST(PickLists, Cp1254AndUtf8FilesAreRead)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"BANKALAR.txt"_s);
    const QStringList turkish = {u"ŞEKERBANK"_s, u"İŞ BANKASI ığüşöç"_s, u"ÇĞÜÖ"_s};
    const QByteArray cp = *db::cp1254::encode(turkish.join(u"\r\n"_s) + u"\r\n"_s);
    writeFile(path, cp);
    EXPECT_EQ(PickLists::load(dir.path(), PickList::ChequeBank).entries, turkish);
    writeFile(path, (turkish.join(u"\n"_s) + u"\n"_s).toUtf8());
    EXPECT_EQ(PickLists::load(dir.path(), PickList::ChequeBank).entries, turkish);
    writeFile(path, QByteArray("\xEF\xBB\xBF") + turkish.join(u"\n"_s).toUtf8());
    EXPECT_EQ(PickLists::load(dir.path(), PickList::ChequeBank).entries, turkish);
}

TEST(PickLists, AnUnreadableFileShowsItsErrorAndKeepsTheBuiltInList)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"BIRIM.txt"_s);
    // A folder with the file's name can be found but never read, whoever runs the test.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"BIRIM.txt"_s));
    const PickLists::Loaded l = PickLists::load(dir.path(), PickList::StockUnit);
    EXPECT_FALSE(l.fromFile);
    EXPECT_EQ(l.entries.size(), 17);
    EXPECT_TRUE(l.error.contains(u"BIRIM.txt"_s)) << l.error.toStdString();

    QDir(dir.path()).rmdir(u"BIRIM.txt"_s);
    writeFile(path, "Adet\n");
    if (::geteuid() != 0) { // root reads files whatever their permissions
        QFile::setPermissions(path, QFileDevice::Permissions());
        const PickLists::Loaded denied = PickLists::load(dir.path(), PickList::StockUnit);
        EXPECT_EQ(denied.entries.size(), 17);
        EXPECT_FALSE(denied.error.isEmpty());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    const ScreenPickLists lists(dir.path(), {PickList::StockUnit, PickList::StockBrand});
    EXPECT_TRUE(lists.errors().isEmpty());
    EXPECT_EQ(lists.entries(PickList::StockUnit), QStringList{u"Adet"_s});
}

TEST(PickLists, EditOpensTheFileThroughTheDesktopOpener)
{
    QTemporaryDir dir;
    test::RecordingOpener opener;
    EXPECT_TRUE(PickLists::edit(dir.path(), PickList::CashExplanation));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QDir(dir.path()).filePath(u"KASA1.txt"_s));
    opener.result = false;
    EXPECT_FALSE(PickLists::edit(dir.path(), PickList::CashSpecialCode));
}
