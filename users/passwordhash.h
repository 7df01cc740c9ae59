#pragma once
#include <QString>

// Passwords are kept as salted PBKDF2-SHA256 hashes:
// "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in base64).
QString HashPassword(const QString &password);
// Always derives one key, also for a stored text that is no hash (or none),
// so a check takes as long whether or not the user exists.
bool VerifyPassword(const QString &password, const QString &stored);
// Keys derived by this process so far.
quint64 PasswordDerivations();
