#include "app/club_session.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include "app/duo_session.h"
#include "app/main_window.h"
#include "app/match_controller.h"
#include "presentation/club_menu.h"
#include "presentation/duo_fields.h"
#include "presentation/history_window.h"
#include "presentation/top_ten_window.h"
#include "presentation/layout.h"
#include "presentation/table_widget.h"
#include "records/atomic_file.h"
#include "game/cp1251.h"
#include "records/formats.h"
#include "records/gif_recorder.h"
#include "records/history.h"
#include "records/messages.h"
#include "records/settings.h"
#include "words/word_table.h"

namespace app {

namespace {

std::filesystem::path Path(const QString& folder) { return std::filesystem::path(folder.toStdString()); }

QString FileMessage(int row, const std::filesystem::path& path) {
  return QString::fromStdString(records::ComposeFileMessage(words::Text(row).toStdString(), path.string()));
}

QString AttributesMessage(const std::filesystem::path& path) {
  return QString::fromStdString(records::ComposeAttributesMessage(
      words::Text(words::ClubAttributesFile).toStdString(), path.string(),
      words::Text(words::ClubAttributesIncorrect).toStdString(), words::Text(words::ClubAttributesWarning).toStdString()));
}

}  // namespace

ClubStart PrepareClubFiles(const QString& folder, bool followLanguageMark) {
  ClubStart start;
  const std::filesystem::path dir = Path(folder);
  records::RemoveStaleTemporaryFiles(dir);
  records::InstallInitialClubFiles(dir);
  for (const bool net : {false, true}) {
    const std::filesystem::path path = records::ClubFilePath(dir, net);
    const records::ClubCheck check = records::CheckClubFile(path);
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

// Encodes the frames of one deal on its own thread; the GUI thread only
// grabs the table and hands the pictures over.
class GifWorker : public QObject {
  Q_OBJECT
 public:
  void start(int width, int height) { m_recorder = std::make_unique<records::GifRecorder>(width, height); }
  void add(const QImage& image, int delayMs) {
    if (!m_recorder) return;
    const QImage frame = image.convertToFormat(QImage::Format_RGB32);
    if (frame.width() != m_recorder->width() || frame.height() != m_recorder->height()) return;
    m_recorder->addFrame(frame.constBits(), int(frame.bytesPerLine()), records::PixelFormat::Bgra8888, delayMs);
  }
  void save(const QString& folder, const records::DateTime& when) {
    records::GifSaveResult result;
    if (m_recorder && m_recorder->frameCount() > 0) result = records::SaveGifAnimation(Path(folder), *m_recorder, when);
    m_recorder.reset();
    emit saved(QString::fromStdString(result.path.string()), result.ok);
  }

 signals:
  void saved(const QString& path, bool ok);

 private:
  std::unique_ptr<records::GifRecorder> m_recorder;
};

ClubSession::ClubSession(MainWindow& window, presentation::ClubMenu& menu, bool clubWritable)
    : QObject(&window), m_window(window), m_menu(menu), m_folder(Path(window.dataFolder())), m_writable(clubWritable) {
  m_dialog = new presentation::PlayerDialog(&m_window);
  m_dialog->setNetworkFields(new presentation::DuoFields(m_dialog));
  connect(m_dialog, &presentation::PlayerDialog::chosen, this, &ClubSession::onChosen);
  connect(&m_menu, &presentation::ClubMenu::memberChosen, this, &ClubSession::chooseMember);
  connect(&m_menu, &presentation::ClubMenu::modeClicked, this, &ClubSession::switchMode);
  connect(&m_menu, &presentation::ClubMenu::topTenClicked, this, &ClubSession::showTopTen);
  connect(&m_menu, &presentation::ClubMenu::historyClicked, this, &ClubSession::showHistory);

  m_gifTimer.setInterval(100);
  connect(&m_gifTimer, &QTimer::timeout, this, &ClubSession::addGifFrame);
  m_gifThread = new QThread(this);
  m_gifWorker = new GifWorker;
  m_gifWorker->moveToThread(m_gifThread);
  connect(m_gifThread, &QThread::finished, m_gifWorker, &QObject::deleteLater);
  connect(m_gifWorker, &GifWorker::saved, this, [this](const QString& path, bool ok) {
    if (--m_pendingSaves <= 0 && m_gifNotice) m_gifNotice->hide();
    if (!ok) return;
    m_savedGifs.push_back(Path(path));
    emit gifSaved(path);
  });
  m_gifThread->start();

  // The club's preferences as the settings file holds them.
  records::ProgramSettings settings;
  records::LoadSettings(m_folder / std::string(records::kSettingsFileName), settings);
  m_options.NetworkClub = settings.NetworkClub;
  m_options.ClubTableMode = settings.ClubTableMode == 2 ? 2 : 1;
  m_options.SaveGif = settings.SaveGif;
  m_options.GifSource = settings.GifSource;
  m_options.GifDelay = settings.GifDelay;
  showClubTable();
}

ClubSession::~ClubSession() {
  // A deal still recording is written with the frames it has (the window is
  // being torn down, so no last picture is taken); the worker finishes what
  // was queued before it stops.
  if (m_recording) {
    m_recording = false;
    const QString folder = QString::fromStdString(m_folder.string());
    const records::DateTime now = records::LocalNow();
    QMetaObject::invokeMethod(m_gifWorker, [worker = m_gifWorker, folder, now] { worker->save(folder, now); },
                              Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(m_gifWorker, [] {}, Qt::BlockingQueuedConnection);
  m_gifThread->quit();
  m_gifThread->wait();
}

void ClubSession::setOptions(const ClubOptions& options) {
  m_options = options;
  m_options.ClubTableMode = options.ClubTableMode == 2 ? 2 : 1;
  showClubTable();
}

std::filesystem::path ClubSession::clubPath() const { return records::ClubFilePath(m_folder, m_options.NetworkClub); }

std::vector<std::string> ClubSession::readLines() const {
  const std::optional<records::ClubLines> lines = records::ReadClub(clubPath());
  if (!lines) return {};
  return std::vector<std::string>(lines->begin(), lines->begin() + records::kMemberCount + records::kTopTenCount);
}

void ClubSession::showClubTable() { m_menu.showClub(readLines(), m_options.ClubTableMode); }

void ClubSession::switchMode() {
  m_options.ClubTableMode = m_options.ClubTableMode == 1 ? 2 : 1;
  showClubTable();
}

void ClubSession::chooseMember(int index) {
  if (m_dialog->isVisible()) return;
  const std::optional<std::string> line = records::ReadMember(clubPath(), index);
  if (!line || line->size() < 33 || (*line)[32] == '#') return;
  m_window.controller().playCue("WOpenFo", false, {});
  openDialog(index, *line);
}

void ClubSession::newPlayer() {
  if (m_dialog->isVisible()) return;
  m_window.controller().playCue("WOpenFo", false, {});
  openDialog(6, {});
}

void ClubSession::openDialog(int index, const std::string& line) {
  m_changingName = false;
  // With the network club the dialog starts a network game.
  m_dialog->setNetworkGame(m_options.NetworkClub);
  if (m_options.NetworkClub)
    m_dialog->networkFields()->setStored(m_window.duo().storedAddress(), m_window.duo().storedPort());
  if (index == 6) {
    const QString name = m_typedName.isEmpty() || m_typedName.size() > presentation::PlayerDialog::kNameLength
                             ? words::Text(words::DefaultPlayerName)
                             : m_typedName;
    m_dialog->openForNewPlayer(name);
  } else {
    m_dialog->openForMember(index, line);
  }
}

void ClubSession::changeName() {
  if (m_dialog->isVisible() || !m_window.controller().matchInProgress()) return;
  m_changingName = true;
  m_dialog->setNetworkGame(false);
  m_dialog->openForNewPlayer(m_window.controller().playerName());
}

void ClubSession::onChosen(const presentation::PlayerChoice& choice) {
  if (choice.memberIndex == 6) m_typedName = choice.name;
  if (m_changingName) {
    m_changingName = false;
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
    m_entry.nameField = choice.nameField;
    m_entry.encodedPassword = choice.encodedPassword;
    m_window.controller().setPlayerName(choice.name);
    showMessage(words::Text(words::ClubNameChanged) + choice.name, false);
    return;
  }
  m_entry = records::MatchEntry{};
  m_entry.memberIndex = choice.memberIndex;
  m_entry.startLine = choice.memberLine;
  m_entry.nameField = choice.nameField;
  m_entry.encodedPassword = choice.encodedPassword;
  m_entry.matchesBefore = choice.matches;
  m_entry.ratingBefore = choice.rating;
  m_entry.generalBefore = choice.generalScore;
  const game::PlayerRecord record{choice.matches, choice.generalScore, choice.rating};
  if (m_dialog->networkGame()) {
    const presentation::DuoFields& f = *m_dialog->networkFields();
    if (!m_window.duo().begin(f.role() == 2 ? duo::Role::Guest : duo::Role::Host, choice.name, f.address(), f.port(),
                              record)) {
      m_entry = records::MatchEntry{};
      showMessage(m_window.duo().lastError(), true);
    }
    return;
  }
  m_window.controller().startMatch(choice.name, record);
}

int ClubSession::recordMatch(const game::MatchState& state) {
  if (m_recording) saveGifAnimation();
  const int score = state.Score[2];
  // 1. The history line.
  records::HistoryEntry his;
  const MatchController& controller = m_window.controller();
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
  his.rating = records::StoredRating(state.MatchNumber, state.Rating, score);
  his.gameKind = duoMatch ? 3 : 0;
  const records::HistorySaveResult saved = records::SaveHistory(m_folder, {his}, records::LocalNow());
  if (saved.status != records::HistorySave::Ok) showMessage(words::Text(words::HistoryCantSave), true);
  // The result sound once more, unless the end-of-cycle window plays its own.
  if (!state.closesCycle() && score != 0) m_window.controller().playCue(score > 0 ? "WKoGood" : "WKoBads", false, {});
  // 2. The club entry; the cycle's score goes to the top ten every 30 matches.
  m_entry.score = score;
  m_entry.matchesBefore = state.MatchNumber - 1;
  m_entry.ratingBefore = state.Rating;
  m_entry.generalBefore = state.InitialScore;
  const records::ClubUpdate update = records::RecordMatch(clubPath(), m_entry, m_writable);
  if (update.message != records::Message::None) showMessage(messageText(update.message), true);
  m_entry = records::MatchEntry{};
  showClubTable();
  return update.store.cycleClosed ? update.store.cyclePlace : 0;
}

void ClubSession::matchAbandoned() {
  if (m_recording) saveGifAnimation();
  if (m_entry.memberIndex >= 1 && m_entry.memberIndex <= 5) {
    const records::ClubUpdate update = records::RemoveMember(
        clubPath(), m_entry.memberIndex, m_writable, std::optional<std::string_view>(m_entry.startLine));
    if (update.message != records::Message::None) showMessage(messageText(update.message), true);
  }
  m_entry = records::MatchEntry{};
  showClubTable();
}

QString ClubSession::messageText(records::Message message) const {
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
  auto* box = new QMessageBox(error ? QMessageBox::Critical : QMessageBox::Information,
                              words::Text(words::ProgramTitle), text, QMessageBox::Ok, &m_window);
  box->setObjectName(QStringLiteral("clubMessage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void ClubSession::showTopTen() {
  if (m_topTen) m_topTen->close();
  m_topTen = new presentation::TopTenWindow(&m_window, readLines(), m_options.NetworkClub,
                                           m_window.settings().GifAnimationOn);
  m_topTen->setWindowModality(Qt::WindowModal);
  m_topTen->open();
}

void ClubSession::showHistory() {
  m_window.controller().playCue("WOpenFo", false, {});
  if (m_history) m_history->close();
  m_history = new presentation::HistoryWindow(&m_window, m_folder, m_historyChosen,
                                          presentation::AuxLookFrom(m_window.settings(), m_window.cardStore().locator()));
  m_historyChosen = m_history->chosen();
  connect(m_history, &presentation::HistoryWindow::chosenChanged, this, [this](int n) { m_historyChosen = n; });
  m_history->setWindowModality(Qt::WindowModal);
  m_history->open();
}

// ------------------------------------------------------------------ GIF

QImage ClubSession::capture() const {
  if (m_options.GifSource == 2) {
    if (QScreen* screen = m_window.screen()) {
      const QRect frame = m_window.frameGeometry();
      return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    }
  }
  return m_window.centralWidget()->grab().toImage();
}

void ClubSession::startGifRecording() {
  // Recording is for the small window only: larger pictures make files too
  // big to be of use.
  if (!m_options.SaveGif || m_window.windowSize() != 1) return;
  if (m_recording) saveGifAnimation();
  m_frames = 0;
  m_lastFrame = QImage();
  const QImage first = capture();
  if (first.isNull()) return;
  m_recording = true;
  const int w = first.width(), h = first.height();
  QMetaObject::invokeMethod(m_gifWorker, [worker = m_gifWorker, w, h] { worker->start(w, h); }, Qt::QueuedConnection);
  m_gifTimer.start();
  addGifFrame();
}

void ClubSession::addGifFrame() {
  if (!m_recording || !m_options.SaveGif || m_frames >= records::GifRecorder::kMaxFrames) return;
  QImage frame = capture().convertToFormat(QImage::Format_RGB32);
  if (frame.isNull()) return;
  // Unchanged pictures add no frame; the comparison is a plain memory compare.
  if (!m_lastFrame.isNull() && frame == m_lastFrame) return;
  ++m_frames;
  m_lastFrame = frame;
  const int delay = m_options.GifDelay;
  QMetaObject::invokeMethod(m_gifWorker, [worker = m_gifWorker, frame, delay] { worker->add(frame, delay); },
                            Qt::QueuedConnection);
}

void ClubSession::saveGifAnimation() {
  if (!m_recording) return;
  addGifFrame();
  m_recording = false;
  m_gifTimer.stop();
  m_lastFrame = QImage();
  // The notice shows while the worker writes the file.
  if (!m_gifNotice) {
    m_gifNotice = new QLabel(&m_window);
    m_gifNotice->setObjectName(QStringLiteral("gifNotice"));
    m_gifNotice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_gifNotice->setStyleSheet(QStringLiteral(
        "QLabel { color: red; padding-top: 8px; border: 2px solid #806020; border-radius: 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF8C0, stop:1 #E0C060); }"));
    QFont f;
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Serif")});
    f.setPixelSize(18);
    m_gifNotice->setFont(f);
  }
  m_gifNotice->setText(words::Text(words::GifCreating));
  m_gifNotice->setGeometry(presentation::RoundEven(m_window.width() / 2.0 - 87.5),
                           presentation::RoundEven(m_window.height() / 2.0 - 20), 175, 40);
  m_gifNotice->raise();
  m_gifNotice->show();
  ++m_pendingSaves;
  const QString folder = QString::fromStdString(m_folder.string());
  // The file is named after the moment the deal ended.
  const records::DateTime now = records::LocalNow();
  QMetaObject::invokeMethod(m_gifWorker, [worker = m_gifWorker, folder, now] { worker->save(folder, now); },
                            Qt::QueuedConnection);
}

}  // namespace app

#include "club_session.moc"
