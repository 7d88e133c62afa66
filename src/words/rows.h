// Names for the rows of the word table. A row is addressed by its number; the
// numbers are fixed once given out because the data file and every caller
// refer to them. The table is shared by the whole family of games, so the
// numbering is sparse: this list names only the rows this program shows.
//
// The list is kept as one X-macro so that the tests can walk every named row.
#pragma once

#define RIVLET_WORD_ROWS(X)              \
  /* main menu and program */            \
  X(NewPlayer, 0)                        \
  X(EliteClub, 1)                        \
  X(OptionsButton, 2)                    \
  X(TopTenButton, 3)                     \
  X(ExitButton, 4)                       \
  X(HistoryButton, 5)                    \
  X(ModeButton, 6)                       \
  X(ClubHeaderScores, 7)                 \
  X(ClubHeaderRatings, 8)                \
  X(LanguageCode, 9)                     \
  X(ProgramTitle, 10)                    \
  X(ProgramTitleUpper, 11)               \
  X(DefaultPlayerName, 12)               \
  /* game table */                       \
  X(ComputerName, 100)                   \
  X(SpeechITake, 101)                    \
  X(SpeechThinking, 102)                 \
  X(SpeechSearching, 103)                \
  X(SpeechGreatestTrump, 104)            \
  X(SpeechSixOfClubs, 105)               \
  X(PanelOrder, 106)                     \
  X(PanelTricks, 107)                    \
  X(PanelScore, 108)                     \
  X(ButtonOk, 109)                       \
  X(ButtonNextRound, 110)                \
  X(ExitToMenu, 111)                     \
  X(MenuGeneralScore, 112)               \
  X(MenuSpeed, 113)                      \
  X(TotalOfRound, 114)                   \
  X(BadgeGame, 115)                      \
  X(Seconds, 116)                        \
  X(AskLeaveToMenu, 117)                 \
  X(AllDataLost, 118)                    \
  X(AskLeaveGame, 119)                   \
  X(Yes, 120)                            \
  X(No, 121)                             \
  X(BadgeRound, 122)                     \
  X(NamePrompt, 123)                     \
  X(MenuKeyboardHelp, 124)               \
  X(KeyboardHelp, 125)                   \
  X(WindowSizeSmall, 126)                \
  X(WindowSizeFull, 127)                 \
  X(WindowSizeMedium1, 128)              \
  X(WindowSizeMedium2, 129)              \
  X(WindowSizeLarge, 130)                \
  X(MenuWindowSize, 131)                 \
  /* bid dialog */                       \
  X(BidCaption, 140)                     \
  X(BidLabel, 141)                       \
  /* six-of-clubs dialog */              \
  X(SixCaption, 145)                     \
  X(SixLabel, 146)                       \
  X(SixAsTrumpButton, 147)               \
  X(SixAsSixButton, 148)                 \
  /* score sheet */                      \
  X(SheetPlayer, 150)                    \
  X(SheetCards, 151)                     \
  X(SheetOrder, 152)                     \
  X(SheetTaken, 153)                     \
  X(SheetResult, 154)                    \
  X(SheetScore, 155)                     \
  X(SheetInformation, 156)               \
  X(SheetGeneralNumber, 157)             \
  X(SheetNumberInCycle, 158)             \
  X(SheetInitialScore, 159)              \
  X(SheetCurrentScore, 160)              \
  X(SheetGeneralScore, 161)              \
  X(SheetInitialRating, 162)             \
  X(SheetCurrentRating, 163)             \
  /* end of a cycle */                   \
  X(EndCaption, 170)                     \
  X(EndCongratulations, 171)             \
  X(EndBestResult, 172)                  \
  X(EndResult, 173)                      \
  X(EndVicePresident, 174)               \
  X(EndMaster, 175)                      \
  X(EndBachelor, 176)                    \
  X(EndGoodResult, 177)                  \
  X(EndInTopTen, 178)                    \
  X(EndRegrets, 179)                     \
  X(EndWishBest, 180)                    \
  X(EndPlace, 181)                       \
  X(EndNotInTopTen, 182)                 \
  /* speed window */                     \
  X(SpeedCaption, 185)                   \
  X(SpeedText, 186)                     \
  /* club and history */                \
  X(ClubWelcome, 400)                    \
  X(ClubEnterName, 401)                  \
  X(ClubPassword, 402)                   \
  X(ClubPasswordAgain, 403)              \
  X(ClubIncorrectName, 404)              \
  X(ClubPasswordsDiffer, 405)            \
  X(ClubIncorrectPassword, 406)          \
  X(ClubCancel, 407)                     \
  X(ClubCantFindFile, 408)               \
  X(ClubIncorrectFile, 409)              \
  X(ClubAttributesFile, 410)             \
  X(ClubAttributesIncorrect, 411)        \
  X(ClubAttributesWarning, 412)          \
  X(ClubDiskWriteError, 413)             \
  X(HistoryCantSave, 414)                \
  X(ClubNameChanged, 415)                \
  X(MenuChangeName, 416)                 \
  X(TopTenCaption, 417)                  \
  X(TopTenScore, 418)                    \
  X(HistoryCaption, 419)                 \
  X(HistoryTime, 420)                    \
  X(HistoryDate, 421)                    \
  X(HistoryPlayer, 422)                  \
  X(HistoryGames, 423)                   \
  X(HistoryResult, 424)                  \
  X(HistoryRating, 425)                  \
  X(HistoryType, 426)                    \
  X(HistoryNoFiles, 427)                 \
  X(GifCreating, 428)                    \
  X(GifSaved, 429)

namespace words {

enum Row : int {
#define RIVLET_WORD_ROW_ENUM(name, number) name = number,
  RIVLET_WORD_ROWS(RIVLET_WORD_ROW_ENUM)
#undef RIVLET_WORD_ROW_ENUM
};

inline constexpr Row NamedRows[] = {
#define RIVLET_WORD_ROW_LIST(name, number) name,
    RIVLET_WORD_ROWS(RIVLET_WORD_ROW_LIST)
#undef RIVLET_WORD_ROW_LIST
};

}  // namespace words
