// The rules of bidding and trick play as pure functions: who bids first, which
// bids and answers are allowed, who wins a trick.
#pragma once

#include "game/hand.h"

namespace game {

// How the six of clubs was declared when played.
enum SixMode : int { SixAsSix = 0, SixAsGreatestTrump = 1 };

// Deal 9 is bid blind.
inline constexpr int kDarkDeal = 9;

// The first bidder, who also leads the first trick. In a game against the
// computer the user (player 2) bids first in odd deals; in a duo game the host
// bids first in odd deals.
int FirstBidderAgainstComputer(int deal);
bool HostBidsFirst(int deal);

// 0..CardsForDeal(deal); any sum of the two bids is allowed.
bool BidAllowed(int deal, int bid);

// Answer legality codes.
enum AnswerCode : int {
  AnswerLegal = 0,
  AnswerMustPlayDemanded = 1,  // a led greatest-trump six demands another card
  AnswerMustFollow = 2,
  AnswerMustTrump = 3,
};

// Whether `answer`, held in `hand`, may answer `lead` (led with `leadMode` when
// it is the six). A card not in the hand is not judged here.
AnswerCode CheckAnswer(const Hand& hand, CardCode lead, int leadMode,
                       CardCode answer);
// The same for the card in a slot of the hand.
AnswerCode CheckAnswer(const Hand& hand, int slot, CardCode lead, int leadMode);

// Whether the leader takes the trick (else the answerer does). The six's
// declaration applies to whichever of the two cards is the six.
bool LeaderTakesTrick(CardCode lead, CardCode answer, int sixMode);

// The player (1 or 2) who wins; `leader` is the player who led.
int TrickWinner(int leader, CardCode lead, CardCode answer, int sixMode);

}  // namespace game
