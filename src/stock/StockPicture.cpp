#include "stock/StockPicture.h"

#include "foundation/Refusal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace prg::stock {

QString pictureFolder(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("RESIMLER")); }

QString safeFileNamePart(const QString& code)
{
    // ".." first, so that no parent folder can be named; then the separators and what no file
    // system the program meets lets a file name hold.
    QString out = code.trimmed().replace(QStringLiteral(".."), QStringLiteral("__"));
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : out)
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    return out;
}

std::optional<QString> pictureFile(const QString& programFolder, const QString& kind, const QString& code,
                                   const QString& extension)
{
    const QString part = safeFileNamePart(code);
    if (part.isEmpty())
        return std::nullopt;
    const QString folder = QDir::cleanPath(QFileInfo(pictureFolder(programFolder)).absoluteFilePath());
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + safeFileNamePart(kind) + part + extension);
    if (!path.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

QString stockPicturePath(const QString& programFolder, const QString& stockCode)
{
    const std::optional<QString> own = pictureFile(programFolder, QStringLiteral("Stok"), stockCode, QStringLiteral(".jpg"));
    if (own && QFileInfo::exists(*own))
        return *own;
    return QDir(pictureFolder(programFolder)).filePath(QStringLiteral("bos.jpg"));
}

std::optional<QString> attachPicture(const QString& programFolder, const QString& kind, const QString& code,
                                     PictureType type, const QString& selectedFile, const QImage& previewed)
{
    if (type == PictureType::AllFiles)
        return std::nullopt;
    const QString extension = type == PictureType::Jpg ? QStringLiteral(".jpg")
        : type == PictureType::Dwg                     ? QStringLiteral(".dwg")
                                                       : QStringLiteral(".zpd");
    const std::optional<QString> target = pictureFile(programFolder, kind, code, extension);
    if (!target)
        throw Refusal(QStringLiteral("Resmin İlişkilendirileceği Kayıt Kodu Boş."));
    if (!QDir().mkpath(pictureFolder(programFolder)))
        throw Refusal(QStringLiteral("Resim Klasörü Oluşturulamadı: %1").arg(pictureFolder(programFolder)));
    if (type == PictureType::Jpg) {
        if (previewed.isNull())
            throw Refusal(QStringLiteral("Önce Kaydedilecek Resmi Seçiniz."));
        if (!previewed.save(*target, "JPG"))
            throw Refusal(QStringLiteral("Resim Kaydedilemedi: %1").arg(*target));
        return target;
    }
    if (selectedFile.isEmpty() || !QFileInfo(selectedFile).isFile())
        throw Refusal(QStringLiteral("Önce Kaydedilecek Dosyayı Seçiniz."));
    // Copy beside the target first, then replace it, so that a failed copy leaves the old file.
    const QString temporary = *target + QStringLiteral(".yeni");
    QFile::remove(temporary);
    if (!QFile::copy(selectedFile, temporary))
        throw Refusal(QStringLiteral("Dosya Kopyalanamadı: %1").arg(*target));
    QFile::remove(*target);
    if (!QFile::rename(temporary, *target)) {
        QFile::remove(temporary);
        throw Refusal(QStringLiteral("Dosya Kopyalanamadı: %1").arg(*target));
    }
    return target;
}

} // namespace prg::stock
