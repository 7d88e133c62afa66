// The settings store: each change tells exactly the concerns it touches, once;
// the window size decides whether deals may be recorded; only a persistent
// store writes the file, and never when the club files were found damaged.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "app/settings_store.h"
#include "words/word_table.h"

// QTest data columns and QFETCH need a registered type, so the edit function type is declared as a
// metatype here.
Q_DECLARE_METATYPE(std::function<void(records::ProgramSettings&)>)

namespace {

using Edit = std::function<void(records::ProgramSettings&)>;

// The store's signals in declaration order, by name.
struct Spies {
  // A spy records only the emissions that happen after it is made, so Spies must be built before
  // the change under test.
  explicit Spies(app::SettingsStore& s)
      : flights(&s, &app::SettingsStore::flightsChanged),
        sound(&s, &app::SettingsStore::soundChanged),
        cursor(&s, &app::SettingsStore::cursorChanged),
        tableRules(&s, &app::SettingsStore::tableRulesChanged),
        club(&s, &app::SettingsStore::clubChanged),
        recording(&s, &app::SettingsStore::recordingChanged),
        windowSize(&s, &app::SettingsStore::windowSizeChanged),
        language(&s, &app::SettingsStore::languageChanged),
        pictures(&s, &app::SettingsStore::picturesChanged),
        fonts(&s, &app::SettingsStore::fontsChanged),
        computerLevel(&s, &app::SettingsStore::computerLevelChanged),
        look(&s, &app::SettingsStore::lookChanged) {}
  // "name=count" for every signal emitted, in declaration order.
  QStringList heard() const {
    // Lists only the signals that fired, each with its count, in a fixed order. Comparing with the
    // expected list checks both which signals came and how often, but not the order in which they
    // were emitted.
    QStringList out;
    const std::pair<const char*, const QSignalSpy*> all[] = {
        {"flights", &flights},     {"sound", &sound},       {"cursor", &cursor},
        {"tableRules", &tableRules}, {"club", &club},       {"recording", &recording},
        {"windowSize", &windowSize}, {"language", &language}, {"pictures", &pictures},
        {"fonts", &fonts},         {"computerLevel", &computerLevel}, {"look", &look}};
    for (const auto& [name, spy] : all)
      if (spy->count() > 0) out << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(spy->count());
    return out;
  }
  QSignalSpy flights, sound, cursor, tableRules, club, recording, windowSize, language, pictures, fonts,
      computerLevel, look;
};

}  // namespace

class SettingsStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { words::SetLanguage(words::English); }
  void cleanup() { words::SetLanguage(words::English); }

  // Edits that touch several fields of one concern still give a single signal, so "flights and
  // speed together" expects flights=1, not 2. RulesHintShown and the peer fields are stored
  // without any signal. "same values" sets FlySpeed 4 and SoundOn true, which the default record
  // already holds, so nothing fires.
  void eachChangeTellsItsConcernsOnce_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("heard");
    using S = records::ProgramSettings;
    QTest::newRow("speed") << Edit([](S& s) { s.FlySpeed = 2; }) << QStringList{"flights=1"};
    QTest::newRow("flights and speed together")
        << Edit([](S& s) { s.FlyCardsOn = false; s.FlySpeed = 6; }) << QStringList{"flights=1"};
    QTest::newRow("sound") << Edit([](S& s) { s.SoundOn = false; }) << QStringList{"sound=1"};
    QTest::newRow("cursor") << Edit([](S& s) { s.OwnCursor = false; }) << QStringList{"cursor=1"};
    QTest::newRow("rules") << Edit([](S& s) { s.DoubleInDark = true; s.ShowCardsAtEnd = false; })
                           << QStringList{"tableRules=1"};
    QTest::newRow("automatic collection") << Edit([](S& s) { s.AutoCollect = true; })
                                          << QStringList{"tableRules=1"};
    QTest::newRow("rules pointer shown") << Edit([](S& s) { s.RulesHintShown = true; }) << QStringList{};
    QTest::newRow("club") << Edit([](S& s) { s.NetworkClub = true; s.ClubTableMode = 2; }) << QStringList{"club=1"};
    QTest::newRow("recording") << Edit([](S& s) { s.SaveGif = true; s.GifDelay = 100; })
                               << QStringList{"recording=1"};
    QTest::newRow("language") << Edit([](S& s) { s.Language = words::Russian; }) << QStringList{"language=1"};
    QTest::newRow("background") << Edit([](S& s) { s.BackgroundPattern = 5; s.BackgroundColour = 3; })
                                << QStringList{"pictures=1"};
    QTest::newRow("fonts") << Edit([](S& s) { s.FontLarge = "Arial"; s.ScaleSmall = 80; }) << QStringList{"fonts=1"};
    QTest::newRow("level") << Edit([](S& s) { s.ComputerLevel = records::ComputerLevelCode::Strong; }) << QStringList{"computerLevel=1"};
    QTest::newRow("look") << Edit([](S& s) { s.CaptionColour = 3; s.AuxDesignDark = true; }) << QStringList{"look=1"};
    QTest::newRow("two concerns") << Edit([](S& s) { s.SoundOn = false; s.FaceDesign = 3; })
                                  << QStringList{"sound=1", "pictures=1"};
    QTest::newRow("stored only") << Edit([](S& s) { s.PeerPort = "4000"; s.RadioListFromServer = false; })
                                 << QStringList{};
    QTest::newRow("same values") << Edit([](S& s) { s.FlySpeed = 4; s.SoundOn = true; }) << QStringList{};
  }

  // The same edit is applied to a copy of the starting record to get the expected result; the
  // store must end equal to it, whatever it signals.
  void eachChangeTellsItsConcernsOnce() {
    QFETCH(Edit, edit);
    QFETCH(QStringList, heard);
    app::SettingsStore store;
    Spies spies(store);
    records::ProgramSettings expected = store.values();
    edit(expected);
    store.update(edit);
    QCOMPARE(spies.heard(), heard);
    QVERIFY(store.values() == expected);
  }

  // Listeners must see the new state when the signal arrives: the record already holds FlySpeed 2,
  // and the global language is already switched when languageChanged fires.
  void listenersReadTheNewValues() {
    app::SettingsStore store;
    int speedSeen = 0;
    int languageSeen = -1;
    connect(&store, &app::SettingsStore::flightsChanged, this, [&] { speedSeen = store.values().FlySpeed; });
    connect(&store, &app::SettingsStore::languageChanged, this, [&] { languageSeen = words::CurrentLanguage(); });
    store.set(&records::ProgramSettings::FlySpeed, 2);
    QCOMPARE(speedSeen, 2);
    store.set(&records::ProgramSettings::Language, int(words::Russian));
    QCOMPARE(languageSeen, int(words::Russian));
  }

  // Size 1 is the small window. Moving to a larger size drops a stored SaveGif (one
  // recordingChanged signal) and a run-only request alike. When recording was already off at size
  // 5, no signal fires.
  void recordingOnlyInTheSmallWindow() {
    struct Case {
      const char* name;
      bool saveGif;
      bool allDeals;
      int size;
      bool savedAfter;
      bool recordingAfter;
      int recordingSignals;
    };
    const Case cases[] = {
        {"stored, small window", true, false, 1, true, true, 0},
        {"stored, larger window", true, false, 3, false, false, 1},
        {"run only, small window", false, true, 1, false, true, 0},
        {"run only, full screen", false, true, 2, false, false, 1},
        {"off, larger window", false, false, 5, false, false, 0},
    };
    for (const Case& c : cases) {
      app::SettingsStore store;
      store.set(&records::ProgramSettings::SaveGif, c.saveGif);
      store.setRecordAllDeals(c.allDeals);
      QCOMPARE(store.recordingOn(), c.saveGif || c.allDeals);
      QSignalSpy recording(&store, &app::SettingsStore::recordingChanged);
      store.setWindowSize(c.size);
      QVERIFY2(store.values().SaveGif == c.savedAfter, c.name);
      QVERIFY2(store.recordingOn() == c.recordingAfter, c.name);
      QVERIFY2(recording.count() == c.recordingSignals, c.name);
      // Back to the small window: a choice once dropped stays dropped.
      store.setWindowSize(1);
      QVERIFY2(store.recordingOn() == c.recordingAfter, c.name);
    }
  }

  void computerLevelRoundTrip() {
    app::SettingsStore store;
    const computer::Level* strong = computer::FindLevel("strong");
    // A fresh store plays the classic level.
    QCOMPARE(&store.computerLevel(), &computer::ClassicLevel());
    QSignalSpy level(&store, &app::SettingsStore::computerLevelChanged);
    store.setComputerLevel(*strong);
    QCOMPARE(&store.computerLevel(), strong);
    QCOMPARE(store.values().ComputerLevel, records::ComputerLevelCode::Strong);
    // Setting the level already in force emits nothing, so the count stays at 1.
    store.setComputerLevel(*strong);
    QCOMPARE(level.count(), 1);
    // A level only the measuring tools play has no stored form: nothing changes.
    store.setComputerLevel(*computer::FindLevel("fallback"));
    QCOMPARE(&store.computerLevel(), strong);
    QCOMPARE(level.count(), 1);
  }

  // A store given a folder but never loaded is not persistent: save refuses and no file appears.
  void onlyAPersistentStoreWrites() {
    QTemporaryDir dir;
    const QString path = QString::fromStdU16String(app::SettingsPath(dir.path()).u16string());
    app::SettingsStore memoryOnly(dir.path());
    memoryOnly.set(&records::ProgramSettings::FlySpeed, 2);
    QVERIFY(!memoryOnly.persistent());
    QVERIFY(!memoryOnly.save(nullptr));
    QVERIFY(!QFile::exists(path));

    app::SettingsStore damaged(dir.path());
    // Loading makes the store persistent, but the damaged flag still blocks the save.
    damaged.load();
    damaged.setClubFilesDamaged(true);
    QVERIFY(!damaged.save(nullptr));
    QVERIFY(!QFile::exists(path));

    app::SettingsStore store(dir.path());
    // load reports NoFile for a missing file and still makes the store persistent, so the first
    // save creates the file.
    QCOMPARE(store.load().status, records::SettingsLoad::NoFile);
    QVERIFY(store.persistent());
    store.update([](records::ProgramSettings& s) {
      s.FlySpeed = 2;
      s.ClubTableMode = 2;
    });
    QVERIFY(store.save(nullptr));
    app::SettingsStore again(dir.path());
    QCOMPARE(again.load().status, records::SettingsLoad::Complete);
    QCOMPARE(again.values().FlySpeed, 2);
    QCOMPARE(again.values().ClubTableMode, 2);
  }

  // Adopting a record clamps ClubTableMode: 1 and 2 stay, while 0 and 7 both become 1.
  void adoptedClubModeIsOneOrTwo() {
    records::ProgramSettings s;
    for (const auto& [stored, expected] : {std::pair{1, 1}, {2, 2}, {0, 1}, {7, 1}}) {
      s.ClubTableMode = stored;
      app::SettingsStore store;
      store.adopt(s);
      QCOMPARE(store.values().ClubTableMode, expected);
    }
  }
};

QTEST_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
