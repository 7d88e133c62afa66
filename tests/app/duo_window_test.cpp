// Two main windows in one process play a network match over loopback, the
// way two people would: the menu's network game, the player dialog with its
// fields, the waiting window, then clicks on both tables. Also the dialog's
// checks, a guest that finds no game, a peer that leaves during a match and
// after its last deal, chat and the hidden view of player 1's cards.
//
// With RIVLET_SHOTS set to a folder, the test saves pictures of both tables,
// the waiting window and the chat panel there.
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/club_session.h"
#include "app/duo_session.h"
#include "app/menu_screen.h"
#include "auto_player.h"
#include "chatty_guest.h"
#include "presentation/chat_bar.h"
#include "presentation/duo_fields.h"
#include "presentation/duo_dialog.h"
#include "presentation/player_dialog.h"
#include "presentation/peer_wait_dialog.h"
#include "records/history.h"
#include "records/club.h"
#include "words/word_table.h"

using testing_app::AutoPlayer;
using testing_app::Input;
using testing_app::MakeTestWindow;

namespace {

quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

void Shot(QWidget* w, const char* name) {
  const QByteArray folder = qgetenv("RIVLET_SHOTS");
  if (folder.isEmpty() || !w) return;
  w->window()->grab().save(QString::fromLocal8Bit(folder) + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

void Shot(app::Composition* parts, const char* name) { Shot(&parts->window(), name); }

// Opens the network game's dialog from the menu and fills it.
presentation::DuoDialog* OpenDialog(app::Composition& w, const QString& name, bool guest, const QString& port) {
  QTest::mouseClick(w.window().menu().networkButton(), Qt::LeftButton);
  presentation::DuoDialog* dialog = w.duo().dialog();
  if (!dialog || !dialog->isVisible()) return nullptr;
  dialog->nameEdit()->setText(name);
  if (guest) QTest::mouseClick(dialog->fields().guestItem(), Qt::LeftButton);
  dialog->fields().portEdit()->setText(port);
  return dialog;
}

struct Pair {
  std::unique_ptr<app::Composition> host = MakeTestWindow(11);
  std::unique_ptr<app::Composition> guest = MakeTestWindow(12);
};

// Host and guest connect; the host's user presses Ok. False on a failure.
bool Fail(int line) {
  qWarning("connecting failed at line %d", line);
  return false;
}

bool Connect(Pair& p) {
  const QString port = QString::number(FreePort());
  presentation::DuoDialog* hd = OpenDialog(*p.host, QStringLiteral("Anna"), false, port);
  if (!hd) return Fail(__LINE__);
  QTest::mouseClick(hd->okButton(), Qt::LeftButton);
  presentation::PeerWaitDialog* hw = p.host->duo().waitWindow();
  if (!hw || !hw->isVisible() || hw->firstLine() != words::Text(words::WaitForPlayers)) return Fail(__LINE__);
  Shot(hw, "form_wait_host");

  presentation::DuoDialog* gd = OpenDialog(*p.guest, QStringLiteral("Boris"), true, port);
  if (!gd || gd->fields().address() != QStringLiteral("127.0.0.1")) return Fail(__LINE__);
  QTest::mouseClick(gd->okButton(), Qt::LeftButton);
  presentation::PeerWaitDialog* gw = p.guest->duo().waitWindow();
  if (!gw || gw->firstLine() != words::Text(words::WaitForGame)) return Fail(__LINE__);

  if (!QTest::qWaitFor([&] { return hw->okButton()->isEnabled(); }, 5000)) return Fail(__LINE__);
  Shot(hw, "form_wait_joined");
  if (!hw->secondLineShown() || hw->cancelButton()->isEnabled()) return Fail(__LINE__);
  // The guest's windows closed by themselves; its table waits for the host.
  if (!QTest::qWaitFor([&] { return !gw->isVisible() && !gd->isVisible(); }, 5000)) return Fail(__LINE__);
  if (!p.guest->window().table().isVisible() || !p.guest->duo().waitLabel()->isVisible()) return Fail(__LINE__);
  if (p.guest->duo().chatBar()->chatEnabled()) return Fail(__LINE__);
  Shot(p.guest.get(), "guest_waiting");
  QTest::mouseClick(hw->okButton(), Qt::LeftButton);
  if (hd->isVisible() || !p.host->window().table().isVisible()) return Fail(__LINE__);
  return true;
}

// Both users play until `done` holds; false on a stall.
bool PlayBoth(Pair& p, const std::function<bool()>& done) {
  AutoPlayer host(*p.host), guest(*p.guest);
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 120000) return false;
    const bool a = host.step(Input::Mouse);
    const bool b = guest.step(Input::Mouse);
    if (!a && !b) QTest::qWait(1);
  }
  return true;
}

}  // namespace

class DuoWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void wholeMatchBetweenTwoWindows();
  void peerGoneDuringDealFive();
  void dialogChecksAndNoGames();
  void brokenPeerEndsTheMatch();
  void twoProgramsPlayEachOther();
  void clubDialogStartsANetworkMatch();
  void dialogOffersAndKeepsTheStoredPeer();
  void chatLinesOnASlowSoundServer();
};

void DuoWindowTest::wholeMatchBetweenTwoWindows() {
  Pair p;
  QVERIFY(Connect(p));
  const game::MatchDriver& hd = p.host->controller().driver();
  const game::MatchDriver& gd = p.guest->controller().driver();
  QCOMPARE(hd.mode(), game::GameMode::DuoHost);
  QCOMPARE(gd.mode(), game::GameMode::DuoGuest);

  // The first deal arrives: the guest's wait mark goes, chat opens.
  QTRY_VERIFY(gd.phase() == game::Phase::Bidding);
  QVERIFY(!p.guest->duo().waitLabel()->isVisible());
  QTRY_VERIFY(p.guest->duo().chatBar()->chatEnabled());
  QCOMPARE(p.guest->window().table().hand(1).size(), std::size_t(1));
  QVERIFY(!p.guest->window().table().handOpen(1));

  // Chat both ways: the host's lines dark red (kind 1), the guest's navy.
  presentation::ChatBar* hc = p.host->duo().chatBar();
  presentation::ChatBar* gc = p.guest->duo().chatBar();
  QVERIFY(hc->isVisible() && p.host->window().table().memoVisible());
  hc->field()->setText(QStringLiteral("Привет!"));
  QTest::keyClick(hc->field(), Qt::Key_Return);
  QVERIFY(hc->field()->text().isEmpty());
  QCOMPARE(p.host->window().table().memoLines().size(), std::size_t(1));
  QCOMPARE(p.host->window().table().memoLines()[0].kind, 1);
  QTRY_COMPARE(p.guest->window().table().memoLines().size(), std::size_t(1));
  QCOMPARE(p.guest->window().table().memoLines()[0].text, QStringLiteral("Привет!"));
  QCOMPARE(p.guest->window().table().memoLines()[0].kind, 2);
  const auto& cues = p.guest->controller().cueLog();
  QVERIFY(std::find(cues.begin(), cues.end(), std::string("WToMenK")) != cues.end());
  gc->field()->setText(QStringLiteral("Здравствуй, Анна! Сыграем как следует"));
  QTest::mouseClick(gc->sendButton(), Qt::LeftButton);
  QTRY_COMPARE(p.host->window().table().memoLines().size(), std::size_t(2));
  QVERIFY(p.host->window().table().memoLines()[1].text.endsWith(QStringLiteral("...")));
  Shot(p.host.get(), "host_table_chat");

  // The hidden view: the code typed on the send button opens hand 1.
  gc->sendButton()->setFocus();
  QTest::keyClicks(gc->sendButton(), QStringLiteral("70815"));
  QVERIFY(p.guest->duo().peerHandOpen());
  QVERIFY(p.guest->window().table().handOpen(1));
  Shot(p.guest.get(), "guest_table_hidden_view");
  QTest::keyClicks(gc->sendButton(), QStringLiteral("70815"));
  QVERIFY(!p.guest->window().table().handOpen(1));
  p.guest->window().table().setFocus();

  bool shotMiddle = false;
  QVERIFY(PlayBoth(p, [&] {
    if (!shotMiddle && hd.state().dealNumber == 8 && hd.phase() == game::Phase::Play &&
        gd.phase() == game::Phase::Play) {
      shotMiddle = true;
      Shot(p.host.get(), "host_table_deal8");
      Shot(p.guest.get(), "guest_table_deal8");
    }
    return hd.state().matchOver && gd.state().matchOver;
  }));
  Shot(p.host.get(), "host_table_end");
  Shot(p.guest.get(), "guest_table_end");
  const game::MatchState& h = hd.state();
  const game::MatchState& g = gd.state();
  for (int deal = 1; deal <= game::kDealsPerMatch; ++deal) {
    QVERIFY(h.sheet.played(deal));
    QVERIFY(g.sheet.played(deal));
  }
  QCOMPARE(h.score[1], g.score[2]);
  QCOMPARE(h.score[2], g.score[1]);

  // Both leave by the exit button; the second to leave sees no box.
  QVERIFY(PlayBoth(p, [&] { return hd.phase() == game::Phase::Idle && gd.phase() == game::Phase::Idle; }));
  QTest::qWait(100);
  QVERIFY(!p.host->duo().errorBox());
  QVERIFY(!p.guest->duo().errorBox());
  QVERIFY(!p.host->duo().active());
  QVERIFY(!p.guest->duo().active());
  QVERIFY(p.host->window().menu().isVisible());

  // A computer match afterwards knows nothing of the network.
  QTest::mouseClick(p.host->window().menu().newPlayerButton(), Qt::LeftButton);
  QVERIFY(p.host->club().passwordDialog() && p.host->club().passwordDialog()->isVisible());
  QTest::keyClick(p.host->club().passwordDialog(), Qt::Key_Return);
  QCOMPARE(hd.mode(), game::GameMode::Computer);
  QCOMPARE(p.host->window().table().speechText(1), words::Text(words::ComputerName));
  QVERIFY(!p.host->duo().chatBar()->isVisible());
}

