#include "shell/Lookups.h"

#include "foundation/Refusal.h"
#include "foundation/schema/SchemaDeclaration.h"

#include <QDir>

namespace prg::shell {

CompanyList companyList(bool all)
{
    if (all)
        return {QStringLiteral("select * from SIRKETLER where 1=1"), {}};
    return {QStringLiteral("select * from SIRKETLER where 1=1 and VDAIRESI <> ? or VDAIRESI is null and VNO <> ? or VNO is null"),
            {QStringLiteral("GG"), QStringLiteral("GG")}};
}

QString userListSql()
{
    return QStringLiteral("select KULLANICI_KODU, KULLANICI_ADI, KULLANICI_SOYADI, DEPERTMAN, GOREVI, UNVANI, USERNAME, KAYIT_NO "
                          "from ELEMANLAR where 1=1");
}

int documentLocationWidth()
{
    const schema::TableDef* t = schema::findTable("DOKUMANLAR");
    const schema::ColumnDef* c = t ? t->column("KONUM") : nullptr;
    return c ? c->length : 0;
}

QString documentLocation(const QString& folder, const QString& fileName)
{
    if (fileName.trimmed().isEmpty() || folder.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Lütfen kaydedilecek dosyayı seçiniz."));
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(fileName));
    const int width = documentLocationWidth();
    if (path.size() > width)
        throw Refusal(QStringLiteral("Seçilen dosyanın yolu çok uzun (%1 karakter). En fazla %2 karakterlik bir yol "
                                     "kaydedilebilir; dosyayı daha kısa bir klasöre taşıyıp yeniden seçiniz.")
                          .arg(path.size())
                          .arg(width));
    return path;
}

} // namespace prg::shell
