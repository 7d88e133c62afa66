// Accounts, passwords, the login throttle, and values that must be stored
// verbatim or refused without touching anything else.
#include "storage_fixture.h"

#include <QDir>
#include <QFileInfo>

#include "server/storage/limits.h"

namespace storage_test {
namespace {

using namespace server::storage;

// Exercises the account side of Storage on each backend the parameterized StorageTest fixture
// runs: creation, sign-in and password checks, field validation, the login throttle, operator
// reset and removal, profile text, avatars and the SQLite backup. Tests work through m_storage
// and, where sharing matters, through a second Storage from open() over the same data, so a write
// on one connection must be seen by the other at once. Time is driven through m_clock and
// advanceClock, which lets the throttle window be crossed without waiting. Many refusals are
// followed by a read-back or a count showing that nothing changed.
const QString kAddress = QStringLiteral("10.0.0.1");

TEST_P(StorageTest, CreatedAccountSignsInWithItsFieldsInAnyLetterCase) {
  Account a = sampleAccount(QStringLiteral("Ivan_77"));
  a.city = QStringLiteral("Санкт-Петербург");
  // A positive and a negative value, so a lost sign or two swapped fields would show in the
  // read-back.
  a.r04 = 4;
  a.r06 = -6;
  ASSERT_EQ(m_storage->createAccount(a, QStringLiteral("secret1")), Outcome::Ok);

  // Sign-in ignores letter case, yet every spelling returns the nick exactly as it was created.
  for (const QString& nick : {QStringLiteral("Ivan_77"), QStringLiteral("IVAN_77"),
                              QStringLiteral("ivan_77")}) {
    const Result<Account> login = m_storage->login(nick, QStringLiteral("secret1"), kAddress);
    ASSERT_EQ(login.outcome, Outcome::Ok) << nick.toStdString();
    EXPECT_EQ(login.value.nick, QStringLiteral("Ivan_77"));
    EXPECT_EQ(login.value.city, a.city);
    EXPECT_EQ(login.value.country2, a.country2);
    EXPECT_EQ(login.value.r04, 4);
    EXPECT_EQ(login.value.r06, -6);
    // The creation time equals the fixture clock's current value, so createAccount stamps it from
    // m_clock.
    EXPECT_EQ(login.value.created, m_clock->load());
  }
  // Three sign-ins added no rows.
  EXPECT_EQ(m_storage->accountCount().value, 1);
}

TEST_P(StorageTest, ANickIsTakenWhateverItsLetterCase) {
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Petr")), QStringLiteral("aaaa")),
            Outcome::Ok);
  for (const QString& nick : {QStringLiteral("Petr"), QStringLiteral("PETR"), QStringLiteral("pEtR")}) {
    // Each spelling that differs only in case is refused as Duplicate, and the stored password is
    // not replaced, as the checks below show.
    EXPECT_EQ(m_storage->createAccount(sampleAccount(nick), QStringLiteral("bbbb")),
              Outcome::Duplicate)
        << nick.toStdString();
  }
  // The first owner's password still works and the intruders' does not.
  EXPECT_EQ(m_storage->checkPassword(QStringLiteral("petr"), QStringLiteral("aaaa"), kAddress),
            Outcome::Ok);
  // The second password was only ever sent with refused creations, so it must not open the
  // account.
  EXPECT_EQ(m_storage->checkPassword(QStringLiteral("petr"), QStringLiteral("bbbb"), kAddress),
            Outcome::WrongPassword);
  EXPECT_EQ(m_storage->accountCount().value, 1);
}

TEST_P(StorageTest, WrongAndUnknownCredentialsAreRefusedAlsoAfterACachedLogin) {
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Olga")), QStringLiteral("pass1")),
            Outcome::Ok);
  // This successful check is what lets the first case below be answered from the cache; the other
  // cases show a cached entry still refuses near matches.
  ASSERT_EQ(m_storage->checkPassword(QStringLiteral("Olga"), QStringLiteral("pass1"), kAddress),
            Outcome::Ok);
  struct Case {
    const char* nick;
    const char* password;
    Outcome expected;
  };
  // Passwords compare exactly: a change of case, an empty string or a trailing space each gives
  // WrongPassword, while an unknown or empty nick gives NotFound rather than Invalid.
  const Case cases[] = {
      {"Olga", "pass1", Outcome::Ok},  // from the cache
      {"Olga", "pass2", Outcome::WrongPassword},
      {"Olga", "Pass1", Outcome::WrongPassword},
      {"Olga", "", Outcome::WrongPassword},
      {"Olga", "pass1 ", Outcome::WrongPassword},
      {"Nobody", "pass1", Outcome::NotFound},
      {"", "pass1", Outcome::NotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_storage->checkPassword(QString::fromUtf8(c.nick), QString::fromUtf8(c.password),
                                       kAddress),
              c.expected)
        << c.nick << " / " << c.password;
  }
}

