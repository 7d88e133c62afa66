// The classic level's bid: a fixed, deterministic function of its own hand, the
// number of cards dealt, whether the user has bid already and that bid. It
// reads no random numbers, no memory and never the user's cards.
//
// Holding values are kept in exact tenths (integers): summing the table's
// one-decimal values in floating point would round some ties the wrong way.
// The six of clubs never counts as a club here.
#pragma once

#include <cstdint>

#include "game/hand.h"

namespace computer {

// Class 1..64 of the set of ranks the hand holds in a suit (64: none).
int HoldingClass(const game::Hand& hand, std::uint8_t suit);
// The class of a set of ranks given as bits (bit 0 nine .. bit 5 ace).
int HoldingClassOfRanks(unsigned rankBits);
// The ranks (bits as above) of a class 1..64.
unsigned RanksOfClass(int holdingClass);

enum class SuitRole { Trump, Other };

// Expected tricks of a holding, in tenths, for n cards dealt.
int HoldingValue(SuitRole role, int holdingClass, int n);

// Rounding of a value in tenths: ties to the even integer, and ties up.
int RoundEvenTenths(int tenths);
int RoundHighTenths(int tenths);

// The bid 0..n. `opponentBid` is read only when `bidsSecond`.
int ChooseClassicBid(const game::Hand& hand, int n, bool bidsSecond, int opponentBid);

// The classic level's bid in the dark deal, where the hand may not be looked
// at.
inline constexpr int kDarkDealBid = 3;

// The bid in a game against the computer, by deal number: the computer bids
// second in odd deals and bids kDarkDealBid without looking in the dark deal.
int ChooseClassicBidForDeal(const game::Hand& hand, int deal, int opponentBid);

}  // namespace computer
