/*
 * Hashes and verifies passwords with PBKDF2-SHA256 through Qt's QPasswordDigestor, using a random
 * 16-byte salt from the system generator and 60000 iterations for new hashes. Every derivation
 * goes through derive, which bumps an atomic counter that PasswordDerivations reads.
 * VerifyPassword takes the iteration count and the salt from the stored text, so hashes written
 * with other counts still verify. When the stored text does not parse, it falls back to one dummy
 * derivation.
 */
#include "users/passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>

namespace {
constexpr int Iterations = 60000;
// 32 bytes is the full SHA-256 output length.
constexpr int HashBytes = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

// Compares in time independent of where the first difference is.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // OR collects every differing bit and the loop never exits early, so the time depends only on
    // the length.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    }
    return difference == 0;
}
// Atomic so that derivations on different threads are all counted.
std::atomic<quint64> derivations = 0;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    ++derivations;
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, HashBytes);
}

// Stands in for the hash of a user who does not exist.
bool verifyNothing(const QString &password)
{
    // The content of this fixed salt does not matter, because the result is thrown away.
    static const QByteArray salt(16, 'x');
    derive(password, salt, Iterations);
    return false;
}
} // namespace

quint64 PasswordDerivations()
{
    return derivations;
}

QString HashPassword(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // 16 bytes divided by 4 gives 4 quint32 words, which fill the whole salt.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / int(sizeof(quint32)));
    const QByteArray hash = derive(password, salt, Iterations);
    // For example: pbkdf2-sha256$60000$ followed by 24 base64 characters for the 16-byte salt, a
    // $, and 44 characters for the 32-byte hash.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Base64 never contains '$', so a well-formed hash always splits into exactly four parts.
    if (parts.size() != 4 || parts.at(0) != Scheme) {
        return verifyNothing(password);
    }
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // Bounds the count read from the database; a count that is unreadable or out of range costs
    // one normal-size derivation instead.
    if (!ok || iterations < 1 || iterations > 10000000) {
        return verifyNothing(password);
    }
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray actual = derive(password, salt, iterations);
    // An expected value of a different length, for example from damaged base64, fails in
    // sameBytes.
    return sameBytes(actual, expected);
}