TEST_P(StorageTest, AccountFieldsBreakingTheRulesAreRefusedAndNothingIsStored) {
  struct Case {
    const char* what;
    std::function<void(Account&, QString&)> spoil;
  };
  // 1 << 20 is 1,048,576 characters, far past any cap, to show oversize input is refused rather
  // than cut.
  const QString megabyte(1 << 20, QLatin1Char('a'));
  // Each case spoils one field of an otherwise valid account or its password, mostly just past a
  // limit: a nick of 13 against 12, a city of 16 against 15, an email of 29 + 2 = 31.
  const Case cases[] = {
      {"Cyrillic nick", [](Account& a, QString&) { a.nick = QStringLiteral("Иван"); }},
      {"nick with $", [](Account& a, QString&) { a.nick = QStringLiteral("a$b"); }},
      {"nick with space", [](Account& a, QString&) { a.nick = QStringLiteral("a b"); }},
      {"nick of 13", [](Account& a, QString&) { a.nick = QString(13, QLatin1Char('n')); }},
      {"nick of 1", [](Account& a, QString&) { a.nick = QStringLiteral("n"); }},
      {"megabyte nick", [&](Account& a, QString&) { a.nick = megabyte; }},
      {"city with *", [](Account& a, QString&) { a.city = QStringLiteral("Mos*cow"); }},
      {"city with NUL", [](Account& a, QString&) { a.city = QString::fromUtf8("Mos\0cow", 7); }},
      {"city of 16", [](Account& a, QString&) { a.city = QString(16, QLatin1Char('c')); }},
      {"email of 31", [](Account& a, QString&) { a.email = QString(29, QLatin1Char('e')) + "@x"; }},
      {"email with ~", [](Account& a, QString&) { a.email = QStringLiteral("a~b@c"); }},
      {"sex X", [](Account& a, QString&) { a.sex = QStringLiteral("X"); }},
      {"reserved with space", [](Account& a, QString&) { a.r02 = QStringLiteral("x x"); }},
      {"password of 3", [](Account&, QString& p) { p = QStringLiteral("abc"); }},
      {"password of 13", [](Account&, QString& p) { p = QString(13, QLatin1Char('p')); }},
      {"password with #", [](Account&, QString& p) { p = QStringLiteral("ab#cd"); }},
      {"password with $", [](Account&, QString& p) { p = QStringLiteral("ab$cd"); }},
      {"password with NUL", [](Account&, QString& p) { p = QString::fromUtf8("ab\0cd", 5); }},
  };
  // Every case starts from a fresh valid account and password, so only the spoiled field can cause
  // the refusal.
  for (const Case& c : cases) {
    Account a = sampleAccount(QStringLiteral("Valid"));
    QString password = QStringLiteral("goodpw");
    c.spoil(a, password);
    EXPECT_EQ(m_storage->createAccount(a, password), Outcome::Invalid) << c.what;
  }
  // None of the eighteen refused attempts left a row behind.
  EXPECT_EQ(m_storage->accountCount().value, 0);
}

