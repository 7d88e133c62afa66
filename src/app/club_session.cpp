/*
 * Runs the local club from the main window: at start-up it clears interrupted saves and checks
 * both club files, and afterwards the menu's club rows, the player dialog and the end or
 * abandonment of a match all go through ClubSession. A choice in the dialog fills m_entry, which
 * stays the pending club record until recordMatch writes the history line and then the club entry,
 * or matchAbandoned removes the member. Both of those then clear the entry and redraw the table.
 * recordMatch also keeps m_replay so that playAgain can restart the same player. Change name
 * reuses the dialog with m_changingName set, so onChosen renames the player instead of starting a
 * match.
 */
#include "app/club_session.h"

#include <QDir>
#include <QMessageBox>

#include "app/data_folder.h"
#include "app/duo_session.h"
#include "app/match_controller.h"
#include "app/settings_store.h"
#include "presentation/club_menu.h"
#include "presentation/duo_fields.h"
#include "presentation/history_window.h"
#include "presentation/top_ten_window.h"
#include "presentation/layout.h"
#include "presentation/table_widget.h"
#include "game/cp1251.h"
#include "records/formats.h"
#include "records/history.h"
#include "records/messages.h"
#include "records/settings.h"
#include "words/word_table.h"

namespace app {

namespace {

// Builds the path from the UTF-8 bytes of the folder name; every club and history path here starts
// from it.
std::filesystem::path Path(const QString& folder) { return std::filesystem::path(folder.toStdString()); }

// Joins the localized text of a word-table row with the file's path, for the can't-find and
// incorrect-file messages.
QString FileMessage(int row, const std::filesystem::path& path) {
  return QString::fromStdString(records::ComposeFileMessage(words::Text(row).toStdString(), path.string()));
}

// The read-only warning: the attributes heading, the path, and the incorrect-attributes and
// warning texts in the current language.
QString AttributesMessage(const std::filesystem::path& path) {
  return QString::fromStdString(records::ComposeAttributesMessage(
      words::Text(words::ClubAttributesFile).toStdString(), path.string(),
      words::Text(words::ClubAttributesIncorrect).toStdString(), words::Text(words::ClubAttributesWarning).toStdString()));
}

}  // namespace

// The local file (net false) is checked before the network file. Missing or Damaged returns at
// once with ok still false, so a missing local file stops the check before the network file is
// looked at. Example: local ReadOnly and network Ok end with ok true, writable true, and the
// attributes warning still in message.
ClubStart PrepareClubFiles(const QString& folder, bool followLanguageMark) {
  ClubStart start;
  const std::filesystem::path dir = Path(folder);
  // Runs before the install and the check, so both see the folder after the cleanup.
  RemoveInterruptedSaves(folder);
  records::InstallInitialClubFiles(dir);
  for (const bool net : {false, true}) {
    const std::filesystem::path path = records::ClubFilePath(dir, net);
    const records::ClubCheck check = records::CheckClubFile(path);
    // Only the local file's language mark is read; a mark on the network file is ignored.
    if (!net && check.russianMark) {
      start.russian = true;
      // The messages below already speak the language the file asks for.
      if (followLanguageMark) words::SetLanguage(words::Russian);
    }
    switch (check.status) {
      case records::ClubStatus::Ok: break;
      case records::ClubStatus::Missing:
        start.message = FileMessage(words::ClubCantFindFile, path);
        return start;
      case records::ClubStatus::Damaged:
        start.message = FileMessage(words::ClubIncorrectFile, path);
        return start;
      case records::ClubStatus::ReadOnly:
        // The state after start-up follows the last file checked.
        start.writable = false;
        start.message = AttributesMessage(path);
        break;
    }
    if (check.status == records::ClubStatus::Ok) start.writable = true;
  }
  start.ok = true;
  return start;
}

// The dialog is parented to the window and the duo fields to the dialog, so Qt deletes them with
// their parents. The club rows are drawn once here and again on every clubChanged from the
// settings store.
ClubSession::ClubSession(SettingsStore& settings, MatchController& controller, DuoSession& duo,
                         presentation::ClubMenu& menu, const presentation::PackLocator& packs, QWidget& window)
    : m_settings(settings),
      m_controller(controller),
      m_duo(duo),
      m_menu(menu),
      m_packs(packs),
      m_window(window),
      m_folder(Path(settings.dataFolder())) {
  m_dialog = new presentation::PlayerDialog(&m_window);
  m_dialog->setNetworkFields(new presentation::DuoFields(m_dialog));
  connect(m_dialog, &presentation::PlayerDialog::chosen, this, &ClubSession::onChosen);
  connect(&m_menu, &presentation::ClubMenu::memberChosen, this, &ClubSession::chooseMember);
  connect(&m_menu, &presentation::ClubMenu::modeClicked, this, &ClubSession::switchMode);
  connect(&m_menu, &presentation::ClubMenu::topTenClicked, this, &ClubSession::showTopTen);
  connect(&m_menu, &presentation::ClubMenu::historyClicked, this, &ClubSession::showHistory);
  connect(&m_settings, &SettingsStore::clubChanged, this, &ClubSession::showClubTable);
  showClubTable();
}

// Any stored mode other than 2 is shown as mode 1, so an unexpected value still gives a valid
// table.
int ClubSession::tableMode() const { return m_settings.values().ClubTableMode == 2 ? 2 : 1; }

std::filesystem::path ClubSession::clubPath() const { return records::ClubFilePath(m_folder, m_settings.values().NetworkClub); }

std::vector<std::string> ClubSession::readLines() const {
  const std::optional<records::ClubLines> lines = records::ReadClub(clubPath());
  if (!lines) return {};
  // An unreadable club gives an empty list. Otherwise only the member rows and the top-ten rows go
  // to the menu.
  return std::vector<std::string>(lines->begin(), lines->begin() + records::kMemberCount + records::kTopTenCount);
}

void ClubSession::showClubTable() { m_menu.showClub(readLines(), tableMode()); }

// Toggles between 1 and 2; an unknown stored mode counts as 1 and so becomes 2.
void ClubSession::switchMode() { m_settings.set(&records::ProgramSettings::ClubTableMode, tableMode() == 1 ? 2 : 1); }

void ClubSession::chooseMember(int index) {
  // Ignored while the dialog is open, so a second click cannot replace the member being chosen.
  if (m_dialog->isVisible()) return;
  const std::optional<std::string> line = records::ReadMember(clubPath(), index);
  // A row that cannot be read, is shorter than 33 characters, or has '#' at position 32 opens no
  // dialog and plays no sound.
  if (!line || line->size() < 33 || (*line)[32] == '#') return;
  m_controller.playCue("WOpenFo", false, {});
  openDialog(index, *line);
}

void ClubSession::newPlayer() {
  if (m_dialog->isVisible()) return;
  m_controller.playCue("WOpenFo", false, {});
  // Index 6 is the newcomer slot; openDialog and onChosen treat 6 as not a club member.
  openDialog(6, {});
}

void ClubSession::openDialog(int index, const std::string& line) {
  m_changingName = false;
  // With the network club the dialog starts a network game.
  const bool network = m_settings.values().NetworkClub;
  m_dialog->setNetworkGame(network);
  if (network)
    m_dialog->networkFields()->setStored(m_duo.storedAddress(), m_duo.storedPort());
  if (index == 6) {
    // The name typed last time for a newcomer is offered again, unless it is empty or longer than
    // the dialog's name field; then the default name is used.
    const QString name = m_typedName.isEmpty() || m_typedName.size() > presentation::PlayerDialog::kNameLength
                             ? words::Text(words::DefaultPlayerName)
                             : m_typedName;
    m_dialog->openForNewPlayer(name);
  } else {
    m_dialog->openForMember(index, line);
  }
}

void ClubSession::changeName() {
  // Refused while the dialog is open or when no match is running. The dialog opens without network
  // fields, prefilled with the current player's name.
  if (m_dialog->isVisible() || !m_controller.matchInProgress()) return;
  m_changingName = true;
  m_dialog->setNetworkGame(false);
  m_dialog->openForNewPlayer(m_controller.playerName());
}

void ClubSession::onChosen(const presentation::PlayerChoice& choice) {
  // Remembered for the next newcomer dialog, including when the newcomer was only renamed.
  if (choice.memberIndex == 6) m_typedName = choice.name;
  if (m_changingName) {
    m_changingName = false;
    // Only a member of rows 1..5 is renamed in a file, and always in the local club file. When the
    // store reports a new row, the entry follows it and rereads that row as its start line.
    if (m_entry.memberIndex >= 1 && m_entry.memberIndex <= 5) {
      const records::ClubUpdate update =
          records::ChangeMemberName(records::ClubFilePath(m_folder, false), m_entry.memberIndex, m_entry.startLine,
                                    choice.nameField, choice.encodedPassword, m_writable);
      if (update.message != records::Message::None) showMessage(messageText(update.message), true);
      if (update.store.memberRow > 0) {
        m_entry.memberIndex = update.store.memberRow;
        if (auto line = records::ReadMember(records::ClubFilePath(m_folder, false), update.store.memberRow))
          m_entry.startLine = *line;
      }
    }
    // A newcomer is renamed only in the entry and on the table. The entry's scores from before the
    // match stay as they were.
    m_entry.nameField = choice.nameField;
    m_entry.encodedPassword = choice.encodedPassword;
    m_controller.setPlayerName(choice.name);
    showMessage(words::Text(words::ClubNameChanged) + choice.name, false);
    return;
  }
  // A fresh choice replaces the whole entry, dropping anything left from an earlier match.
  m_entry = records::MatchEntry{};
  m_entry.memberIndex = choice.memberIndex;
  m_entry.startLine = choice.memberLine;
  m_entry.nameField = choice.nameField;
  m_entry.encodedPassword = choice.encodedPassword;
  m_entry.matchesBefore = choice.matches;
  m_entry.ratingBefore = choice.rating;
  m_entry.generalBefore = choice.generalScore;
  const game::PlayerRecord record{choice.matches, choice.generalScore, choice.rating};
  // Role 2 in the duo fields means guest; any other value means host. If the duo session cannot
  // begin, the entry is cleared so that hasEntry is false and no club record follows.
  if (m_dialog->networkGame()) {
    const presentation::DuoFields& f = *m_dialog->networkFields();
    if (!m_duo.begin(f.role() == 2 ? duo::Role::Guest : duo::Role::Host, choice.name, f.address(), f.port(),
                              record)) {
      m_entry = records::MatchEntry{};
      showMessage(m_duo.lastError(), true);
    }
    return;
  }
  m_controller.startMatch(choice.name, record);
}

int ClubSession::recordMatch(const game::MatchState& state) {
  // Index 2 of the score array is taken as this match's result for the club and the history.
  const int score = state.score[2];
  // 1. The history line.
  records::HistoryEntry his;
  const MatchController& controller = m_controller;
  const bool duoMatch = controller.driver().mode() == game::GameMode::DuoHost ||
                        controller.driver().mode() == game::GameMode::DuoGuest;
  auto withoutTrailingBlanks = [](QString name) {
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name;
  };
  // A duo match is written under both names, the local player's first.
  his.player = (duoMatch ? withoutTrailingBlanks(controller.playerName()) + QLatin1Char('/') +
                              withoutTrailingBlanks(controller.peerName())
                        : controller.playerName())
                  .toStdString();
  his.matches = 1;
  his.result = score;
  his.rating = records::StoredRating(state.matchNumber, state.rating, score);
  // gameKind is 3 for a duo match and 0 for a computer match.
  his.gameKind = duoMatch ? 3 : 0;
  const records::HistorySaveResult saved = records::SaveHistory(m_folder, {his}, records::LocalNow());
  // A failed history save only shows a message; the club entry is still written.
  if (saved.status != records::HistorySave::Ok) showMessage(words::Text(words::HistoryCantSave), true);
  // The result sound once more, unless the end-of-cycle window plays its own.
  if (!state.closesCycle() && score != 0) m_controller.playCue(score > 0 ? "WKoGood" : "WKoBads", false, {});
  // 2. The club entry; the cycle's score goes to the top ten every 30 matches.
  m_entry.score = score;
  // The values from before the match are refilled from the match state; e.g. matchNumber 12 gives
  // matchesBefore 11.
  m_entry.matchesBefore = state.matchNumber - 1;
  m_entry.ratingBefore = state.rating;
  m_entry.generalBefore = state.initialScore;
  const records::ClubUpdate update = records::RecordMatch(clubPath(), m_entry, m_writable);
  if (update.message != records::Message::None) showMessage(messageText(update.message), true);
  // An older replay is dropped first. A new one is kept only for a computer match whose club write
  // reported no message.
  m_replay.reset();
  if (!duoMatch && update.message == records::Message::None) {
    presentation::PlayerChoice again;
    again.nameField = m_entry.nameField;
    again.name = controller.playerName();
    again.encodedPassword = m_entry.encodedPassword;
    const int row = update.store.memberRow;
    // Rows outside 1..5 are not read. The choice then keeps the entry's name and password with its
    // default member fields.
    const std::optional<std::string> line =
        row >= 1 && row <= 5 ? records::ReadMember(clubPath(), row) : std::nullopt;
    const auto member = line ? records::ParseMemberLine(*line) : std::nullopt;
    // The row's data is taken only when its stored password equals the entry's, so a different
    // player now holding that row is not replayed.
    if (member && member->encodedPassword == m_entry.encodedPassword) {
      again.memberIndex = row;
      again.memberLine = *line;
      again.nameField = member->nameField;
      again.matches = member->matches;
      again.generalScore = member->generalScore;
      again.rating = member->rating;
    }
    // A member whose line could not be found again is not replayed as a
    // newcomer: that would start him from nothing.
    const bool wasMember = m_entry.memberIndex >= 1 && m_entry.memberIndex <= 5;
    // The replay is dropped only when the choice still carries index 6 and the player had been a
    // member before the match.
    if (again.memberIndex != 6 || !wasMember) m_replay = again;
  }
  m_entry = records::MatchEntry{};
  showClubTable();
  // 0 unless the club write closed a cycle; otherwise the cycle's place in the top ten.
  return update.store.cycleClosed ? update.store.cyclePlace : 0;
}

void ClubSession::matchAbandoned() {
  m_replay.reset();
  // Only a member of rows 1..5 is removed, and the line read when the match was chosen is passed
  // along with the row.
  if (m_entry.memberIndex >= 1 && m_entry.memberIndex <= 5) {
    const records::ClubUpdate update = records::RemoveMember(
        clubPath(), m_entry.memberIndex, m_writable, std::optional<std::string_view>(m_entry.startLine));
    if (update.message != records::Message::None) showMessage(messageText(update.message), true);
  }
  m_entry = records::MatchEntry{};
  showClubTable();
}

bool ClubSession::playAgain() {
  // Refused with no stored replay, with the network club selected, during a match, or while the
  // dialog is open; the replay is kept in those cases.
  if (!m_replay || m_settings.values().NetworkClub || m_controller.matchInProgress() || m_dialog->isVisible())
    return false;
  const presentation::PlayerChoice choice = *m_replay;
  // Consumed before starting, so a second call cannot start the same match twice.
  m_replay.reset();
  m_changingName = false;
  // onChosen checks the dialog's network flag, so clearing it sends the replay down the
  // computer-match path.
  m_dialog->setNetworkGame(false);
  onChosen(choice);
  return true;
}

QString ClubSession::messageText(records::Message message) const {
  // Four messages get localized text, and the two file messages name the current club file. Every
  // other message falls back to its English text.
  switch (message) {
    case records::Message::DiskWriteError: return words::Text(words::ClubDiskWriteError);
    case records::Message::CantSaveHistory: return words::Text(words::HistoryCantSave);
    case records::Message::IncorrectFile: return FileMessage(words::ClubIncorrectFile, clubPath());
    case records::Message::CantFindFile: return FileMessage(words::ClubCantFindFile, clubPath());
    default: return QString::fromStdString(std::string(records::EnglishText(message)));
  }
}

void ClubSession::showMessage(const QString& text, bool error) {
  m_lastMessage = text;
  // open() does not block the caller, and WA_DeleteOnClose frees the box once it closes.
  auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information,
                              words::Text(words::ProgramTitle), text, QMessageBox::Ok, &m_window);
  box->setObjectName(QStringLiteral("clubMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void ClubSession::showTopTen() {
  // An earlier top-ten window is closed first. m_topTen is a QPointer, so it reads null once that
  // window has been deleted.
  if (m_topTen) m_topTen->close();
  m_topTen = new presentation::TopTenWindow(&m_window, readLines(), m_settings.values().NetworkClub,
                                            m_settings.values().GifAnimationOn);
  m_topTen->setWindowModality(Qt::WindowModal);
  m_topTen->open();
}

void ClubSession::showHistory() {
  m_controller.playCue("WOpenFo", false, {});
  if (m_history) m_history->close();
  // The last chosen entry is passed in, read back from the new window and tracked through
  // chosenChanged, so reopening the history shows the same choice.
  m_history = new presentation::HistoryWindow(&m_window, m_folder, m_historyChosen,
                                          presentation::AuxLookFrom(m_settings.values(), m_packs));
  m_historyChosen = m_history->chosen();
  connect(m_history, &presentation::HistoryWindow::chosenChanged, this, [this](int n) { m_historyChosen = n; });
  m_history->setWindowModality(Qt::WindowModal);
  m_history->open();
}

}  // namespace app
