#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Item pictures: files in the folder RESIMLER of the program folder, named after the record
// kind and code ("Stok" + the stock code + ".jpg"). The code is reduced to characters a file name
// can hold, so that the file always lies inside RESIMLER whatever the code holds.
namespace prg::stock {

QString pictureFolder(const QString& programFolder);
// The code as it appears in a file name: "..", the folder separators and the characters a file
// name cannot hold (: * ? " < > | and control characters) become "_"; everything else, "." and
// blanks included, is kept ("AB.01" -> "AB.01").
QString safeFileNamePart(const QString& code);
// RESIMLER/<kind><code><extension>, or nothing when the code is empty.
std::optional<QString> pictureFile(const QString& programFolder, const QString& kind, const QString& code,
                                   const QString& extension);
// The picture the stock card shows: the item's ".jpg" when it exists, otherwise RESIMLER/bos.jpg.
QString stockPicturePath(const QString& programFolder, const QString& stockCode);

// The picture chooser's file types.
enum class PictureType { Jpg, Dwg, Zpd, AllFiles };

// "Secilen Resmi Kayıt ile İlişkilendir": a JPG is saved from the previewed image, a DWG or ZPD
// file is copied (replacing an older one); "All files" writes nothing (returns nothing). A
// failure is refused with its reason and nothing is changed. Returns the written file.
std::optional<QString> attachPicture(const QString& programFolder, const QString& kind, const QString& code,
                                     PictureType type, const QString& selectedFile, const QImage& previewed);

} // namespace prg::stock
