#include "app/deal_recorder.h"

#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QScreen>
#include <QThread>

#include <memory>

#include "app/settings_store.h"
#include "presentation/layout.h"
#include "records/gif_recorder.h"
#include "records/history.h"
#include "words/word_table.h"

namespace app {

namespace {

std::filesystem::path Path(const QString& folder) { return std::filesystem::path(folder.toStdString()); }

}  // namespace

// Encodes the frames of one deal on its own thread.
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

DealRecorder::DealRecorder(const SettingsStore& settings, QMainWindow& window, const QString& folder,
                           QObject* parent)
    : QObject(parent), m_settings(settings), m_window(window), m_folder(folder) {
  m_timer.setInterval(100);
  connect(&m_timer, &QTimer::timeout, this, &DealRecorder::addFrame);
  m_thread = new QThread(this);
  m_worker = new GifWorker;
  m_worker->moveToThread(m_thread);
  connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
  connect(m_worker, &GifWorker::saved, this, [this](const QString& path, bool ok) {
    if (--m_pendingSaves <= 0 && m_notice) m_notice->hide();
    if (!ok) return;
    m_savedGifs.push_back(Path(path));
    emit gifSaved(path);
  });
  m_thread->start();
}

DealRecorder::~DealRecorder() {
  // The window is being torn down, so no last picture is taken; the worker
  // finishes what was queued before it stops.
  if (m_recording) {
    m_recording = false;
    const records::DateTime now = records::LocalNow();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, folder = m_folder, now] { worker->save(folder, now); },
                              Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);
  m_thread->quit();
  m_thread->wait();
}

QImage DealRecorder::capture() const {
  if (m_settings.values().GifSource == 2) {
    if (QScreen* screen = m_window.screen()) {
      const QRect frame = m_window.frameGeometry();
      return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    }
  }
  QWidget* client = m_window.centralWidget() ? m_window.centralWidget() : &m_window;
  return client->grab().toImage();
}

void DealRecorder::startDeal() {
  if (!m_settings.recordingOn()) return;
  if (m_recording) finishDeal();
  m_frames = 0;
  m_lastFrame = QImage();
  const QImage first = capture();
  if (first.isNull()) return;
  m_recording = true;
  const int w = first.width(), h = first.height();
  QMetaObject::invokeMethod(m_worker, [worker = m_worker, w, h] { worker->start(w, h); }, Qt::QueuedConnection);
  m_timer.start();
  addFrame();
}

void DealRecorder::addFrame() {
  if (!m_recording || !m_settings.recordingOn() || m_frames >= records::GifRecorder::kMaxFrames) return;
  QImage frame = capture().convertToFormat(QImage::Format_RGB32);
  if (frame.isNull()) return;
  // Unchanged pictures add no frame; the comparison is a plain memory compare.
  if (!m_lastFrame.isNull() && frame == m_lastFrame) return;
  ++m_frames;
  m_lastFrame = frame;
  const int delay = m_settings.values().GifDelay;
  QMetaObject::invokeMethod(m_worker, [worker = m_worker, frame, delay] { worker->add(frame, delay); },
                            Qt::QueuedConnection);
}

void DealRecorder::finishDeal() {
  if (!m_recording) return;
  addFrame();
  m_recording = false;
  m_timer.stop();
  m_lastFrame = QImage();
  if (!m_notice) {
    m_notice = new QLabel(&m_window);
    m_notice->setObjectName(QStringLiteral("gifNotice"));
    m_notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_notice->setStyleSheet(QStringLiteral(
        "QLabel { color: red; padding-top: 8px; border: 2px solid #806020; border-radius: 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF8C0, stop:1 #E0C060); }"));
    QFont f;
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Serif")});
    f.setPixelSize(18);
    m_notice->setFont(f);
  }
  m_notice->setText(words::Text(words::GifCreating));
  m_notice->setGeometry(presentation::RoundEven(m_window.width() / 2.0 - 87.5),
                        presentation::RoundEven(m_window.height() / 2.0 - 20), 175, 40);
  m_notice->raise();
  m_notice->show();
  ++m_pendingSaves;
  // The file is named after the moment the deal ended.
  const records::DateTime now = records::LocalNow();
  QMetaObject::invokeMethod(m_worker, [worker = m_worker, folder = m_folder, now] { worker->save(folder, now); },
                            Qt::QueuedConnection);
}

}  // namespace app

#include "deal_recorder.moc"
