// Argon2id password hashes and the process-wide cache of verified
// credentials. Internal to the storage library; thread-safe.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace server::storage::passwords {

// The encoded Argon2id hash (algorithm, parameters, salt, digest) of
// `password`; empty when libsodium cannot allocate the memory.
QByteArray hash(const QString& password, unsigned long long opsLimit, std::size_t memLimit);
bool verify(const QByteArray& encodedHash, const QString& password);
// True when `encodedHash` was made with other parameters than these.
bool needsRehash(const QByteArray& encodedHash, unsigned long long opsLimit,
                 std::size_t memLimit);

// Remembers that `password` matched `encodedHash` for `nickKey`. An entry
// only answers while the stored hash is still the one it matched, so a
// changed password or a removed account never hits an old entry.
void remember(const QString& nickKey, const QByteArray& encodedHash, const QString& password);
bool isRemembered(const QString& nickKey, const QByteArray& encodedHash, const QString& password);
void forget(const QString& nickKey);

}  // namespace server::storage::passwords