TEST_P(StorageTest, FailedLoginsAreThrottledPerNickAndPerAddressAcrossConnections) {
  Options o = options();
  // As this test uses them, three wrong passwords lock a nick, five failures lock an address, and
  // the lock lifts after 60,000 clock units.
  o.throttle = ThrottlePolicy{3, 5, 60'000};
  m_storage = open(o);
  // Same options for both connections, so each sees the failure counts the other records.
  auto other = open(o);  // another process would see the same counts
  ASSERT_TRUE(m_storage && other);
  for (const char* nick : {"Anna", "Boris"}) {
    ASSERT_EQ(m_storage->createAccount(sampleAccount(QString::fromLatin1(nick)),
                                       QStringLiteral("right")),
              Outcome::Ok);
  }
  const QString a = QStringLiteral("Anna");
  for (int i = 0; i < 3; ++i) {
    // Failures alternate between the connections and each comes from a different address, so only
    // the nick's count reaches three.
    Storage& s = i % 2 ? *other : *m_storage;
    EXPECT_EQ(s.checkPassword(a, QStringLiteral("wrong"), QStringLiteral("10.0.0.%1").arg(i)),
              Outcome::WrongPassword);
  }
  // The nick is locked for everybody, the right password included.
  EXPECT_EQ(other->checkPassword(a, QStringLiteral("right"), QStringLiteral("10.9.9.9")),
            Outcome::Throttled);
  // Another nick still signs in, even from the address of Anna's first failure, which holds one
  // failure against a limit of five.
  EXPECT_EQ(m_storage->checkPassword(QStringLiteral("Boris"), QStringLiteral("right"),
                                     QStringLiteral("10.0.0.0")),
            Outcome::Ok);

  // Five failures from one address, over unknown nicks, lock that address.
  const QString attacker = QStringLiteral("192.0.2.7");
  // Unknown nicks still count against the address: five NotFound results reach its limit.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m_storage->checkPassword(QStringLiteral("ghost%1").arg(i), QStringLiteral("x1234"),
                                       attacker),
              Outcome::NotFound);
  }
  // Now even a right password for an unlocked nick is refused from that address, on the other
  // connection.
  EXPECT_EQ(other->checkPassword(QStringLiteral("Boris"), QStringLiteral("right"), attacker),
            Outcome::Throttled);

  // Once the failures leave the window, both open again.
  advanceClock(60'001);
  EXPECT_EQ(m_storage->checkPassword(a, QStringLiteral("right"), QStringLiteral("10.9.9.9")),
            Outcome::Ok);
  EXPECT_EQ(other->checkPassword(QStringLiteral("Boris"), QStringLiteral("right"), attacker),
            Outcome::Ok);
}

TEST_P(StorageTest, OperatorResetAndRemovalTakeEffectInEveryConnectionAtOnce) {
  auto other = open();
  ASSERT_TRUE(other);
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Gleb")), QStringLiteral("old1")),
            Outcome::Ok);
  // Verified here, so this process remembers the old password.
  ASSERT_EQ(m_storage->checkPassword(QStringLiteral("Gleb"), QStringLiteral("old1"), kAddress),
            Outcome::Ok);
  // Reset by a differently cased nick on the other connection; the old password m_storage
  // remembered must stop working at once.
  ASSERT_EQ(other->resetPassword(QStringLiteral("GLEB"), QStringLiteral("new1")), Outcome::Ok);
  EXPECT_EQ(m_storage->checkPassword(QStringLiteral("Gleb"), QStringLiteral("old1"), kAddress),
            Outcome::WrongPassword);
  EXPECT_EQ(m_storage->checkPassword(QStringLiteral("Gleb"), QStringLiteral("new1"), kAddress),
            Outcome::Ok);
  EXPECT_EQ(other->resetPassword(QStringLiteral("Nobody"), QStringLiteral("new1")),
            Outcome::NotFound);
  // Two characters is below the password minimum; the creation cases already refuse three.
  EXPECT_EQ(other->resetPassword(QStringLiteral("Gleb"), QStringLiteral("no")), Outcome::Invalid);

  // A game record, an avatar and a seat, so removal can be shown to take all of them.
  GameRecord record;
  record.kon = 3;
  ASSERT_EQ(m_storage->saveGameRecord(QStringLiteral("Gleb"), record), Outcome::Ok);
  ASSERT_EQ(m_storage->setAvatar(QStringLiteral("Gleb"), QByteArray("\xFF\xD8\xFF\xE0jpeg", 8)),
            Outcome::Ok);
  Client client;
  client.nick = QStringLiteral("Gleb");
  client.city = QStringLiteral("Omsk");
  client.sex = QStringLiteral("M");
  ASSERT_EQ(m_storage->takeSeat(4, 1, client), Outcome::Ok) << m_storage->lastError().toStdString();

  // Removal on the other connection by a lowercase nick; every lookup below, the cached password
  // included, must then find nothing.
  ASSERT_EQ(other->removeAccount(QStringLiteral("gleb")), Outcome::Ok);
  EXPECT_EQ(m_storage->checkPassword(QStringLiteral("Gleb"), QStringLiteral("new1"), kAddress),
            Outcome::NotFound);
  EXPECT_EQ(m_storage->gameRecord(QStringLiteral("Gleb")).outcome, Outcome::NotFound);
  EXPECT_EQ(m_storage->avatar(QStringLiteral("Gleb")).outcome, Outcome::NotFound);
  EXPECT_EQ(m_storage->seat(4, 1).outcome, Outcome::NotFound);
  // A second removal has nothing left to remove.
  EXPECT_EQ(other->removeAccount(QStringLiteral("gleb")), Outcome::NotFound);

  // The nick is free again, with nothing of the old account.
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Gleb")), QStringLiteral("other")),
            Outcome::Ok);
  // The recreated account starts with an empty record, not the kon of 3 saved before.
  EXPECT_EQ(m_storage->gameRecord(QStringLiteral("Gleb")).value, GameRecord{});
}

