/*
 * Wraps libsodium's Argon2id string hashes and keeps a per-process cache so that a repeated
 * correct password can skip the costly verification. The cache maps a nick key to the encoded hash
 * it matched and a tag, a generic hash of the password under a random key made when the cache is
 * first used. Every public function reaches initialiseSodium first, directly or through the
 * cache's constructor.
 */
#include "server/storage/passwords.h"

#include <QHash>

#include <mutex>

#include <sodium.h>

namespace server::storage::passwords {
namespace {

// call_once makes concurrent first callers wait for a single sodium_init; a negative result ends
// the process.
void initialiseSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) qFatal("libsodium cannot be initialised");
  });
}

// The cache keeps a keyed hash of the password, never the password: the key
// is random per process, so what lies in memory cannot be checked against a
// guessed password without that key.
class CredentialCache {
 public:
  // A function-local static is built once, thread-safely, on first use, so the key is made once
  // per process.
  static CredentialCache& instance() {
    static CredentialCache cache;
    return cache;
  }

  void remember(const QString& nickKey, const QByteArray& encodedHash, const QString& password) {
    // Hashing before taking the lock keeps concurrent callers from waiting on each other's
    // hashing.
    const QByteArray tag = keyedHash(password);
    std::lock_guard lock(m_mutex);
    // A bound on memory: past it the cache starts over, which only costs one
    // Argon2id verification per active player.
    if (m_entries.size() >= kMaxEntries) m_entries.clear();
    // insert replaces any earlier entry for the same nick key.
    m_entries.insert(nickKey, Entry{encodedHash, tag});
  }

  bool isRemembered(const QString& nickKey, const QByteArray& encodedHash,
                    const QString& password) {
    const QByteArray tag = keyedHash(password);
    std::lock_guard lock(m_mutex);
    auto it = m_entries.constFind(nickKey);
    // A different encoded hash means the entry matched an older stored hash, so the answer is
    // false.
    if (it == m_entries.constEnd() || it->encodedHash != encodedHash) return false;
    // sodium_memcmp takes the same time wherever the tags differ; both tags have
    // crypto_generichash_BYTES bytes.
    return sodium_memcmp(it->tag.constData(), tag.constData(),
                         static_cast<std::size_t>(tag.size())) == 0;
  }

  void forget(const QString& nickKey) {
    std::lock_guard lock(m_mutex);
    m_entries.remove(nickKey);
  }

 private:
  // With 100000 entries stored, the next remember() clears them all and then inserts, leaving one.
  static constexpr qsizetype kMaxEntries = 100000;
  struct Entry {
    QByteArray encodedHash;
    QByteArray tag;
  };

  CredentialCache() {
    initialiseSodium();
    // A fresh key per process means a tag from one run never matches in another.
    crypto_generichash_keygen(m_key);
  }

  QByteArray keyedHash(const QString& password) const {
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), crypto_generichash_BYTES,
                       reinterpret_cast<const unsigned char*>(utf8.constData()),
                       static_cast<unsigned long long>(utf8.size()), m_key, sizeof m_key);
    return out;
  }

  unsigned char m_key[crypto_generichash_KEYBYTES];
  std::mutex m_mutex;
  QHash<QString, Entry> m_entries;
};

}  // namespace

QByteArray hash(const QString& password, unsigned long long opsLimit, std::size_t memLimit) {
  initialiseSodium();
  const QByteArray utf8 = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  // The string includes a random salt, so hashing one password twice gives different strings.
  if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                            opsLimit, memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return {};
  }
  return QByteArray(out);
}

bool verify(const QByteArray& encodedHash, const QString& password) {
  initialiseSodium();
  const QByteArray utf8 = password.toUtf8();
  // The encoded hash carries its own parameters and salt, so no limits are passed; constData() is
  // NUL-terminated as this call needs.
  return crypto_pwhash_str_verify(encodedHash.constData(), utf8.constData(),
                                  static_cast<unsigned long long>(utf8.size())) == 0;
}

bool needsRehash(const QByteArray& encodedHash, unsigned long long opsLimit,
                 std::size_t memLimit) {
  initialiseSodium();
  // A string libsodium cannot parse also gives a non-zero result, so it counts as needing a
  // rehash.
  return crypto_pwhash_str_needs_rehash(encodedHash.constData(), opsLimit, memLimit) != 0;
}

void remember(const QString& nickKey, const QByteArray& encodedHash, const QString& password) {
  CredentialCache::instance().remember(nickKey, encodedHash, password);
}

bool isRemembered(const QString& nickKey, const QByteArray& encodedHash,
                  const QString& password) {
  return CredentialCache::instance().isRemembered(nickKey, encodedHash, password);
}

void forget(const QString& nickKey) { CredentialCache::instance().forget(nickKey); }

}  // namespace server::storage::passwords
