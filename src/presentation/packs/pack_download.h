// PackDownloader: fetches a missing pack from the maker's web
// server, "/downloads/progr/cards/" + file name under the configured server
// address, into the download folder (PackLocator::downloadFolder()).
//
// Asynchronous: start() returns at once and finished() is emitted later, on
// the thread the object lives on (the GUI thread); the window never waits.
// One download at a time per object.
//
// Nothing is written unless the whole file arrived with HTTP status 200, is
// no larger than kMaxDownloadBytes, and, for a pack (a ".dll" name), opens as
// a pack whose every entry is intact; then it replaces the target atomically.
// A failed download leaves the folder as it was. Slow servers are cut off
// after the transfer time-out.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
#include <QNetworkReply>

namespace presentation {

inline constexpr qint64 kMaxDownloadBytes = 512ll * 1024 * 1024;

enum class DownloadError {
  None,
  Busy,             // another download of this object is running
  BadRequest,       // no server address, or a file name with a folder in it
  Network,          // connection refused, host not found, time-out, ...
  HttpStatus,       // the server answered with something other than 200
  TooLarge,         // more than kMaxDownloadBytes
  NotAPack,         // the bytes are not an intact pack
  Write,            // the file could not be written
};

class PackDownloader : public QObject {
  Q_OBJECT

 public:
  // `network` may be shared with other users; it must outlive this object.
  // When null, the downloader makes its own.
  explicit PackDownloader(QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
  ~PackDownloader() override;

  // The address the server's paths are added to, e.g. "http://host:8080".
  void setServer(const QUrl& server) { m_server = server; }
  const QUrl& server() const { return m_server; }

  // The address a file is fetched from.
  QUrl urlFor(const QString& fileName) const;

  // Starts fetching `fileName` into `folder`. False (and no signal) when a
  // download is already running; a request that cannot be made at all is
  // reported through finished() like any other failure.
  bool start(const QString& fileName, const QString& folder);
  bool busy() const { return m_reply != nullptr; }
  // Abandons the running download; finished() reports a Network failure.
  void abort();

 signals:
  // `detail` is a short technical reason (an HTTP status, a network error
  // text) for the failure message; empty on success.
  void finished(const QString& fileName, bool ok, presentation::DownloadError error,
                const QString& detail);

 private:
  void onReadyRead();
  void onFinished();
  void finish(bool ok, DownloadError error, const QString& detail);

  QNetworkAccessManager* m_network = nullptr;
  QUrl m_server;
  QPointer<QNetworkReply> m_reply;
  QString m_fileName;
  QString m_folder;
  QByteArray m_data;
  bool m_tooLarge = false;
};

// A short English description of an error, for logs and tests; the windows
// use the word tables.
QString DownloadErrorText(DownloadError error);

}  // namespace presentation
