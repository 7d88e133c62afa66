#include "app/deal_recorder.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPainter>
#include <QWindow>
#include <QScreen>
#include <QThread>

#include <cstring>
#include <memory>
#include <utility>

#include "app/repaint_watcher.h"
#include "app/settings_store.h"
#include "presentation/layout.h"
#include "records/gif_recorder.h"
#include "records/history.h"
#include "words/word_table.h"

namespace app {

namespace {

std::filesystem::path Path(const QString& folder) { return std::filesystem::path(folder.toStdString()); }

// Whether `part` (32-bit pixels) equals the part of `whole` at `at` it
// covers; compared in place rather than copied out first.
bool SameAs(const QImage& part, const QImage& whole, QPoint at) {
  if (part.format() != whole.format() || part.depth() != 32) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(part.width()) * 4;
  for (int y = 0; y < part.height(); ++y)
    if (std::memcmp(part.constScanLine(y), whole.constScanLine(at.y() + y) + std::size_t(at.x()) * 4, rowBytes) != 0)
      return false;
  return true;
}

// Whether a widget of `top` other than `client`, its ancestors and the
// widgets inside it shows over `rect` (coordinates of `top`): its pixels,
// not the client's, are there in the window's image.
bool Covered(const QWidget& client, const QWidget& top, const QRect& rect) {
  for (const QWidget* w = &client; w != &top; w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    if (!parent) return true;
    for (const QObject* o : parent->children()) {
      if (o == w || !o->isWidgetType()) continue;
      const auto* sibling = static_cast<const QWidget*>(o);
      if (sibling->isWindow() || !sibling->isVisible()) continue;
      const QRect at(sibling->mapTo(&top, QPoint()), sibling->size());
      if (at.intersects(rect)) return true;
    }
  }
  return false;
}

}  // namespace

// Encodes the frames of one deal on its own thread.
class GifWorker : public QObject {
  Q_OBJECT
 public:
  void start(int width, int height) { m_recorder = std::make_unique<records::GifRecorder>(width, height); }
  // `image` is the picture's part at `offset`; a picture of another size
  // than the first (the window was resized) is left out.
  void add(const QImage& image, QPoint offset, int delayMs) {
    if (!m_recorder) return;
    const QImage frame = image.convertToFormat(QImage::Format_RGB32);
    m_recorder->addPatch(frame.constBits(), int(frame.bytesPerLine()), records::PixelFormat::Bgra8888, offset.x(),
                         offset.y(), frame.width(), frame.height(), delayMs);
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
  connect(&m_timer, &QTimer::timeout, this, &DealRecorder::tick);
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

QWidget& DealRecorder::client() const { return m_window.centralWidget() ? *m_window.centralWidget() : m_window; }

QImage DealRecorder::capture() const {
  if (m_settings.values().GifSource == 2) {
    if (QScreen* screen = m_window.screen()) {
      const QRect frame = m_window.frameGeometry();
      return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    }
  }
  return client().grab().toImage();
}

QImage DealRecorder::painted(const QRect& area) const {
  const QWidget& c = client();
  QWidget* top = c.window();
  if (!top || top->testAttribute(Qt::WA_TranslucentBackground)) return {};
  QBackingStore* store = top->backingStore();
  if (!store || !store->handle()) return {};
  // Some platforms keep the window's pixels only on the graphics card or
  // the display server; there is nothing to read then.
  const QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return {};
  const auto& image = *static_cast<const QImage*>(device);
  if (image.devicePixelRatio() != 1.0) return {};
  const QRect source = area.translated(c.mapTo(top, QPoint()));
  if (!image.rect().contains(source) || Covered(c, *top, source)) return {};
  QImage part = image.copy(source);
  if (part.format() != QImage::Format_RGB32) part = std::move(part).convertToFormat(QImage::Format_RGB32);
  return part;
}

bool DealRecorder::picturesRepaints() const {
  // A window that is not shown paints nothing, though it may change; a
  // scaled one would need its repainted rectangles rounded to device pixels.
  const QWindow* handle = m_window.windowHandle();
  return !m_grabWhole && m_settings.values().GifSource != 2 && m_repaints && &client() == m_watchedClient &&
         handle && handle->isExposed() && m_window.devicePixelRatio() == 1.0 && m_lastFrame.size() == client().size();
}

void DealRecorder::startDeal() {
  if (!m_settings.recordingOn()) return;
  if (m_recording) finishDeal();
  m_frames = 0;
  m_lastFrame = QImage();
  m_watchedClient = &client();
  m_repaints = std::make_unique<RepaintWatcher>(*m_watchedClient);
  const QImage first = [this] {
    RepaintWatcher::Suspend quiet;
    return capture();
  }();
  ++m_grabs;
  if (first.isNull()) {
    m_repaints.reset();
    return;
  }
  m_recording = true;
  const int w = first.width(), h = first.height();
  QMetaObject::invokeMethod(m_worker, [worker = m_worker, w, h] { worker->start(w, h); }, Qt::QueuedConnection);
  if (m_ownTimer) m_timer.start();
  send(first.convertToFormat(QImage::Format_RGB32), QPoint());
}

void DealRecorder::tick() { addFrame(); }

void DealRecorder::send(const QImage& image, QPoint offset) {
  ++m_frames;
  const int delay = m_settings.values().GifDelay;
  if (m_lastFrame.isNull()) {
    m_lastFrame = image;
  } else {
    QPainter painter(&m_lastFrame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(offset, image);
  }
  QMetaObject::invokeMethod(m_worker, [worker = m_worker, image, offset, delay] { worker->add(image, offset, delay); },
                            Qt::QueuedConnection);
}

void DealRecorder::addFrame() {
  if (!m_recording || !m_settings.recordingOn() || m_frames >= records::GifRecorder::kMaxFrames) return;
  if (picturesRepaints()) {
    // Updates asked for but not yet painted are painted now, so that the
    // picture is the one the window shows at this tick.
    QEvent flush(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&m_window, &flush);
    const QRect area = m_repaints->take().boundingRect();
    if (area.isEmpty()) return;  // nothing was repainted: the picture is the last frame
    // What the window has just painted is the picture; rendering the region
    // again would paint it a second time.
    QImage part = m_readPainted ? painted(area) : QImage();
    if (!part.isNull()) {
      ++m_paintedReads;
    } else {
      // Between the repainted rectangles the bounding one holds pixels that
      // were not repainted: they are the last frame's.
      part = m_lastFrame.copy(area);
      RepaintWatcher::Suspend quiet;
      QPainter painter(&part);
      client().render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    ++m_grabs;
    // Repainted is not changed: a picture equal to the last one adds nothing.
    if (SameAs(part, m_lastFrame, area.topLeft())) return;
    send(part, area.topLeft());
    return;
  }
  QImage frame = [this] {
    RepaintWatcher::Suspend quiet;
    const QImage picture = capture();
    if (m_repaints) m_repaints->take();
    return picture;
  }().convertToFormat(QImage::Format_RGB32);
  ++m_grabs;
  // A picture of another size than the first (the window was resized) would
  // not fit the file.
  if (frame.isNull() || frame.size() != m_lastFrame.size()) return;
  // Unchanged pictures add no frame; the comparison is a plain memory compare.
  if (frame == m_lastFrame) return;
  send(frame, QPoint());
}

void DealRecorder::finishDeal() {
  if (!m_recording) return;
  addFrame();
  m_recording = false;
  m_timer.stop();
  m_lastFrame = QImage();
  m_repaints.reset();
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
