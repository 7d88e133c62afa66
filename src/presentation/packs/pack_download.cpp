/*
 * Fetches one named file from the configured server's card download folder into memory and reports
 * the outcome once through finished(). A started request goes through onReadyRead, which collects
 * data up to kMaxDownloadBytes, then onFinished. onFinished sorts out network and HTTP errors and,
 * for a ".dll" name, opens and verifies the data as a ResourcePack. It then writes the file into
 * the folder through QSaveFile. m_reply is non-null only while a request runs and allows one
 * download at a time. finish() clears the buffer before emitting.
 */
#include "presentation/packs/pack_download.h"

#include <QBuffer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include "presentation/packs/resource_pack.h"

namespace presentation {

namespace {

// Slow servers are cut off after this long without the whole file.
constexpr int kTransferTimeoutMs = 60000;

// A name with a slash, a backslash or a dot name could point outside the target folder or add URL
// path segments, so only a single plain name is accepted.
bool plainFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
         !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

// Only pack names are opened and verified before saving; other files are saved as received.
bool isPackName(const QString& name) { return name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive); }

}  // namespace

QString DownloadErrorText(DownloadError error) {
  switch (error) {
    case DownloadError::None: return QStringLiteral("done");
    case DownloadError::Busy: return QStringLiteral("another download is running");
    case DownloadError::BadRequest: return QStringLiteral("no server address or a bad file name");
    case DownloadError::Network: return QStringLiteral("the server cannot be reached");
    case DownloadError::HttpStatus: return QStringLiteral("the server has no such file");
    case DownloadError::TooLarge: return QStringLiteral("the file is too large");
    case DownloadError::NotAPack: return QStringLiteral("the file is damaged");
    case DownloadError::Write: return QStringLiteral("the file cannot be written");
  }
  // Reached only for a value outside the listed cases.
  return {};
}

PackDownloader::PackDownloader(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_network(network) {
  // A manager made here is a child of the downloader and is deleted with it.
  if (!m_network) m_network = new QNetworkAccessManager(this);
}

PackDownloader::~PackDownloader() {
  if (m_reply) {
    // Disconnecting first means the finished() caused by abort() does not reach a downloader that
    // is being destroyed.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
  }
}

QUrl PackDownloader::urlFor(const QString& fileName) const {
  // No address, an invalid one or one without a host gives an empty URL, and start() reports that
  // as BadRequest.
  if (!m_server.isValid() || m_server.isEmpty() || m_server.host().isEmpty()) return {};
  QUrl url = m_server;
  QString path = url.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  url.setPath(path + QStringLiteral("/downloads/progr/cards/") + fileName);
  return url;
}

bool PackDownloader::start(const QString& fileName, const QString& folder) {
  // Returns false only while a request is running; every other outcome returns true and arrives
  // later through finished().
  if (m_reply) return false;
  m_fileName = fileName;
  m_folder = folder;
  m_data.clear();
  m_tooLarge = false;
  const QUrl url = plainFileName(fileName) ? urlFor(fileName) : QUrl();
  const QString scheme = url.scheme().toLower();
  if (url.isEmpty() || folder.isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    // Reported through the event loop like every other outcome.
    QTimer::singleShot(0, this, [this] { finish(false, DownloadError::BadRequest, {}); });
    return true;
  }
  QNetworkRequest request(url);
  request.setTransferTimeout(kTransferTimeoutMs);
  // This redirect policy refuses a redirect from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  m_reply = m_network->get(request);
  connect(m_reply, &QNetworkReply::readyRead, this, &PackDownloader::onReadyRead);
  connect(m_reply, &QNetworkReply::finished, this, &PackDownloader::onFinished);
  return true;
}

void PackDownloader::abort() {
  if (m_reply) m_reply->abort();  // finished() follows with OperationCanceledError
}

void PackDownloader::onReadyRead() {
  if (!m_reply || m_tooLarge) return;
  const QByteArray chunk = m_reply->readAll();
  // The limit is checked before appending, so the buffer never exceeds kMaxDownloadBytes. After
  // the abort, m_tooLarge makes later chunks be ignored, and onFinished reports TooLarge.
  if (m_data.size() + chunk.size() > kMaxDownloadBytes) {
    m_tooLarge = true;
    m_data.clear();
    m_reply->abort();
    return;
  }
  m_data.append(chunk);
}

void PackDownloader::onFinished() {
  QNetworkReply* reply = m_reply;
  if (!reply) return;
  // Takes any data still unread when the reply ends, but only for a reply without an error.
  if (!m_tooLarge && reply->error() == QNetworkReply::NoError) onReadyRead();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QNetworkReply::NetworkError error = reply->error();
  const QString errorText = reply->errorString();
  // Status, error and text are read before the reply is released. m_reply is cleared before
  // finish() so that a slot connected to finished() can call start() again.
  reply->disconnect(this);
  reply->deleteLater();
  m_reply = nullptr;

  if (m_tooLarge) return finish(false, DownloadError::TooLarge, {});
  // An error with no HTTP status means no server response at all. A non-200 status is reported as
  // a missing file even when the reply also carries an error.
  if (error != QNetworkReply::NoError && status == 0)
    return finish(false, DownloadError::Network, errorText);
  if (status != 200)
    return finish(false, DownloadError::HttpStatus, QStringLiteral("HTTP %1").arg(status));
  if (error != QNetworkReply::NoError) return finish(false, DownloadError::Network, errorText);
  if (m_data.isEmpty()) return finish(false, DownloadError::NotAPack, QStringLiteral("empty"));

  if (isPackName(m_fileName)) {
    // The pack is checked in memory, so a damaged download never reaches the disk.
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    ResourcePack pack;
    if (!pack.open(&buffer) || !pack.verifyAll())
      return finish(false, DownloadError::NotAPack, pack.error());
  }

  if (!QDir().mkpath(m_folder))
    return finish(false, DownloadError::Write, QStringLiteral("cannot create %1").arg(m_folder));
  QSaveFile file(QDir(m_folder).filePath(m_fileName));
  if (!file.open(QIODevice::WriteOnly))
    return finish(false, DownloadError::Write, file.errorString());
  // A short write or a failed commit discards the temporary file, so any file already in the
  // folder is left as it was.
  if (file.write(m_data) != m_data.size() || !file.commit()) {
    const QString why = file.errorString();
    file.cancelWriting();
    return finish(false, DownloadError::Write, why);
  }
  finish(true, DownloadError::None, {});
}

void PackDownloader::finish(bool ok, DownloadError error, const QString& detail) {
  // The buffer is freed before the signal, which carries the file name that is still stored.
  m_data.clear();
  emit finished(m_fileName, ok, error, detail);
}

}  // namespace presentation
