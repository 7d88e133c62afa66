// Every sound event of a match names a cue the program really has: a
// misspelt name would play nothing, and a waiting cue would then pace the
// game with silence.
#include <QTest>

#include "presentation/button/sound_cues.h"
#include "presentation/cue_player.h"

Q_DECLARE_METATYPE(game::Cue)

class CuePlayerTest : public QObject {
  Q_OBJECT
 private slots:
  void everyEventHasASound_data() {
    QTest::addColumn<game::Cue>("cue");
    QTest::newRow("DealDealt") << game::Cue::DealDealt;
    QTest::newRow("BidAnnounced") << game::Cue::BidAnnounced;
    QTest::newRow("SixChosen") << game::Cue::SixChosen;
    QTest::newRow("SixDeclared") << game::Cue::SixDeclared;
    QTest::newRow("CardPlaced") << game::Cue::CardPlaced;
    QTest::newRow("CardRefused") << game::Cue::CardRefused;
    QTest::newRow("MatchWon") << game::Cue::MatchWon;
    QTest::newRow("MatchLost") << game::Cue::MatchLost;
    QTest::newRow("MatchDrawn") << game::Cue::MatchDrawn;
  }
  void everyEventHasASound() {
    QFETCH(game::Cue, cue);
    const std::string_view name = presentation::CueSound(cue);
    const QString resource = QString::fromLatin1(name.data(), qsizetype(name.size()));
    QVERIFY2(presentation::SoundCues::cueNames().contains(resource), qPrintable(resource));
    QVERIFY2(presentation::SoundCues::cueDurationMs(resource) > 0, qPrintable(resource));
  }
};


QTEST_GUILESS_MAIN(CuePlayerTest)
#include "cue_player_test.moc"
