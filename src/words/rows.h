// Names for the rows of the word table. A row is addressed by its number; the
// numbers are fixed once given out because the data file and every caller
// refer to them. The table is shared by the whole family of games, so the
// numbering is sparse: this list names only the rows this program shows.
//
// The list is kept as one X-macro so that the tests can walk every named row.
#pragma once

// Each entry is X(name, number), where X is a two-argument macro supplied by whoever expands the
// list. The list calls it once per entry, in the order written, so each user decides what an entry
// becomes. The order follows the sections, not the numbers: the options rows run 660–663, then
// 680–684, then 665–679, and TrickLed (850) comes after FirstStartHint (867). Every number here
// lies between 0 and 867, inside the word table's 0..1064, and the gaps between sections are rows
// this list leaves unnamed.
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
  X(SpeedText, 186)                      \
  /* duo: network game */                \
  X(NetworkGame, 300)                    \
  X(DuoWelcome, 301)                     \
  X(DuoRoleGroup, 302)                   \
  X(DuoRoleHost, 303)                    \
  X(DuoRoleGuest, 304)                   \
  X(DuoEnterAddress, 305)                \
  X(DuoEnterPort, 306)                   \
  X(DuoOwnAddresses, 307)                \
  X(DuoBadAddress, 308)                  \
  X(DuoBadPort, 309)                     \
  X(WaitCaption, 310)                    \
  X(WaitForPlayers, 311)                 \
  X(WaitForGame, 312)                    \
  X(WaitSecondJoined, 313)               \
  X(WaitThirdJoined, 314)                \
  X(WaitFourthJoined, 315)               \
  X(WaitNoGames, 316)                    \
  X(WaitForServer, 317)                  \
  X(ButtonCancel, 318)                   \
  X(DuoClient, 319)                      \
  X(DuoServer, 320)                      \
  X(DuoInterrupted, 321)                 \
  X(DuoPressOk, 322)                     \
  X(DuoBrokenPeer, 323)                  \
  X(DuoLoopHint, 324)                    \
  X(DuoNamePrompt, 325)                  \
  X(DuoCannotListen, 326)                \
  X(ChatSend, 327)                       \
  X(DuoPeerSilent, 328)                  \
  /* club and history */                 \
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
  X(GifSaved, 429)                       \
  /* options window and settings */       \
  X(OptTabGeneral, 600) \
  X(OptTabCards, 601) \
  X(OptTabDecks, 602) \
  X(OptTabGame, 603) \
  X(OptTabFonts, 604) \
  X(OptTabBG, 605) \
  X(OptTabSaveGames, 606) \
  X(OptTabDll, 607) \
  X(OptTabDesign, 608) \
  X(OptLanguage, 610) \
  X(OptMultimedia, 611) \
  X(OptSound, 612) \
  X(OptMusic, 613) \
  X(OptGifAnimation, 614) \
  X(OptFlyCards, 615) \
  X(OptOwnCursor, 616) \
  X(OptNewButtons, 617) \
  X(OptMultiplayer, 618) \
  X(OptPassport, 619) \
  X(OptCardDesign, 620) \
  X(OptBackFamily, 621) \
  X(OptBackChange, 622) \
  X(OptBackDaily, 623) \
  X(OptBackFixed, 624) \
  X(OptBackRandom, 625) \
  X(OptMinor, 626) \
  X(OptDoubleInDark, 627) \
  X(OptShowCardsAtEnd, 628) \
  X(OptFontLarge, 630) \
  X(OptFontSmall, 631) \
  X(OptFontSpecial1, 632) \
  X(OptFontSpecial2, 633) \
  X(OptByDefault, 634) \
  X(OptFontSize, 635) \
  X(OptPattern, 636) \
  X(OptColour, 637) \
  X(BgSun, 640) \
  X(BgFelt, 641) \
  X(BgGradient, 642) \
  X(BgCloth, 643) \
  X(BgCarpet, 644) \
  X(BgTree, 645) \
  X(BgCasino, 646) \
  X(BgPattern, 647) \
  X(BgSilk, 648) \
  X(BgOrnament, 649) \
  X(ColGreen, 650) \
  X(ColRed, 651) \
  X(ColOrange, 652) \
  X(ColYellow, 653) \
  X(ColLightBlue, 654) \
  X(ColDarkBlue, 655) \
  X(ColViolet, 656) \
  X(OptSaveGif, 660) \
  X(OptGifMainWindow, 661) \
  X(OptGifScreen, 662) \
  X(OptGifDelay, 663) \
  X(OptGifUsage, 680) \
  X(OptGifCounting, 681) \
  X(OptGifDelete, 682) \
  X(OptGifDeleteAsk, 683) \
  X(OptGifNotDeleted, 684) \
  X(OptRadioList, 665) \
  X(OptRadioServer, 666) \
  X(OptRadioDisk, 667) \
  X(OptPacks, 668) \
  X(CantDownloadFile, 669) \
  X(OptMenuDesign, 670) \
  X(OptTableDesign, 671) \
  X(OptAuxDesign, 672) \
  X(OptSalute, 673) \
  X(OptSaluteButtons, 674) \
  X(CantFindFile, 676) \
  X(CantSaveOptions, 677) \
  X(DesignClassic, 678) \
  X(OptAuxDark, 679) \
  X(StartCredit1, 690) \
  X(StartCredit2, 691) \
  X(FaceDesign2, 702) \
  X(FaceDesign3, 703) \
  X(FaceDesign5, 705) \
  X(FaceDesign13, 713) \
  X(FaceDesign14, 714) \
  X(FaceDesign24, 724) \
  X(FaceDesign28, 728) \
  X(FaceDesign29, 729) \
  X(FaceDesign30, 730) \
  X(FaceDesign31, 731) \
  X(FaceDesign34, 734) \
  X(FaceDesign36, 736) \
  X(FaceDesign40, 740) \
  X(FaceDesign46, 746) \
  X(BackFamily1, 751) \
  X(BackFamily2, 752) \
  X(BackFamily3, 753) \
  X(BackFamily4, 754) \
  X(BackFamily5, 755) \
  X(BackFamily6, 756) \
  X(BackFamily7, 757) \
  X(BackFamily9, 759) \
  X(BackFamily11, 761) \
  X(BackFamily12, 762) \
  X(OptComputer, 800) \
  X(OptComputerClassic, 801) \
  X(OptComputerStrong, 802) \
  X(OptAutoCollect, 840) \
  X(LastTrick, 841) \
  X(LastTrickTakenBy, 842) \
  X(MenuHint, 843) \
  X(HintNotInNetworkGame, 844) \
  X(MenuRules, 845) \
  X(RulesPointer, 846) \
  X(KeyboardHelpMore, 847) \
  /* player dialog, end of a match, first start */ \
  X(NameLimitNote, 860) \
  X(MatchWonBy, 861) \
  X(MatchLostBy, 862) \
  X(MatchDrawn, 863) \
  X(MatchNewRating, 864) \
  X(PlayAgain, 865) \
  X(ExitWhenOverHint, 866) \
  X(FirstStartHint, 867) \
  X(TrickLed, 850) \
  X(RefusedFollowSuit, 851) \
  X(RefusedTrump, 852) \
  X(RefusedTopTrump, 853) \
  X(RefusedTopCard, 854) \
  X(BlindBid, 855) \
  X(BlindBidNote, 856)