void DuoWindowTest::peerGoneDuringDealFive() {
  Pair p;
  QVERIFY(Connect(p));
  const game::MatchDriver& hd = p.host->controller().driver();
  QVERIFY(PlayBoth(p, [&] { return hd.state().dealNumber == 5 && hd.phase() == game::Phase::Bidding; }));
  // The guest's program goes away.
  p.guest.reset();
  QTRY_VERIFY(p.host->duo().errorBox() != nullptr);
  QMessageBox* box = p.host->duo().errorBox();
  QCOMPARE(box->text(), words::Text(words::DuoClient) + u' ' + words::Text(words::DuoInterrupted) +
                            QStringLiteral("\n\r") + words::Text(words::DuoPressOk));
  const auto& cues = p.host->controller().cueLog();
  QCOMPARE(cues.back(), std::string("WWrongs"));
  QCOMPARE(hd.phase(), game::Phase::Idle);
  QVERIFY(!p.host->controller().bidDialog()->isVisible());
  QVERIFY(p.host->window().menu().isVisible());
  QVERIFY(!p.host->duo().active());
  Shot(p.host.get(), "host_interrupted");
  QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  QTRY_VERIFY(!p.host->duo().errorBox());
}

void DuoWindowTest::dialogChecksAndNoGames() {
  auto w = MakeTestWindow(3);
  Shot(w.get(), "menu");
  presentation::DuoDialog* d = OpenDialog(*w, QStringLiteral("Boris"), false, QStringLiteral("25666"));
  QVERIFY(d);
  presentation::DuoFields& f = d->fields();
  QCOMPARE(f.role(), 1);
  QVERIFY(!f.addressEdit()->isEnabled());
  QVERIFY(f.address().isEmpty());
  QCOMPARE(d->nameEdit()->maxLength(), 9);

  // The guest item brings back the stored address; the host item empties it.
  QTest::mouseClick(f.guestItem(), Qt::LeftButton);
  QCOMPARE(f.role(), 2);
  QCOMPARE(f.address(), QStringLiteral("127.0.0.1"));
  f.addressEdit()->clear();
  QTest::keyClicks(f.addressEdit(), QStringLiteral("10.0.0.7"));
  QCOMPARE(f.storedAddress(), QStringLiteral("10.0.0.7"));
  QTest::keyClicks(f.addressEdit(), QStringLiteral("x"));
  QCOMPARE(f.address(), QStringLiteral("10.0.0.7"));
  QTest::mouseClick(f.hostItem(), Qt::LeftButton);
  QVERIFY(f.address().isEmpty());
  QTest::mouseClick(f.guestItem(), Qt::LeftButton);
  QCOMPARE(f.address(), QStringLiteral("10.0.0.7"));
  // A letter in the port brings back the stored port.
  f.portEdit()->clear();
  QTest::keyClicks(f.portEdit(), QStringLiteral("123"));
  QCOMPARE(f.storedPort(), QStringLiteral("123"));
  QTest::keyClicks(f.portEdit(), QStringLiteral("a"));
  QCOMPARE(f.port(), QStringLiteral("123"));

  // This computer's addresses end with the loopback address.
  QTest::mouseClick(f.ownAddressesButton(), Qt::LeftButton);
  const QList<QLineEdit*> boxes = f.addressBoxes();
  QVERIFY(!boxes.isEmpty() && boxes.size() <= 6);
  QCOMPARE(boxes.last()->text(), QStringLiteral("127.0.0.1"));
  QCOMPARE(boxes.last()->toolTip(), words::Text(words::DuoLoopHint));
  QVERIFY(boxes.first()->isReadOnly());
  Shot(d, "duo_dialog");

  const struct {
    const char* address;
    const char* port;
    int message;  // 0: accepted
  } cases[] = {
      {"192.168.1", "25666", words::DuoBadAddress},
      {"10.0.0.1.", "25666", words::DuoBadAddress},
      {"1234.0.0.1", "25666", words::DuoBadAddress},
      {"127.0.0.1", "", words::DuoBadPort},
      {"127.0.0.1", "0", words::DuoBadPort},
  };
  for (const auto& c : cases) {
    f.addressEdit()->setText(QString::fromLatin1(c.address));
    f.portEdit()->setText(QString::fromLatin1(c.port));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    QCOMPARE(d->message(), words::Text(c.message));
    QVERIFY(!w->duo().active());
  }

  // Nobody listens: "no games" on the next tick, Cancel goes back to the
  // dialog with nothing left open.
  f.addressEdit()->setText(QStringLiteral("127.0.0.1"));
  f.portEdit()->setText(QString::number(FreePort()));
  QTest::mouseClick(d->okButton(), Qt::LeftButton);
  presentation::PeerWaitDialog* wait = w->duo().waitWindow();
  QVERIFY(wait && wait->isVisible());
  QCOMPARE(wait->firstLine(), words::Text(words::WaitForGame));
  QVERIFY(!wait->okButton()->isEnabled());
  QTRY_COMPARE_WITH_TIMEOUT(wait->firstLine(), words::Text(words::WaitNoGames), 3000);
  Shot(wait, "form_wait_no_games");
  QTest::mouseClick(wait->cancelButton(), Qt::LeftButton);
  QVERIFY(!wait->isVisible());
  QVERIFY(d->isVisible());
  QVERIFY(!w->duo().active());
  QCOMPARE(w->duo().storedAddress(), QStringLiteral("127.0.0.1"));

  // A port already taken by another program: the dialog says so.
  QTcpServer taken;
  QVERIFY(taken.listen(QHostAddress::Any, 0));
  QTest::mouseClick(f.hostItem(), Qt::LeftButton);
  f.portEdit()->setText(QString::number(taken.serverPort()));
  QTest::mouseClick(d->okButton(), Qt::LeftButton);
  QVERIFY(d->message().startsWith(words::Text(words::DuoCannotListen)));
  QVERIFY(!w->duo().active());
}

