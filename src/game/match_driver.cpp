/*
 * The driver is a state machine. Each public operation checks the phase, the effect lock and whose
 * turn it is, then changes MatchState and asks the view for an effect. The continuation for that
 * effect, made by then(), takes the match to its next step: startDeal, openBidding, bidNow and
 * announceBid, finishBidding, playCardNow, afterCardDown, collectTrick, endDeal, then back to
 * startDeal through actionButton. Opponent operations that arrive while an effect runs wait in
 * m_queue, and runQueue runs them once a continuation clears the lock. m_generation lets
 * continuations and pauses from a left or restarted match detect that they are stale.
 */
#include "game/match_driver.h"

namespace game {

namespace {
// The pause between the last bid and the opponent's first lead.
constexpr int kBidPauseMs = 400;

// Queued counts as success here: only a real refusal is reported to the peer.
bool Refused(Verdict v) { return v != Verdict::Accepted && v != Verdict::Queued; }

// A hand as dealt: slots 1..n hold deck cards with their rank values, the
// rest are empty.
bool DealtHandValid(const Hand& h, int n) {
  // Example for n = 3: slots 1..3 must hold deck cards whose rank byte equals RankValue, and slots
  // 4..8 must be "##" with rank 99.
  for (int i = 1; i <= kMaxHand; ++i) {
    const CardCode c = h.card[i];
    if (i <= n) {
      if (DeckNumber(c) == 0 || h.rank[i] != RankValue(c)) return false;
    } else if (!c.isEmpty() || c.suit != ch::Empty || h.rank[i] != kEmptyRank) {
      return false;
    }
  }
  return true;
}
}  // namespace

MatchDriver::MatchDriver(TableView& view, MatchSides& sides, RandomSource& random)
    : m_view(view), m_sides(sides), m_random(random) {}

// A continuation that arrives after the match was left or restarted is
// dropped.
Done MatchDriver::then(std::function<void()> next) {
  // The lock is set now, when the effect starts. The closure does nothing if the generation
  // changed or the lock was already cleared, so under one lock only the first continuation to run
  // goes on. After next(), runQueue drains waiting opponent operations.
  m_busy = true;
  const unsigned gen = m_generation;
  return [this, gen, next = std::move(next)]() {
    if (gen != m_generation || !m_busy) return;
    m_busy = false;
    next();
    runQueue();
  };
}

void MatchDriver::runQueue() {
  // The drain stops as soon as an operation starts an effect and locks again. The rest wait for
  // that effect's continuation.
  while (!m_busy && !m_queue.empty()) {
    auto op = std::move(m_queue.front());
    m_queue.pop_front();
    op();
  }
  askOpponentIfDue();
}

bool MatchDriver::dealsHere() const {
  return m_mode == GameMode::Computer || m_mode == GameMode::DuoHost;
}

int MatchDriver::firstBidder() const {
  // The host's user bids first in the deals HostBidsFirst names; the guest
  // sees the same deal from the other chair.
  const bool hostFirst = HostBidsFirst(m_state.dealNumber);
  // Example: when HostBidsFirst(deal) is true, the computer-mode or host user (player 2) bids
  // first, while the guest's player 1, the host, bids first.
  return (m_mode == GameMode::DuoGuest ? !hostFirst : hostFirst) ? 2 : 1;
}

int MatchDriver::awaitedBidder() const {
  if (m_phase != Phase::Bidding) return 0;
  // openBidding set the turn to the first bidder. That player is awaited until its bid is in, then
  // the other player is awaited.
  const int first = TurnPlayer(m_state.turn);
  if (m_state.bid[first] == kNoBid) return first;
  if (m_state.bid[3 - first] == kNoBid) return 3 - first;
  return 0;
}

int MatchDriver::playerToPlay() const {
  if (m_phase != Phase::Play) return 0;
  // The leader comes from the turn. An empty lead means the leader must play, an empty answer
  // means the other player must. With both cards down, nobody plays.
  const int leader = TurnPlayer(m_state.turn);
  if (m_state.leadCard.isEmpty()) return leader;
  if (m_state.answerCard.isEmpty()) return 3 - leader;
  return 0;
}

bool MatchDriver::actionEnabled() const {
  if (m_busy) return false;
  switch (m_phase) {
    case Phase::TrickComplete:
      // In a duo game the leader of the trick collects it: the user who
      // answered the peer's lead waits for the peer's collect.
      return !(isDuo() && m_state.trickLeader == 1);
    // Only the table that deals starts the next deal. A duo guest waits for receiveDeal.
    case Phase::AwaitingNextDeal:
      return dealsHere();
    default:
      return false;
  }
}

bool MatchDriver::opponentMayBeQueued(int player) const {
  // Only player 1's operations are queued, and only during a match. The user's input is refused by
  // the lock checks instead.
  return player == 1 && m_busy && m_phase != Phase::Idle;
}

Verdict MatchDriver::queueOpponent(std::function<Verdict()> op) {
  // The caller has already received Queued. When the operation finally runs, its verdict is used
  // only to report a refusal to a duo peer.
  m_queue.push_back([this, op = std::move(op)] {
    const Verdict v = op();
    if (Refused(v) && m_peer && isDuo()) m_peer->peerRefused(v);
  });
  return Verdict::Queued;
}

bool MatchDriver::dealDoubleInDark() const {
  return isDuo() ? m_dealDoubleInDark : m_rules.doubleInDark;
}

// ---------------------------------------------------------------- match start

Verdict MatchDriver::startMatch(const PlayerRecord& record) {
  if (m_phase != Phase::Idle) return Verdict::NotNow;
  // The bumped generation drops continuations and auto-collect pauses left from an earlier match.
  ++m_generation;
  m_queue.clear();
  m_busy = false;
  m_state = MatchState{};
  m_state.matchNumber = record.matchesPlayed + 1;
  m_state.initialScore = record.generalScore;
  m_state.rating = record.rating;
  m_state.dealNumber = 1;
  if (m_mode == GameMode::DuoGuest)
    waitForFirstDeal();
  else
    startDeal();
  return Verdict::Accepted;
}

// The guest's table before the host's first deal: everything of a deal start
// but the cards, names and bidding.
void MatchDriver::waitForFirstDeal() {
  MatchState& s = m_state;
  m_view.showTable();
  // Index 0 is unused; both players start with kNoBid.
  s.bid = {0, kNoBid, kNoBid};
  s.tricks = {0, 0, 0};
  s.leadCard = s.answerCard = kNoCard;
  m_phase = Phase::AwaitingNextDeal;
  showTurn();
  m_view.drawPanels();
  m_view.setActionButton(ActionCaption::Ok, true, false);
  m_view.setExitButton(true, false);
  m_view.waitForHostDeal();
}

Verdict MatchDriver::receiveDeal(const Hand& ownHand, const Hand& peerHand,
                                 bool doubleInDark) {
  if (m_mode != GameMode::DuoGuest) return Verdict::NotNow;
  if (opponentMayBeQueued(1))
    return queueOpponent([=, this] { return receiveDeal(ownHand, peerHand, doubleInDark); });
  MatchState& s = m_state;
  if (m_busy || m_phase != Phase::AwaitingNextDeal) return Verdict::NotNow;
  const int n = s.cards();
  // Both hands are checked before anything changes, so a bad deal leaves the table waiting.
  if (!DealtHandValid(ownHand, n) || !DealtHandValid(peerHand, n)) return Verdict::BadValue;
  // DealtHandValid has already ensured every number is 1..25. seen rejects a card dealt twice,
  // within one hand or across both.
  std::array<bool, kDeckSize + 1> seen{};
  for (const Hand* h : {&ownHand, &peerHand})
    for (int i = 1; i <= n; ++i) {
      const int number = DeckNumber(h->card[i]);
      if (seen[number]) return Verdict::BadValue;
      seen[number] = true;
    }

  // Each table keeps its own user as player 2, so the host's player 2 cards become this table's
  // player 1.
  s.hand[1] = peerHand;
  s.hand[2] = ownHand;
  s.hand[1].count = s.hand[2].count = static_cast<std::uint8_t>(n);
  // The host's option rules this table and stays the guest's setting.
  m_rules.doubleInDark = doubleInDark;
  m_dealDoubleInDark = doubleInDark;
  m_view.clearTable();
  startDeal();
  return Verdict::Accepted;
}

void MatchDriver::startDeal() {
  MatchState& s = m_state;
  m_view.showTable();

  // Only the dealing table shuffles. A guest arrives here with the hands from receiveDeal, and
  // both paths sort afterwards.
  if (dealsHere()) {
    ShuffleDeck(s.deck, m_random);
    DealCards(s.deck, s.dealNumber, s.hand[1], s.hand[2]);
    if (m_mode == GameMode::DuoHost) {
      m_dealDoubleInDark = m_rules.doubleInDark;
      // The guest must see the cards in the order dealt, before sorting.
      if (m_peer) m_peer->sendDeal(s.hand[1], s.hand[2], m_dealDoubleInDark);
    }
  }
  SortHand(s.hand[1]);
  SortHand(s.hand[2]);
  m_sides.dealStarted(s);
  // Only the dark deal hides the user's hand, which is drawn face down below.
  s.darkHidden = s.dealNumber == kDarkDeal;

  s.bid = {0, kNoBid, kNoBid};
  s.tricks = {0, 0, 0};
  s.leadCard = s.answerCard = kNoCard;
  // Cleared so that askOpponentIfDue may ask for a card in the new deal.
  m_opponentCardAsked = false;

  m_view.drawPanels();
  m_view.setActionButton(ActionCaption::Ok, true, false);
  m_view.setExitButton(true, false);

  m_view.drawHand(1, false);
  m_view.drawHand(2, !s.darkHidden);
  m_view.speech(1, Speech::Name);
  m_view.speech(2, Speech::Name);
  m_phase = Phase::Dealing;
  showTurn();
  // Bidding opens only when the deal's cue ends; until then input is locked.
  m_view.playCue(Cue::DealDealt, true, then([this] { openBidding(); }));
}

// ---------------------------------------------------------------- bidding

void MatchDriver::openBidding() {
  MatchState& s = m_state;
  const int first = firstBidder();
  // The first bidder leads the first trick.
  s.turn = TurnOf(first);
  s.trickLeader = static_cast<std::uint8_t>(first);
  m_phase = Phase::Bidding;
  showTurn();
  if (first == 2)
    m_sides.askUserBid(s.cards(), s.darkHidden);
  else if (isDuo())
    m_view.speech(1, Speech::Thinking);  // the peer's "z1" is awaited
  else
    m_sides.askOpponentBid(s, false);
}

Verdict MatchDriver::bid(int player, int value) {
  if (opponentMayBeQueued(player))
    return queueOpponent([this, player, value] { return bid(player, value); });
  return bidNow(player, value);
}

Verdict MatchDriver::peerBid(bool first, int value) {
  if (!isDuo()) return Verdict::NotNow;
  if (opponentMayBeQueued(1))
    return queueOpponent([=, this] { return peerBid(first, value); });
  // "z1" only from the first bidder, "z2" only in answer to the user's bid.
  if (first != (m_state.bid[2] == kNoBid)) return Verdict::NotNow;
  return bidNow(1, value);
}

Verdict MatchDriver::bidNow(int player, int value) {
  // A bid is refused while an effect runs, outside bidding, or from the player not awaited.
  if (m_busy || m_phase != Phase::Bidding || player != awaitedBidder())
    return Verdict::NotNow;
  if (!BidAllowed(m_state.dealNumber, value)) return Verdict::BadValue;

  m_state.bid[player] = static_cast<std::uint8_t>(value);
  showTurn();
  // Worked out after this player's own bid is stored, so it is true only while the other bid is
  // still missing. Example: the user bids first, so first is true and the computer is asked with
  // bidsSecond set.
  const bool first = m_state.bid[3 - player] == kNoBid;
  if (player == 2 && isDuo() && m_peer) m_peer->sendBid(first, value);
  announceBid(player, [this, player, first] {
    // In a duo game the user's part of the bidding ends with the user's own
    // bid, and a blind hand is shown at once; against the computer both bids
    // come first.
    if (player == 2 && isDuo() && m_state.darkHidden) {
      m_state.darkHidden = false;
      m_view.drawHand(2, true);
    }
    if (first) {
      if (player == 2) {
        if (isDuo())
          m_view.speech(1, Speech::Thinking);  // the peer's "z2" is awaited
        else
          m_sides.askOpponentBid(m_state, true);
      } else {
        m_sides.askUserBid(m_state.cards(), m_state.darkHidden);
      }
      return;
    }
    // The opponent's first lead comes after a short pause, so that the
    // user sees the last bid before the card flies.
    if (m_state.turn == Turn::User)
      finishBidding();
    else
      m_view.pause(kBidPauseMs, then([this] { finishBidding(); }));
  });
  return Verdict::Accepted;
}

void MatchDriver::announceBid(int player, Done next) {
  m_view.speech(player, Speech::Bid, m_state.bid[player]);
  m_view.drawPanels();
  // The user's own bid paces the game; the opponent's does not.
  if (player == 2) {
    m_view.playCue(Cue::BidAnnounced, true, then(std::move(next)));
  } else {
    m_view.playCue(Cue::BidAnnounced, false, {});
    next();
  }
}

void MatchDriver::finishBidding() {
  MatchState& s = m_state;
  // A blind hand still hidden after both bids (computer mode) is opened as play begins.
  if (s.darkHidden) {
    s.darkHidden = false;
    m_view.drawHand(2, true);
  }
  m_phase = Phase::Play;
  showTurn();
  // Saved before any card leaves, so that endDeal can restore full hands for showCardsAtEnd.
  SaveHands(s);
  m_view.dealReady();
}

// ---------------------------------------------------------------- card play

AnswerCode MatchDriver::answerCode(int slot) const {
  const MatchState& s = m_state;
  // A slot outside the sorted hand reads as refused. While the user leads any card is legal;
  // otherwise CheckAnswer judges it against the lead.
  if (slot < 1 || slot > s.hand[2].count) return AnswerMustFollow;
  if (s.turn == Turn::User) return AnswerLegal;
  return CheckAnswer(s.hand[2], slot, s.leadCard, s.sixMode);
}

bool MatchDriver::userMayPlay() const { return !m_busy && playerToPlay() == 2; }

bool MatchDriver::userMayPlay(int slot) const {
  return userMayPlay() && answerCode(slot) == AnswerLegal;
}

Verdict MatchDriver::clickCard(int slot) {
  MatchState& s = m_state;
  if (!userMayPlay()) return Verdict::NotNow;
  if (slot < 1 || slot > s.hand[2].count) return Verdict::NotInHand;
  m_view.speech(1, Speech::Name);
  m_view.speech(2, Speech::Name);
  if (answerCode(slot) != AnswerLegal) {
    m_view.playCue(Cue::CardRefused, false, {});
    return Verdict::Illegal;
  }
  const CardCode card = s.hand[2].card[slot];
  // The six is not played yet. In SixDeclaration playerToPlay returns 0, so further clicks are
  // refused until declareSix.
  if (card.isSix()) {
    m_view.playCue(Cue::SixChosen, false, {});
    m_phase = Phase::SixDeclaration;
    m_sides.askUserSixMode();
    return Verdict::Accepted;
  }
  playCardNow(2, card, s.sixMode);
  return Verdict::Accepted;
}

Verdict MatchDriver::declareSix(int mode) {
  if (m_phase != Phase::SixDeclaration) return Verdict::NotNow;
  if (mode != SixAsSix && mode != SixAsGreatestTrump) return Verdict::BadValue;
  // The phase returns to Play first, so that playCardNow and showTurn see play going on.
  m_phase = Phase::Play;
  playCardNow(2, kSixOfClubs, mode);
  return Verdict::Accepted;
}

Verdict MatchDriver::playCard(int player, CardCode card, int sixMode) {
  if (player != 1) return Verdict::NotNow;  // the user's cards come by clickCard
  if (opponentMayBeQueued(player))
    return queueOpponent([this, card, sixMode] { return playCard(1, card, sixMode); });
  MatchState& s = m_state;
  if (playerToPlay() != 1) return Verdict::NotNow;
  if (!s.hand[1].holds(card)) return Verdict::NotInHand;
  if (card.isSix() && sixMode != SixAsSix && sixMode != SixAsGreatestTrump)
    return Verdict::BadValue;
  // Only an answer is checked against the lead; any held card may lead.
  if (!s.leadCard.isEmpty() &&
      CheckAnswer(s.hand[1], s.leadCard, s.sixMode, card) != AnswerLegal)
    return Verdict::Illegal;
  // A card other than the six carries the current sixMode on unchanged.
  playCardNow(1, card, card.isSix() ? sixMode : s.sixMode);
  return Verdict::Accepted;
}

void MatchDriver::playCardNow(int player, CardCode card, int sixMode) {
  MatchState& s = m_state;
  // The computer's pending request is answered, so askOpponentIfDue may ask again later.
  if (player == 1) m_opponentCardAsked = false;
  if (card.isSix()) s.sixMode = static_cast<std::uint8_t>(sixMode);
  if (player == 2 && isDuo() && m_peer) m_peer->sendCard(card, s.sixMode);

  const int leader = TurnPlayer(s.turn);
  if (player == leader) {
    s.leadCard = card;
  } else {
    s.answerCard = card;
    // trickDown sees the answer before the trick is decided in afterCardDown.
    m_sides.trickDown(s, s.sixMode);
  }
  // From here the turn display already names the next player, while the card is still flying.
  showTurn();

  // Input waits from the moment the card leaves the hand until it lies on
  // the table and its sound has ended.
  auto place = [this, player, card] {
    MatchState& st = m_state;
    Done landed = then([this, player] {
      m_view.playCue(Cue::CardPlaced, true, then([this, player] { afterCardDown(player); }));
    });
    // The slot is found before removal so the view flies the card from where it was. The hand is
    // then sorted and redrawn (player 1 face down).
    const int slot = FindSlot(st.hand[player], card);
    RemoveCard(st.hand[player], card);
    SortHand(st.hand[player]);
    m_view.drawHand(player, player == 2);
    m_view.putCard(player, card, slot, std::move(landed));
  };

  // For the six, the declaration speech and its cue come first, and the placement waits for them
  // under a chained lock.
  if (card.isSix()) {
    Done announced = then(place);
    m_view.speech(player, s.sixMode == SixAsGreatestTrump ? Speech::GreatestTrump
                                                          : Speech::SixOfClubs);
    m_view.playCue(Cue::SixDeclared, true, std::move(announced));
  } else {
    place();
  }
}

void MatchDriver::afterCardDown(int player) {
  MatchState& s = m_state;
  // The lead is down: the answer is awaited.
  if (player == TurnPlayer(s.turn)) return;
  const int winner = TrickWinner(TurnPlayer(s.turn), s.leadCard,
                                 s.answerCard, s.sixMode);
  // The winner takes the turn and so leads the next trick.
  s.turn = TurnOf(winner);
  ++s.tricks[winner];
  m_view.drawPanels();
  m_phase = Phase::TrickComplete;
  showTurn();
  // This runs inside a continuation after the lock was cleared, so actionEnabled reflects only the
  // phase and the trick's leader.
  m_view.setActionButton(ActionCaption::Ok, true, actionEnabled());
  scheduleAutoCollect();
}

void MatchDriver::setAutoCollect(bool on) {
  if (on == m_autoCollect) return;
  m_autoCollect = on;
  if (on && m_phase == Phase::TrickComplete) scheduleAutoCollect();
}

void MatchDriver::scheduleAutoCollect() {
  if (!m_autoCollect || !actionEnabled()) return;
  // The pause does not lock input: the user may still collect sooner, and
  // the trick the pause was meant for may be gone when it ends.
  const unsigned gen = m_generation;
  const int deal = m_state.dealNumber;
  // The deal and the trick total identify this trick. Example: scheduled at deal 5 with 2+1 = 3
  // tricks. If the user collects early and the next trick completes, the total is 4, and the old
  // pause does nothing.
  const int trick = m_state.tricks[1] + m_state.tricks[2];
  m_view.pause(kAutoCollectPauseMs, [this, gen, deal, trick] {
    if (!m_autoCollect || gen != m_generation || m_phase != Phase::TrickComplete) return;
    if (m_state.dealNumber != deal || m_state.tricks[1] + m_state.tricks[2] != trick) return;
    actionButton();
  });
}

void MatchDriver::showTurn() {
  int toAct = 0;
  switch (m_phase) {
    case Phase::Bidding: toAct = awaitedBidder(); break;
    case Phase::Play: toAct = playerToPlay(); break;
    case Phase::SixDeclaration: toAct = 2; break;
    default: break;
  }
  const bool trickOn = m_phase == Phase::Play || m_phase == Phase::SixDeclaration ||
                       m_phase == Phase::TrickComplete;
  // A leader is shown only while a lead card lies on the table.
  const int leader = trickOn && !m_state.leadCard.isEmpty() ? m_state.trickLeader : 0;
  m_view.showTurn(toAct, leader);
}

void MatchDriver::askOpponentIfDue() {
  if (isDuo()) return;  // the peer's card comes by itself
  // One request per card. The flag stops a second request while the computer is still thinking.
  if (m_busy || m_opponentCardAsked || playerToPlay() != 1) return;
  m_opponentCardAsked = true;
  m_sides.askOpponentCard(m_state);
}

// ---------------------------------------------------------------- tricks and deals

Verdict MatchDriver::actionButton() {
  if (!actionEnabled()) return Verdict::NotNow;
  if (m_phase == Phase::TrickComplete) {
    // localInitiated is true, so a duo peer is told of this collect.
    collectTrick(true);
  } else {
    m_view.clearTable();
    startDeal();
  }
  return Verdict::Accepted;
}

Verdict MatchDriver::peerCollect() {
  if (!isDuo()) return Verdict::NotNow;
  // A collect that arrives during the previous trick's effects waits in the queue.
  if (opponentMayBeQueued(1)) return queueOpponent([this] { return peerCollect(); });
  // Only the trick the peer led is the peer's to collect.
  if (m_busy || m_phase != Phase::TrickComplete || m_state.trickLeader != 1)
    return Verdict::NotNow;
  collectTrick(false);
  return Verdict::Accepted;
}

void MatchDriver::collectTrick(bool localInitiated) {
  // afterCardDown already gave the turn to the trick's winner.
  const int winner = TurnPlayer(m_state.turn);
  Done collected = then([this, winner] {
    MatchState& st = m_state;
    st.trickLeader = static_cast<std::uint8_t>(winner);
    st.leadCard = st.answerCard = kNoCard;
    m_phase = Phase::Play;
    // Both hands lose one card per trick and start equal, so an empty hand 1 means the deal is
    // over.
    if (st.hand[1].count == 0)
      endDeal();
    else
      showTurn();
  });
  m_view.setActionButton(ActionCaption::Ok, true, false);
  // The peer's own collect is not echoed back to it.
  if (localInitiated && isDuo() && m_peer) m_peer->sendCollect();
  m_view.speech(1, Speech::Name);
  m_view.speech(2, Speech::Name);
  m_view.collectTrick(winner, std::move(collected));
}

void MatchDriver::endDeal() {
  MatchState& s = m_state;
  if (m_rules.showCardsAtEnd) {
    // Brings back the hands saved at finishBidding, so both are shown in full.
    RestoreSavedHands(s);
    m_view.drawHand(1, true);
    m_view.drawHand(2, true);
  }
  const DealResult result = ScoreDeal(s, dealDoubleInDark());
  m_view.showDealResult(result);
  m_view.drawPanels();
  // Example: outside Online the number moves to 17 after deal 16 and matches lastDeal. Online
  // keeps the number, and the match ends at 16.
  if (m_mode != GameMode::Online) ++s.dealNumber;

  const int lastDeal = m_mode == GameMode::Online ? kDealsPerMatch : kDealsPerMatch + 1;
  if (s.dealNumber >= lastDeal) {
    s.matchOver = true;
    m_phase = Phase::MatchOver;
    showTurn();
    m_view.setActionButton(ActionCaption::Ok, true, false);
    m_view.setExitButton(true, true);
    // The cue follows the sign of the user's score.
    const Cue cue = s.score[2] > 0 ? Cue::MatchWon : s.score[2] < 0 ? Cue::MatchLost : Cue::MatchDrawn;
    m_view.playCue(cue, false, {});
    if (m_mode != GameMode::Online)
      s.newRating = NewRating(s.matchNumber, s.rating, s.score[2]);
    m_view.matchOver();
    return;
  }
  m_phase = Phase::AwaitingNextDeal;
  showTurn();
  // The next-deal button is enabled only where this table deals.
  m_view.setActionButton(ActionCaption::NextRound, true, actionEnabled());
}

Verdict MatchDriver::exitButton() {
  // matchFinished receives the final state before the phase returns to Idle. The bumped generation
  // drops anything still pending.
  if (m_phase != Phase::MatchOver) return Verdict::NotNow;
  m_sides.matchFinished(m_state);
  m_phase = Phase::Idle;
  ++m_generation;
  m_view.leaveTable();
  return Verdict::Accepted;
}

bool MatchDriver::abandon() {
  // Works in any phase. The queue and lock are cleared and the generation is bumped, so running
  // effects' continuations and waiting peer messages are dropped.
  const bool inMatch = m_phase != Phase::Idle;
  ++m_generation;
  m_queue.clear();
  m_busy = false;
  m_phase = Phase::Idle;
  m_view.leaveTable();
  return inMatch;
}

}  // namespace game
