// Joins the match driver of a duo game to the other program.
//
// Outgoing: the driver calls this object (as its game::PeerLink) after each
// local deal, bid, card and collect, and the message goes to the Outbox.
// Incoming: each message read from the peer calls the same driver operation
// a local click would call (receiveDeal, peerBid, playCard(1, ...),
// peerCollect). Nothing the peer says is trusted: a message the driver
// refuses (a card not held, an illegal answer, a bid above the deal's cards,
// a message out of phase, a deal with a repeated card, anything unreadable)
// ends the match at once: the outbox is closed, the driver leaves the table
// (nothing of the match is kept) and `interrupted` says why. No further
// message is applied after that, so MatchState is never touched by a broken
// peer.
//
// The connection lost during a match is reported the same way (PeerLeft).
// Once every card of the last deal is down the match is decided: a lost
// connection then only closes chat, and a last trick that the peer should
// have collected is collected here, so the local user still sees the end of
// the match and its score sheet.
//
// A peer that is to move (bid, card, collect, the host's next deal) and has
// sent nothing at all for silenceLimit() since our last message ends the
// match the same way (PeerSilent), so that a lost message never leaves the
// user waiting without a word. The limit is generous: people think.
//
// awaits() tells the connection's reader which moves the table awaits, so
// that such a move ends a chat line it arrived with (MessageStream).
//
// Messages that arrive before startMatch() (a guest's first deal often comes
// in the same read as the handshake reply) wait for it. One thread.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>

#include "duo/codec.h"
#include "duo/connection.h"
#include "duo/outbox.h"
#include "game/match_driver.h"

namespace duo {

class MatchLink : public QObject, public game::PeerLink {
  Q_OBJECT
 public:
  enum class Ending {
    PeerLeft,    // the connection dropped during the match
    PeerBroken,  // the peer sent what cannot be right
    PeerSilent,  // the peer was to move and sent nothing for too long
  };

  static constexpr int kDefaultSilenceLimitMs = 90000;

  // Sets itself as the driver's peer until detach() or its end.
  MatchLink(game::MatchDriver& driver, Outbox& out, Role role, QObject* parent = nullptr);
  ~MatchLink() override;
  // Leaves the driver now. A link whose deletion is deferred must do this
  // first: the driver may be gone, or serve the next session's link, by the
  // time the deletion runs.
  void detach();

  Role role() const { return m_role; }
  // Sets the driver's mode for the role and starts the match: the host deals
  // and sends its first deal, the guest waits for it.
  game::Verdict startMatch(const game::PlayerRecord& record);

  // A message from the peer after the handshake, in arrival order.
  void receive(const Message& m);
  // Bytes from the peer that are no message.
  void receiveUnreadable(const QString& detail);
  // The connection is gone.
  void connectionLost();

  // Whether the table awaits this move (deal, bid, card, collect) from the
  // peer now or once its running effect ends: a move of the current phase
  // and deal that the peer may still make. Loose on timing, strict on
  // content; false once the match ended.
  bool awaits(const Message& m) const;
  // The peer is the one to act now.
  bool peerToMove() const;
  // Tests shorten it.
  void setSilenceLimit(int ms);
  int silenceLimit() const { return m_silence.interval(); }

  // The local user's chat line; false when chat is closed now (the guest
  // before its first deal, either side after the connection ended).
  bool sendChat(const QString& line);
  bool chatEnabled() const { return m_chatEnabled; }
  // The exchange is over (ended, lost or broken); nothing more is applied.
  bool ended() const { return m_ended; }
  // Deals started in this match (sent by the host, received by the guest).
  int deals() const { return m_deals; }

  // The message box of an interrupted match, in Russian, with its line break
  // written as line feed and carriage return.
  static QString endingText(Ending why, Role role);

  // game::PeerLink
  void sendDeal(const game::Hand& peerHand, const game::Hand& ownHand, bool doubleInDark) override;
  void sendBid(bool first, int value) override;
  void sendCard(game::CardCode card, int sixMode) override;
  void sendCollect() override;
  void peerRefused(game::Verdict why) override;

 signals:
  void chatReceived(const QString& line);
  void chatEnabledChanged(bool enabled);
  // The first deal went out or came in: play has begun.
  void playing();
  // The match was ended because of the peer and the table has been left:
  // play "WWrongs" and show `text` in an error box. `detail` says what the
  // peer did, for logs.
  void interrupted(duo::MatchLink::Ending why, const QString& text, const QString& detail);
  // The peer left after the match was decided: no box.
  void peerClosedAfterMatch();

 private:
  void apply(const Message& m);
  void fail(const QString& detail);
  void setChatEnabled(bool on);
  void newDeal();
  bool matchDecided() const;
  void onSilence();
  void heard();

  game::MatchDriver& m_driver;
  Outbox& m_out;
  Role m_role;
  bool m_attached = true;  // the driver's peer
  bool m_started = false;
  bool m_ended = false;
  bool m_chatEnabled = false;
  int m_deals = 0;
  int m_cardsThisDeal = 0;     // sent and received
  int m_collectsThisDeal = 0;  // sent and received
  std::deque<Message> m_early;  // arrived before startMatch
  QTimer m_silence;  // since the last message either way
};

}  // namespace duo