void DuoWindowTest::brokenPeerEndsTheMatch() {
  // A program that greets properly and then bids out of turn with a digit no
  // deal of one card allows.
  auto w = MakeTestWindow(4);
  const QString port = QString::number(FreePort());
  presentation::DuoDialog* d = OpenDialog(*w, QStringLiteral("Anna"), false, port);
  QVERIFY(d);
  QTest::mouseClick(d->okButton(), Qt::LeftButton);
  QTcpSocket peer;
  peer.connectToHost(QHostAddress::LocalHost, port.toUShort());
  QVERIFY(peer.waitForConnected(3000));
  peer.write("zel1425connect1Eve");
  presentation::PeerWaitDialog* wait = w->duo().waitWindow();
  QTRY_VERIFY(wait->okButton()->isEnabled());
  QTest::mouseClick(wait->okButton(), Qt::LeftButton);
  const game::MatchDriver& driver = w->controller().driver();
  QTRY_VERIFY(driver.phase() == game::Phase::Bidding);
  QTRY_VERIFY(peer.bytesAvailable() >= 8 + 4 + 50);
  QVERIFY(peer.readAll().startsWith("connect2Anna"));
  peer.write("z19");
  QTRY_VERIFY(w->duo().errorBox() != nullptr);
  QVERIFY(w->duo().errorBox()->text().startsWith(words::Text(words::DuoBrokenPeer)));
  QCOMPARE(driver.phase(), game::Phase::Idle);
  QVERIFY(w->window().menu().isVisible());
  QVERIFY(!w->duo().active());
  // The host hung up.
  QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
}