TEST_P(StorageTest, ProfileValuesAreStoredVerbatimOrRefusedWithoutTouchingOtherRows) {
  for (const char* nick : {"Mila", "Karl"}) {
    ASSERT_EQ(m_storage->createAccount(sampleAccount(QString::fromLatin1(nick)),
                                       QStringLiteral("pw1234")),
              Outcome::Ok);
  }
  // Karl's profile is never changed; checking it after every attempt shows a write for Mila
  // touches only Mila's row.
  Profile karl;
  karl.about = QStringLiteral("Karl's own text");
  ASSERT_EQ(m_storage->saveProfile(QStringLiteral("Karl"), karl), Outcome::Ok)
      << m_storage->lastError().toStdString();
  Profile mila;
  mila.about = QStringLiteral("before");
  ASSERT_EQ(m_storage->saveProfile(QStringLiteral("Mila"), mila), Outcome::Ok);

  struct Case {
    QString value;
    bool stored;
  };
  // SQL-looking and quoted text, punctuation, Cyrillic and a character beyond the Basic
  // Multilingual Plane must round-trip unchanged; dollar, star, tilde, NUL, a line break, a lone
  // surrogate half and lengths of 51 and 1,048,576 are refused.
  const Case cases[] = {
      {QStringLiteral("'); DROP TABLE accounts; --"), true},
      {QStringLiteral("O'Brien \"quoted\" \\ back"), true},
      {QStringLiteral("# hash % percent & amp = eq"), true},
      {QStringLiteral("Ёжик №1 «кавычки» — тире"), true},
      {QStringLiteral("\u00A0\u00E9\u20AC\U0001F600"), true},
      {QStringLiteral("dollar $ sign"), false},
      {QStringLiteral("star * sign"), false},
      {QStringLiteral("tilde ~ sign"), false},
      {QString::fromUtf8("nul \0 byte", 10), false},
      {QStringLiteral("line\nbreak"), false},
      {QString(QChar(0xD800)) + QStringLiteral("lone half"), false},
      {QString(51, QLatin1Char('x')), false},
      {QString(1 << 20, QLatin1Char('x')), false},
  };
  for (const Case& c : cases) {
    Profile p;
    p.about = c.value;
    // The telephone goes with every save, so a stored case also proves the second field was
    // written with it.
    p.telephone = QStringLiteral("+7 999");
    const Outcome outcome = m_storage->saveProfile(QStringLiteral("Mila"), p);
    const Profile read = m_storage->profile(QStringLiteral("Mila")).value;
    if (c.stored) {
      EXPECT_EQ(outcome, Outcome::Ok) << c.value.left(40).toStdString();
      EXPECT_EQ(read.about, c.value) << c.value.left(40).toStdString();
      EXPECT_EQ(read.telephone, p.telephone);
      // Remember the last stored profile, so a later refusal is compared with what was really
      // there before it.
      mila = read;
    } else {
      EXPECT_EQ(outcome, Outcome::Invalid) << c.value.left(40).toStdString();
      // A refused save leaves the previous text, not a cleared or partial one.
      EXPECT_EQ(read.about, mila.about);
    }
    EXPECT_EQ(m_storage->profile(QStringLiteral("Karl")).value.about, karl.about);
  }
  EXPECT_EQ(m_storage->accountCount().value, 2);
}

