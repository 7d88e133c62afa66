#include "game/rules.h"

namespace game {

int FirstBidderAgainstComputer(int deal) { return deal % 2 == 1 ? 2 : 1; }

bool HostBidsFirst(int deal) { return deal % 2 == 1; }

bool BidAllowed(int deal, int bid) {
  return bid >= 0 && bid <= CardsForDeal(deal);
}

AnswerCode CheckAnswer(const Hand& hand, CardCode lead, int leadMode,
                       CardCode answer) {
  // 1. The six may always be played, in either mode.
  if (answer.isSix()) return AnswerLegal;

  // 2. A six led as the greatest trump demands the highest diamond, else the
  // highest rank held in any suit.
  if (lead.isSix() && leadMode == SixAsGreatestTrump) {
    for (int value = 6; value >= 1; --value) {
      for (int i = 1; i <= kMaxHand; ++i) {
        const CardCode c = hand.card[i];
        if (c.isTrump() && RankValue(c) == value)
          return answer == c ? AnswerLegal : AnswerMustPlayDemanded;
      }
    }
    for (int value = 6; value >= 1; --value) {
      bool held = false;
      for (int i = 1; i <= kMaxHand; ++i)
        if (!hand.card[i].isEmpty() && !hand.card[i].isSix() &&
            RankValue(hand.card[i]) == value)
          held = true;
      if (held)
        return RankValue(answer) == value ? AnswerLegal : AnswerMustPlayDemanded;
    }
    return AnswerLegal;
  }

  // 3. Follow suit, else trump, else anything. A six led as the six of clubs
  // counts as a club.
  if (answer.suit != lead.suit) {
    const bool canTrump = answer.suit != ch::Trump && hand.holdsSuit(ch::Trump);
    if (canTrump) return AnswerMustTrump;
    if (hand.holdsSuit(lead.suit)) return AnswerMustFollow;
  }
  return AnswerLegal;
}

AnswerCode CheckAnswer(const Hand& hand, int slot, CardCode lead, int leadMode) {
  if (slot < 1 || slot > kMaxHand) return AnswerMustFollow;
  return CheckAnswer(hand, lead, leadMode, hand.card[slot]);
}

bool LeaderTakesTrick(CardCode lead, CardCode answer, int sixMode) {
  if (lead.isSix()) {
    // The plain six is a club: any club or trump beats it.
    if (sixMode == SixAsGreatestTrump) return true;
    return !(answer.suit == ch::Clubs || answer.suit == ch::Diamonds);
  }
  if (answer.isSix()) return sixMode != SixAsGreatestTrump;
  if (lead.suit == answer.suit) return RankValue(lead) > RankValue(answer);
  if (lead.suit == ch::Trump) return true;
  if (answer.suit == ch::Trump) return false;
  return true;
}

int TrickWinner(int leader, CardCode lead, CardCode answer, int sixMode) {
  return LeaderTakesTrick(lead, answer, sixMode) ? leader : 3 - leader;
}

}  // namespace game