void DuoWindowTest::twoProgramsPlayEachOther() {
  // Two copies of the game, each its own process with its own window.
  const QString port = QString::number(FreePort());
  QProcess host, guest;
  for (QProcess* p : {&host, &guest}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
  }
  host.start(QStringLiteral(DUO_WINDOW_PEER), {QStringLiteral("host"), port});
  QVERIFY(host.waitForStarted());
  guest.start(QStringLiteral(DUO_WINDOW_PEER), {QStringLiteral("guest"), port});
  QVERIFY(guest.waitForStarted());
  QVERIFY(host.waitForFinished(240000));
  QVERIFY(guest.waitForFinished(240000));
  QCOMPARE(host.exitCode(), 0);
  QCOMPARE(guest.exitCode(), 0);
  const QJsonObject h = QJsonDocument::fromJson(host.readAllStandardOutput()).object();
  const QJsonObject g = QJsonDocument::fromJson(guest.readAllStandardOutput()).object();
  QCOMPARE(h.value(QStringLiteral("deals")).toInt(), 16);
  QCOMPARE(g.value(QStringLiteral("deals")).toInt(), 16);
  const QJsonObject hs = h.value(QStringLiteral("match_score")).toObject();
  const QJsonObject gs = g.value(QStringLiteral("match_score")).toObject();
  QCOMPARE(hs.value(QStringLiteral("1")).toInt(), gs.value(QStringLiteral("2")).toInt());
  QCOMPARE(hs.value(QStringLiteral("2")).toInt(), gs.value(QStringLiteral("1")).toInt());
}

// Fills the club's player dialog (opened by "New Player") for a network game;
// null when it does not show the network fields.
presentation::PlayerDialog* OpenClubDialog(app::Composition& w, const QString& name, bool guest,
                                            const QString& port) {
  QTest::mouseClick(w.window().menu().newPlayerButton(), Qt::LeftButton);
  presentation::PlayerDialog* dialog = w.club().passwordDialog();
  if (!dialog || !dialog->isVisible() || !dialog->networkGame() || !dialog->networkFields()->isVisible())
    return nullptr;
  dialog->nameEdit()->setText(name);
  // The item is as wide as its group; a click hits it on its circle.
  QRadioButton* item = dialog->networkFields()->guestItem();
  if (guest) QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
  dialog->networkFields()->portEdit()->setText(port);
  return dialog;
}

