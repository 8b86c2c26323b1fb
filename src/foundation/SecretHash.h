#pragma once

#include <QString>

namespace prg {

// Salted, slow hashes for every secret the program keeps: user passwords and the manager
// and administrator codes. Stored form: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64).
QString hashSecret(const QString& secret);
// Constant-time comparison of a typed secret with a stored hash; a malformed hash never matches.
bool verifySecret(const QString& storedHash, const QString& typed);
bool looksLikeSecretHash(const QString& text);

} // namespace prg
