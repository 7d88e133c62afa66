/*
 * Runs the online service requests one at a time for command-line use. The constructor fills the
 * default endpoint URLs under the server URL. discover() may replace them with addresses read from
 * the server's directory file. call() and get() hand a request to the HttpTransport and block on a
 * local QEventLoop until its callback delivers the result. The address map and the own-address URL
 * are the shared state, so discover() must run before call() for directory addresses to take
 * effect.
 */
#include "service_client.h"

#include <QEventLoop>

#include "online/directory.h"
#include "records/address_cipher.h"

namespace onlineclient {

namespace {

QUrl Under(const QUrl& server, const char* path) {
  QUrl url = server;
  QString base = url.path();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  url.setPath(base + QLatin1String(path));
  return url;
}

}  // namespace

ServiceClient::ServiceClient(QUrl server, online::TransportLimits limits)
    : m_server(std::move(server)), m_transport(limits) {
  m_addresses[online::AddressKind::Account] = Under(m_server, "/rivlet/account.php");
  m_addresses[online::AddressKind::Records] = Under(m_server, "/rivlet/records.php");
  m_addresses[online::AddressKind::Statistics] = Under(m_server, "/rivlet/statistics.php");
  m_addresses[online::AddressKind::Tournament] = Under(m_server, "/rivlet/tournament.php");
  m_ownAddress = Under(m_server, "/get_ip.php");
}

bool ServiceClient::discover(QString* error) {
  const online::HttpResult fetched = get(Under(m_server, "/rivlet/directory.txt"));
  if (!fetched.ok) {
    if (error) *error = fetched.errorText;
    return false;
  }
  const online::ServiceDirectory directory = online::ReadServiceDirectory(true, fetched.body);
  // Both flags are taken from the directory even when none of its addresses are usable.
  m_worldRecordsOn = directory.worldRecordsOn;
  m_chatOn = directory.chatOn;
  const std::pair<online::DirectoryKey, online::AddressKind> keys[] = {
      {online::DirectoryKey::Account, online::AddressKind::Account},
      {online::DirectoryKey::Records, online::AddressKind::Records},
      {online::DirectoryKey::Statistics, online::AddressKind::Statistics},
      {online::DirectoryKey::Tournament, online::AddressKind::Tournament},
  };
  // Gives an address only when the key is present, deciphers, and parses as a valid http or https
  // URL; otherwise the current address for that kind stays.
  auto plain = [&](online::DirectoryKey key) -> std::optional<QUrl> {
    const auto found = directory.addresses.find(key);
    if (found == directory.addresses.end()) return std::nullopt;
    const std::optional<std::string> text = records::DecipherAddress(found->second);
    if (!text) return std::nullopt;
    const QUrl url(QString::fromStdString(*text));
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
      return std::nullopt;
    return url;
  };
  for (const auto& [key, kind] : keys)
    if (const std::optional<QUrl> url = plain(key)) m_addresses[kind] = *url;
  if (const std::optional<QUrl> url = plain(online::DirectoryKey::OwnAddress)) m_ownAddress = *url;
  return true;
}

online::HttpResult ServiceClient::await(const std::function<void(online::HttpTransport::Callback)>& start) {
  online::HttpResult result;
  bool done = false;
  QEventLoop loop;
  // If the transport calls back before start() returns, done is already set and the loop is never
  // entered.
  start([&](const online::HttpResult& r) {
    result = r;
    done = true;
    loop.quit();
  });
  // The transport's own time-outs end every request.
  if (!done) loop.exec();
  return result;
}

online::HttpResult ServiceClient::call(const online::Request& request) {
  // at() throws std::out_of_range for a kind that was never put in the map; the constructor fills
  // the four service kinds.
  const QUrl url = m_addresses.at(request.address);
  return await([&](online::HttpTransport::Callback cb) { m_transport.call(url, request, std::move(cb)); });
}

online::HttpResult ServiceClient::get(const QUrl& address) {
  return await([&](online::HttpTransport::Callback cb) { m_transport.get(address, std::move(cb)); });
}

}  // namespace onlineclient