void DuoWindowTest::clubDialogStartsANetworkMatch() {
  Pair p;
  for (app::Composition* w : {p.host.get(), p.guest.get()}) {
    w->settings().set(&records::ProgramSettings::NetworkClub, true);
  }
  const QString port = QString::number(FreePort());
  presentation::PlayerDialog* hd = OpenClubDialog(*p.host, QStringLiteral("Annabellina"), false, port);
  QVERIFY(hd);
  // A network game's name is at most nine characters.
  QCOMPARE(hd->nameEdit()->text(), QStringLiteral("Annabelli"));
  hd->nameEdit()->setText(QStringLiteral("Anna"));
  QTest::mouseClick(hd->okButton(), Qt::LeftButton);
  QVERIFY(!hd->isVisible());
  presentation::PeerWaitDialog* hw = p.host->duo().waitWindow();
  QVERIFY(hw && hw->isVisible());
  QCOMPARE(hw->firstLine(), words::Text(words::WaitForPlayers));

  presentation::PlayerDialog* gd = OpenClubDialog(*p.guest, QStringLiteral("Boris"), true, port);
  QVERIFY(gd);
  QCOMPARE(gd->networkFields()->role(), 2);
  gd->networkFields()->addressEdit()->setText(QStringLiteral("127.0.1"));
  QTest::mouseClick(gd->okButton(), Qt::LeftButton);
  QVERIFY(gd->isVisible());
  QCOMPARE(gd->messageLine()->text(), words::Text(words::DuoBadAddress));
  gd->networkFields()->addressEdit()->setText(QStringLiteral("127.0.0.1"));
  QTest::mouseClick(gd->okButton(), Qt::LeftButton);
  QVERIFY(!gd->isVisible());

  QTRY_VERIFY(hw->okButton()->isEnabled());
  QTest::mouseClick(hw->okButton(), Qt::LeftButton);
  const game::MatchDriver& hdrv = p.host->controller().driver();
  const game::MatchDriver& gdrv = p.guest->controller().driver();
  QTRY_VERIFY(gdrv.phase() == game::Phase::Bidding);
  QCOMPARE(hdrv.mode(), game::GameMode::DuoHost);
  QCOMPARE(gdrv.mode(), game::GameMode::DuoGuest);
  QCOMPARE(p.host->controller().playerName(), QStringLiteral("Anna"));
  QCOMPARE(p.guest->controller().playerName(), QStringLiteral("Boris"));
  QCOMPARE(p.host->duo().connection()->peerName(), QStringLiteral("Boris"));
  QVERIFY(PlayBoth(p, [&] { return hdrv.phase() == game::Phase::Idle && gdrv.phase() == game::Phase::Idle; }));

  // Each side's network club now holds its player with one match; the club
  // of games against the computer is untouched.
  const std::filesystem::path folder = p.host->settings().dataFolder().toStdString();
  const std::optional<std::string> member = records::ReadMember(records::ClubFilePath(folder, true), 1);
  QVERIFY(member);
  QCOMPARE(QString::fromStdString(member->substr(0, 20)).trimmed(), QStringLiteral("Anna"));
  const auto parsed = records::ParseMemberLine(*member);
  QVERIFY(parsed);
  QCOMPARE(parsed->matches, 1);
  const std::optional<std::string> local = records::ReadMember(records::ClubFilePath(folder, false), 1);
  QVERIFY(local && (*local)[32] == '#');
  const std::filesystem::path guestFolder = p.guest->settings().dataFolder().toStdString();
  const std::optional<std::string> guestMember = records::ReadMember(records::ClubFilePath(guestFolder, true), 1);
  QVERIFY(guestMember);
  QCOMPARE(QString::fromStdString(guestMember->substr(0, 20)).trimmed(), QStringLiteral("Boris"));

  // Each side's history holds the match as a network game under both names,
  // its own player first.
  for (const auto& [where, names] : {std::pair{folder, "Anna/Boris"}, std::pair{guestFolder, "Boris/Anna"}}) {
    const auto rows = records::ReadHistoryFile(where, 1);
    QVERIFY(rows && rows->size() == 1);
    QCOMPARE(QString::fromStdString(rows->front().player).trimmed(), QString::fromLatin1(names));
    QCOMPARE(rows->front().kind, 'N');
  }
}

void DuoWindowTest::dialogOffersAndKeepsTheStoredPeer() {
  // The settings' peer address and port fill the dialog, and what the user
  // typed is back in the settings once a session begins.
  auto w = MakeTestWindow(5);
  w->settings().update([](records::ProgramSettings& s) {
    s.PeerAddress = "10.1.2.3";
    s.PeerPort = "31000";
  });
  QTest::mouseClick(w->window().menu().networkButton(), Qt::LeftButton);
  presentation::DuoDialog* d = w->duo().dialog();
  QVERIFY(d && d->isVisible());
  presentation::DuoFields& f = d->fields();
  QCOMPARE(f.port(), QStringLiteral("31000"));
  QTest::mouseClick(f.guestItem(), Qt::LeftButton);
  QCOMPARE(f.address(), QStringLiteral("10.1.2.3"));

  // A guest that finds nobody: the typed address and port are kept all the same.
  const QString port = QString::number(FreePort());
  f.addressEdit()->setText(QStringLiteral("127.0.0.1"));
  f.portEdit()->setText(port);
  QTest::mouseClick(d->okButton(), Qt::LeftButton);
  QVERIFY(w->duo().active());
  QCOMPARE(QString::fromStdString(w->settings().values().PeerAddress), QStringLiteral("127.0.0.1"));
  QCOMPARE(QString::fromStdString(w->settings().values().PeerPort), port);
  QTest::mouseClick(w->duo().waitWindow()->cancelButton(), Qt::LeftButton);

  // The host keeps its port and leaves the guest's address as it was.
  QTest::mouseClick(f.hostItem(), Qt::LeftButton);
  const QString hostPort = QString::number(FreePort());
  f.portEdit()->setText(hostPort);
  QTest::mouseClick(d->okButton(), Qt::LeftButton);
  QVERIFY(w->duo().active());
  QCOMPARE(QString::fromStdString(w->settings().values().PeerAddress), QStringLiteral("127.0.0.1"));
  QCOMPARE(QString::fromStdString(w->settings().values().PeerPort), hostPort);
  QTest::mouseClick(w->duo().waitWindow()->cancelButton(), Qt::LeftButton);
  QVERIFY(!w->duo().active());
}

