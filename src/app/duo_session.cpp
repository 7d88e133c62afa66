/*
 * Runs a network match inside the main window. begin() closes any earlier session and opens a
 * Connection; once the peer joins, a MatchLink is built over the controller's driver, and the
 * connection's messages and protocol errors are forwarded to it. A guest's match starts as soon as
 * the peer joins, while a host's waits for OK in the waiting window. endSession() is the one
 * teardown that every ending uses (cancel, leaving the table, a lost peer, an interrupted match):
 * it detaches the link and connection and deletes them later. Chat lines travel through the link
 * and are echoed into the table's memo panel.
 */
#include "app/duo_session.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "app/match_controller.h"
#include "app/settings_store.h"
#include "duo/address.h"
#include "presentation/chat_bar.h"
#include "presentation/duo_dialog.h"
#include "presentation/peer_wait_dialog.h"
#include "presentation/table_widget.h"
#include "words/word_table.h"

namespace app {

namespace {

// A closed connection is kept a moment so that its last bytes leave.
constexpr int kCloseGraceMs = 2000;

}  // namespace

DuoSession::DuoSession(SettingsStore& settings, QWidget& window, MatchController& controller,
                       presentation::TableWidget& table, QObject* parent)
    : QObject(parent), m_settings(settings), m_window(window), m_controller(controller), m_table(table) {
  // The chat bar and the wait label are children of the table, so they are drawn over it; both
  // start hidden until a duo table or a host wait needs them.
  m_chat = new presentation::ChatBar(&m_table);
  m_chat->hide();
  connect(m_chat, &presentation::ChatBar::lineSent, this, &DuoSession::onChatSent);
  connect(m_chat, &presentation::ChatBar::keyTypedOnSend, this, [this](const QString& text) {
    // keyTyped() returns true only when the typed text toggled the hidden view; the controller is
    // then told whether player 1's cards are now open.
    if (m_hidden.keyTyped(text)) m_controller.setPeerHandOpen(m_hidden.on());
  });
  connect(m_chat, &presentation::ChatBar::sendFocusChanged, this, [this] { m_hidden.focusChanged(); });

  m_waitLabel = new QLabel(&m_table);
  m_waitLabel->setObjectName(QStringLiteral("waitForServer"));
  m_waitLabel->setAlignment(Qt::AlignCenter);
  // Clicks pass through the label to the table beneath it.
  m_waitLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_waitLabel->hide();

  connect(&m_controller, &MatchController::tableShown, this, &DuoSession::onTableShown);
  connect(&m_controller, &MatchController::tableLeft, this, &DuoSession::onTableLeft);
  // The label is sized to the Cards1 element and its font is scaled with the table, so it covers
  // that card row at any window size.
  connect(&m_controller, &MatchController::waitingForHost, this, [this] {
    m_waitLabel->setText(words::Text(words::WaitForServer));
    QFont font = m_waitLabel->font();
    font.setBold(true);
    font.setPixelSize(m_table.scale().scaled(24));
    m_waitLabel->setFont(font);
    m_waitLabel->setStyleSheet(QStringLiteral("color: #FFFF80; background: transparent;"));
    m_waitLabel->setGeometry(m_table.elementRect(presentation::TableElement::Cards1));
    m_waitLabel->show();
    m_waitLabel->raise();
  });
}

DuoSession::~DuoSession() {
  // The link must leave the driver before the driver goes.
  m_link.reset();
}

QString DuoSession::storedAddress() const {
  return QString::fromStdString(m_settings.values().PeerAddress);
}

QString DuoSession::storedPort() const { return QString::fromStdString(m_settings.values().PeerPort); }

// Host lines use memo kind 1 and guest lines use kind 2, for both sent and received chat.
int DuoSession::memoKind() const { return m_role == duo::Role::Host ? 1 : 2; }

void DuoSession::openDialog(const QString& name) {
  // While a connection exists, the menu cannot open a second dialog.
  if (active()) return;
  // The dialog is made once and reused; its confirmed signal maps role 2 to Guest and any other
  // value to Host.
  if (!m_dialog) {
    m_dialog = new presentation::DuoDialog(&m_window);
    m_dialog->setWindowModality(Qt::WindowModal);
    connect(m_dialog, &presentation::DuoDialog::confirmed, this, [this] {
      presentation::DuoFields& f = m_dialog->fields();
      begin(f.role() == 2 ? duo::Role::Guest : duo::Role::Host, m_dialog->playerName(), f.address(), f.port());
    });
  }
  m_controller.playCue("WOpenFo", false, {});
  // The name offered is the argument if one is given, otherwise the name of the last session,
  // otherwise the default player name.
  m_dialog->prepare(name.isEmpty() ? (m_name.isEmpty() ? words::Text(words::DefaultPlayerName) : m_name) : name,
                    storedAddress(), storedPort());
  m_dialog->open();
}

bool DuoSession::begin(duo::Role role, const QString& name, const QString& address, const QString& port,
                       const game::PlayerRecord& record) {
  // Any earlier link and connection are closed first, and the error is cleared so that lastError()
  // describes only this attempt.
  endSession();
  m_error.clear();
  m_record = record;
  m_role = role;
  // A name that is blank or only spaces becomes the default player name.
  m_name = name.trimmed().isEmpty() ? words::Text(words::DefaultPlayerName) : name.trimmed();
  m_connection = new duo::Connection(this);
  duo::Connection* c = m_connection;
  c->setOwnName(m_name);
  connect(c, &duo::Connection::peerJoined, this, [this] {
    // The link exists from the handshake on, so that messages sent before
    // the match starts here (a chat line, the guest's first deal) wait in it.
    m_link = std::make_unique<duo::MatchLink>(m_controller.driver(), *m_connection, m_role);
    duo::MatchLink* link = m_link.get();
    link->setSilenceLimit(m_silenceLimitMs);
    // The QPointer makes the check return false once endSession() has deleted the link, rather
    // than touching a freed object.
    m_connection->setMoveFits([link = QPointer<duo::MatchLink>(link)](const duo::Message& m) {
      return link && link->awaits(m);
    });
    connect(link, &duo::MatchLink::chatReceived, this, &DuoSession::onChatReceived);
    connect(link, &duo::MatchLink::chatEnabledChanged, m_chat, &presentation::ChatBar::setChatEnabled);
    connect(link, &duo::MatchLink::playing, this, [this] {
      if (m_connection) m_connection->setPlaying();
      m_waitLabel->hide();
    });
    connect(link, &duo::MatchLink::interrupted, this,
            [this](duo::MatchLink::Ending why, const QString&, const QString& detail) { onInterrupted(why, detail); });
    connect(link, &duo::MatchLink::peerClosedAfterMatch, this, [this] { m_chat->setChatEnabled(false); });
    // The host only tells the waiting window that a second player is there; its match starts from
    // okPressed.
    if (m_role == duo::Role::Host) {
      if (m_wait) m_wait->secondJoined();
      return;
    }
    // The guest's windows close by themselves and its match starts at once.
    if (m_wait) m_wait->finish();
    if (m_dialog) m_dialog->accept();
    startMatch();
  });
  connect(c, &duo::Connection::messageReceived, this, [this](const duo::Message& m) {
    if (m_link) m_link->receive(m);
  });
  connect(c, &duo::Connection::protocolError, this, [this](const QString& detail) {
    if (m_link) m_link->receiveUnreadable(detail);
  });
  connect(c, &duo::Connection::lost, this, &DuoSession::onLost);

  if (role == duo::Role::Host) {
    if (!c->host(port.toUShort())) {
      // On failure the settings are left unchanged and no waiting window opens; endSession()
      // discards the connection that could not listen.
      m_error = words::Text(words::DuoCannotListen) + u' ' + c->errorString();
      if (m_dialog) m_dialog->showMessage(m_error);
      endSession();
      return false;
    }
  } else {
    c->join(address, port.toUShort());
  }
  // Kept for the next dialog, in this run and the next: the guest's address
  // and either side's port.
  m_settings.update([&](records::ProgramSettings& s) {
    if (role == duo::Role::Guest) s.PeerAddress = address.toStdString();
    s.PeerPort = port.toStdString();
  });

  if (!m_wait) {
    // The waiting window is made once. Its parent is the dialog when one exists, so it stays over
    // that dialog.
    m_wait = new presentation::PeerWaitDialog(m_dialog ? static_cast<QWidget*>(m_dialog) : &m_window);
    connect(m_wait, &presentation::PeerWaitDialog::okPressed, this, [this] {
      // OK does nothing until the peer has joined, because the link only exists from that point.
      if (!m_connection || !m_link) return;
      m_connection->accept();
      if (m_dialog) m_dialog->accept();
      startMatch();
    });
    connect(m_wait, &presentation::PeerWaitDialog::cancelPressed, this, [this] {
      if (m_connection) m_connection->cancel();
      endSession();
    });
  }
  // The waiting window polls this predicate; the QPointer makes it return false once the
  // connection has been deleted.
  QPointer<duo::Connection> watched = c;
  m_wait->begin(words::Text(role == duo::Role::Host ? words::WaitForPlayers : words::WaitForGame),
                [watched] { return watched && watched->noGameFound(); });
  m_wait->open();
  return true;
}

void DuoSession::startMatch() {
  if (!m_link || !m_connection) return;
  m_controller.prepareDuoMatch(m_name, m_connection->peerName());
  m_hidden.newMatch();
  m_chat->clearField();
  // Chat stays off until the link's chatEnabledChanged turns it on.
  m_chat->setChatEnabled(false);
  m_link->startMatch(m_record);
}

void DuoSession::endSession() {
  if (m_link) {
    // Signals are cut before teardown, so nothing the link or connection emits while closing can
    // reach this session again.
    m_link->disconnect(this);
    m_link->detach();
    // It may be the caller (a lost peer ends the match from inside it).
    m_link.release()->deleteLater();
  }
  if (m_connection) {
    duo::Connection* c = m_connection;
    // m_connection is cleared before close(), so active() is already false if close() emits. The
    // object lives on for kCloseGraceMs; because c is the timer's context, the timer goes with c
    // if c is deleted sooner.
    m_connection = nullptr;
    c->disconnect(this);
    c->close();
    QTimer::singleShot(kCloseGraceMs, c, &QObject::deleteLater);
  }
  m_chat->setChatEnabled(false);
  m_waitLabel->hide();
}

void DuoSession::placeChat() {
  m_chat->place(m_table.elementRect(presentation::TableElement::Memo), m_table.scale().k);
}

void DuoSession::onTableShown() {
  // The memo panel and chat bar appear only when a link exists, that is, on a duo table.
  const bool duo = m_link != nullptr;
  m_table.setMemoVisible(duo);
  m_chat->setVisible(duo);
  if (!duo) return;
  placeChat();
  m_chat->raise();
}

void DuoSession::onTableLeft() {
  m_chat->hide();
  m_waitLabel->hide();
  // A link that ended itself (peer gone or broken) reports next; the session
  // ends there, with the box.
  if (m_link && m_link->ended() && !m_controller.driver().state().matchOver) return;
  endSession();
}

void DuoSession::onLost() {
  // The guest left while the host's waiting window still offered "Ok": no
  // match was on, the player dialog stays open for another try.
  if (m_wait && m_wait->isVisible()) {
    m_wait->finish();
    endSession();
    return;
  }
  // With a link, the lost connection is handed to the link to report. Without one there is no
  // match, so the session simply ends.
  if (m_link)
    m_link->connectionLost();
  else
    endSession();
}

void DuoSession::onInterrupted(duo::MatchLink::Ending why, const QString& detail) {
  // The bid and six dialogs may still be open; the driver has already left
  // the table, so this only hides them.
  m_controller.abandonMatch();
  // The match is abandoned and the session ended before the box opens, so the box appears over a
  // table that has already been left.
  endSession();
  m_controller.playCue("WWrongs", false, {});
  // Every text ends with the line asking the user to press OK.
  const QString exit = QStringLiteral("\n\r") + words::Text(words::DuoPressOk);
  QString text;
  switch (why) {
    case duo::MatchLink::Ending::PeerLeft:
      text = words::Text(m_role == duo::Role::Host ? words::DuoClient : words::DuoServer) + u' ' +
             words::Text(words::DuoInterrupted) + exit;
      break;
    case duo::MatchLink::Ending::PeerBroken:
      text = words::Text(words::DuoBrokenPeer) + exit;
      break;
    case duo::MatchLink::Ending::PeerSilent:
      text = words::Text(words::DuoPeerSilent) + exit;
      break;
  }
  // Only one box is kept at a time. WA_DeleteOnClose together with the QPointer sets m_errorBox
  // back to null once the box is closed.
  if (m_errorBox) m_errorBox->deleteLater();
  m_errorBox = new QMessageBox(QMessageBox::Critical, words::Text(words::ProgramTitle), text, QMessageBox::Ok,
                               &m_window);
  m_errorBox->setAttribute(Qt::WA_DeleteOnClose);
  m_errorBox->setWindowModality(Qt::WindowModal);
  m_errorBox->open();
  emit interrupted(text, detail);
}

void DuoSession::onChatSent(const QString& line) {
  // The line is echoed into the memo only when the link accepted it for sending.
  if (!m_link || !m_link->sendChat(line)) return;
  // The panel drops the first character (the sender's mark).
  m_table.addMemoLine(memoKind(), QStringLiteral("s") + line);
}

void DuoSession::onChatReceived(const QString& line) {
  m_controller.playCue("WToMenK", false, {});
  m_table.addMemoLine(memoKind(), QStringLiteral("s") + line);
}

}  // namespace app