TEST_P(StorageTest, AvatarsAreJpegBytesOfAnAccountWithinTheSizeCap) {
  Options o = options();
  // With a cap of 1000 bytes, a 1000-byte picture fits exactly and one byte more is refused.
  o.avatarMaxBytes = 1000;
  m_storage = open(o);
  ASSERT_TRUE(m_storage);
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Foto")), QStringLiteral("pw1234")),
            Outcome::Ok);
  QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
  // Zero, high bytes and the $ * ~ that text fields refuse must pass through an avatar untouched.
  jpeg.append(QByteArray("\0\x01\x80\xFF$*~", 7));
  // Padding to the cap: 4 + 7 = 11 leading bytes, then 989 filler bytes.
  jpeg.append(QByteArray(1000 - jpeg.size(), '\xAB'));
  EXPECT_EQ(m_storage->setAvatar(QStringLiteral("Foto"), jpeg), Outcome::Ok);
  EXPECT_EQ(m_storage->avatar(QStringLiteral("FOTO")).value, jpeg);

  // 1001 bytes, one past the cap.
  EXPECT_EQ(m_storage->setAvatar(QStringLiteral("Foto"), jpeg + 'x'), Outcome::Invalid);
  // A different header is refused, and so is an empty array below.
  EXPECT_EQ(m_storage->setAvatar(QStringLiteral("Foto"), QByteArray("\x89PNG\r\n\x1a\n", 8)),
            Outcome::Invalid);
  EXPECT_EQ(m_storage->setAvatar(QStringLiteral("Foto"), QByteArray()), Outcome::Invalid);
  EXPECT_EQ(m_storage->setAvatar(QStringLiteral("Nobody"), jpeg), Outcome::NotFound);
  // None of the refusals replaced the stored avatar.
  EXPECT_EQ(m_storage->avatar(QStringLiteral("Foto")).value, jpeg);
  EXPECT_EQ(m_storage->avatar(QStringLiteral("Nobody")).outcome, Outcome::NotFound);
}

// The operator's backup: a copy that opens as a database of its own with
// what was there when it was taken, never written over an existing file.
TEST_P(StorageTest, ABackupHoldsTheDataOfItsMomentAndNeverOverwrites) {
  const QString copyDir = m_dir.filePath(QStringLiteral("backup"));
  ASSERT_TRUE(QDir().mkpath(copyDir));
  // Named so that a Storage opened with dataDir set to this folder reads the copy.
  const QString copy = copyDir + QStringLiteral("/rivlet2-server.sqlite");
  if (postgres()) {
    // The PostgreSQL backend refuses backups and must not create the file.
    EXPECT_EQ(m_storage->backupTo(copy), Outcome::Rejected);
    EXPECT_FALSE(QFileInfo::exists(copy));
    return;
  }
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Ivan")), QStringLiteral("secret12")), Outcome::Ok);
  // A second connection in the middle of reading does not stop the copy.
  std::unique_ptr<Storage> reader = open();
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->account(QStringLiteral("Ivan")).ok());

  EXPECT_EQ(m_storage->backupTo(copy), Outcome::Ok);
  // The same path again is refused as Duplicate instead of being overwritten.
  EXPECT_EQ(m_storage->backupTo(copy), Outcome::Duplicate);
  // Created after the backup, so the copy must not hold it.
  ASSERT_EQ(m_storage->createAccount(sampleAccount(QStringLiteral("Petr")), QStringLiteral("secret34")), Outcome::Ok);

  Options fromCopy = options();
  fromCopy.dataDir = copyDir;
  // The copy opens as a database of its own: Ivan's password works there and Petr is absent.
  std::unique_ptr<Storage> restored = open(fromCopy);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->checkPassword(QStringLiteral("Ivan"), QStringLiteral("secret12"), kAddress), Outcome::Ok);
  EXPECT_EQ(restored->account(QStringLiteral("Petr")).outcome, Outcome::NotFound);
}

}  // namespace
}  // namespace storage_test