namespace words {

// The name of a card design (700 + design) and of a back family (750 +
// family); rows exist for the designs and families the packs hold.
inline constexpr int kFaceDesignNameRow = 700;
// A row is found by adding a number to a base. Design 13 gives 700 + 13 = 713, the row named
// FaceDesign13, and family 7 gives 750 + 7 = 757, BackFamily7. The two bases are 50 apart, so a
// design number of 50 or more lands among the back-family rows, and a family number of 50 or more
// reaches 800, OptComputer. The named FaceDesign and BackFamily rows in the list follow the same
// sums, so code can reach them either by number or by name.
inline constexpr int kBackFamilyNameRow = 750;

// The row numbers as enumerators of an unscoped enum on int. The names sit directly in namespace
// words and convert to int without a cast, so a call such as Text(Yes) passes 120 to a function
// that takes an int row. Each enumerator gets its number explicitly, so the values follow the
// list's numbers and not its order. Inserting an entry anywhere leaves every other row's number
// unchanged, which the data file depends on.
enum Row : int {
// Turns each entry into an enumerator with its value, so X(Yes, 120) becomes "Yes = 120,"; the
// comma after the last enumerator is allowed in an enum. The helper is undefined right after the
// expansion, so it does not stay defined in every file that includes this header, and its name is
// free to be used again.
#define RIVLET_WORD_ROW_ENUM(name, number) name = number,
  // Expands the whole list here. A name given twice in the list is a compile error at this point,
  // while the enum itself accepts two names with the same number.
  RIVLET_WORD_ROWS(RIVLET_WORD_ROW_ENUM)
#undef RIVLET_WORD_ROW_ENUM
};

// Every named row, one element per list entry and in list order, so its size is the number of
// entries and a loop over it visits each name exactly once. The order is not ascending: after
// FirstStartHint (867) come TrickLed (850) through BlindBidNote (856). WordTable::rows(), by
// contrast, lists the rows present in the data in ascending order. Because the array is constexpr,
// its size and elements can be used at compile time, for example in a static_assert.
inline constexpr Row kNamedRows[] = {
#define RIVLET_WORD_ROW_LIST(name, number) name,
    RIVLET_WORD_ROWS(RIVLET_WORD_ROW_LIST)
#undef RIVLET_WORD_ROW_LIST
};

}  // namespace words