// A sound server that takes its time to start each sound (a busy desktop's
// can take tens of milliseconds) must not hold up the sockets: chat lines
// that come 150 ms apart, each ended by 120 ms of quiet, all land one by one
// and the match goes on.
void DuoWindowTest::chatLinesOnASlowSoundServer() {
  struct SlowSoundServer : presentation::CuePlayer {
    std::atomic<int>* playedOnGuiThread = nullptr;
    void play(std::string_view, bool wait, std::function<void()> done) override {
      if (QThread::currentThread() == qApp->thread()) ++*playedOnGuiThread;
      QThread::msleep(300);
      if (wait && done) QTimer::singleShot(0, std::move(done));
    }
    void setSoundOn(bool) override {}
  };
  std::atomic<int> playedOnGuiThread = 0;
  records::ProgramSettings settings = testing_app::QuietSettings();
  settings.SoundOn = true;
  QTemporaryDir folder;
  app::PrepareClubFiles(folder.path(), false);
  auto parts = testing_app::MakeParts(folder.path(), settings, std::make_unique<game::SeededRandom>(6),
                                      [&playedOnGuiThread] {
                                        auto player = std::make_unique<SlowSoundServer>();
                                        player->playedOnGuiThread = &playedOnGuiThread;
                                        return player;
                                      });
  app::Composition& w = *parts;
  w.window().show();

  testing_app::ChattyGuest guest;
  guest.port = FreePort();
  guest.lines = 10;
  // Lines 220 ms apart leave the 120 ms quiet time a wide margin on a busy
  // machine; a 300 ms sound started on the GUI thread still runs two lines
  // together.
  guest.gapMs = 220;
  // Two lines run together are longer than any chat line may be.
  guest.length = 200;
  presentation::DuoDialog* d = OpenDialog(w, QStringLiteral("Anna"), false, QString::number(guest.port));
  QVERIFY(d);
  QTest::mouseClick(d->okButton(), Qt::LeftButton);
  std::thread peer([&guest] { guest.run(); });
  presentation::PeerWaitDialog* wait = w.duo().waitWindow();
  const bool joined = QTest::qWaitFor([&] { return wait->okButton()->isEnabled(); }, 10000);
  if (joined) QTest::mouseClick(wait->okButton(), Qt::LeftButton);

  // A plain event loop: QTest::qWait sleeps between its turns.
  QEventLoop loop;
  QTimer watch;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (guest.sent < guest.lines && !w.duo().errorBox() && clock.elapsed() < 30000) return;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    watch.stop();
  });
  watch.start(20);
  if (joined) loop.exec();
  peer.join();
  QVERIFY(joined);

  // A sound server that is slow to start a sound never holds the window.
  QCOMPARE(playedOnGuiThread.load(), 0);
  QVERIFY2(!w.duo().errorBox(), w.duo().errorBox() ? qPrintable(w.duo().errorBox()->text()) : "");
  QCOMPARE(int(guest.sent), guest.lines);
  const auto& cues = w.controller().cueLog();
  QCOMPARE(std::count(cues.begin(), cues.end(), std::string("WToMenK")), qsizetype(guest.lines));
  const auto& memo = w.window().table().memoLines();
  QVERIFY(!memo.empty());
  QVERIFY(memo.back().text.startsWith(QStringLiteral("%1 ").arg(guest.lines - 1, 4, 10, QLatin1Char('0'))));
}

QTEST_MAIN(DuoWindowTest)
#include "duo_window_test.moc"
