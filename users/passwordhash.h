#pragma once
#include <QString>

// Passwords are kept as salted PBKDF2-SHA256 hashes:
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in base64).
QString HashPassword(const QString &password);
bool VerifyPassword(const QString &password, const QString &stored);
