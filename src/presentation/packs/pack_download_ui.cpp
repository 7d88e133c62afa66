/*
 * Wraps a PackDownloader for the window. downloadPack() starts a fetch and sets the application's
 * wait cursor once. onFinished(), connected to the downloader's finished() signal, restores the
 * cursor, plays a cue, shows the failure notice with its reason and re-emits a shorter finished().
 */
#include "presentation/packs/pack_download_ui.h"

#include <QGuiApplication>
#include <QWidget>

#include "presentation/button/sound_cues.h"
#include "presentation/packs/attention_box.h"

namespace presentation {

PackDownloadUi::PackDownloadUi(QWidget* window, SoundCues* cues, QNetworkAccessManager* network,
                               QObject* parent)
    : QObject(parent), m_window(window), m_cues(cues),
      m_downloader(new PackDownloader(network, this)) {
  connect(m_downloader, &PackDownloader::finished, this, &PackDownloadUi::onFinished);
}

// A download still running when this object is destroyed would otherwise leave the wait cursor
// set.
PackDownloadUi::~PackDownloadUi() { restoreCursor(); }

bool PackDownloadUi::downloadPack(const QString& fileName, const QString& folder) {
  if (m_downloader->busy() || !m_downloader->start(fileName, folder)) return false;
  // Each setOverrideCursor() needs its own restore, so the flag keeps the cursor from being pushed
  // twice.
  if (!m_cursorSet) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
  }
  return true;
}

void PackDownloadUi::restoreCursor() {
  if (m_cursorSet) {
    QGuiApplication::restoreOverrideCursor();
    m_cursorSet = false;
  }
}

void PackDownloadUi::onFinished(const QString& fileName, bool ok, DownloadError error,
                                const QString& detail) {
  restoreCursor();
  if (m_cues) m_cues->play(ok ? QStringLiteral("WToMenK") : QStringLiteral("WWrongs"), false);
  if (!ok) {
    // Example: a Network error with detail "Host not found" gives the Network text followed by "
    // (Host not found)".
    const QString reason = detail.isEmpty() ? DownloadErrorText(error)
                                            : DownloadErrorText(error) + QStringLiteral(" (") +
                                                  detail + QLatin1Char(')');
    ShowAttention(m_window, m_failureText, reason, fileName);
  }
  emit finished(fileName, ok);
}

}  // namespace presentation
