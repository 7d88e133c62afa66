// PackDownloadUi: the window side of PackDownloader for the pack buttons of
// the Options window. It shows the wait cursor while a pack downloads (the
// window stays usable), plays "WToMenK" when the pack arrived and "WWrongs"
// when it did not, shows the Attention window with the reason on failure,
// and reports through finished() so the buttons can be refreshed.
//
// The texts are the caller's (from the word tables); English stand-ins are
// used until set. Owns its PackDownloader; the SoundCues object and the
// parent widget are not owned. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "presentation/packs/pack_download.h"

class QNetworkAccessManager;
class QWidget;

namespace presentation {

class SoundCues;

class PackDownloadUi : public QObject {
  Q_OBJECT

 public:
  PackDownloadUi(QWidget* window, SoundCues* cues, QNetworkAccessManager* network = nullptr,
                 QObject* parent = nullptr);
  ~PackDownloadUi() override;

  void setServer(const QUrl& server) { m_downloader->setServer(server); }
  // The first line of the failure notice ("Can`t download the file").
  void setFailureText(const QString& text) { m_failureText = text; }

  // Starts the download of `fileName` into `folder`; false while another runs.
  bool downloadPack(const QString& fileName, const QString& folder);
  bool busy() const { return m_downloader->busy(); }

 signals:
  void finished(const QString& fileName, bool ok);

 private:
  void onFinished(const QString& fileName, bool ok, DownloadError error, const QString& detail);
  void restoreCursor();

  QPointer<QWidget> m_window;
  QPointer<SoundCues> m_cues;
  PackDownloader* m_downloader = nullptr;
  QString m_failureText = QStringLiteral("Can`t download the file");
  bool m_cursorSet = false;
};

}  // namespace presentation
