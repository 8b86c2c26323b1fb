#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace prg::db {

// The Turkish Windows code page that every text column of the database holds.
namespace cp1254 {

// Bytes from the database to text. Every byte has a meaning, so decoding never fails.
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

// Text to bytes. Returns nothing when a character has no place in the code page; the
// position of the first such character is put into *badPosition when asked for.
std::optional<QByteArray> encode(const QString& text, qsizetype* badPosition = nullptr);

bool canEncode(const QString& text);

} // namespace cp1254
} // namespace prg::db
