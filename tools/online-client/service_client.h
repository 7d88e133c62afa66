// ServiceClient runs the online service calls one after another for the
// headless tools: it learns the service addresses from the server's
// directory file (falling back to the server's default paths) and waits
// for each call's result on a local event loop. Meant for command-line
// tools only; a window must use HttpTransport's callbacks instead.
#pragma once

#include <QString>
#include <QUrl>

#include <map>

#include "online/calls.h"
#include "online/net/http_transport.h"

namespace onlineclient {

class ServiceClient {
 public:
  explicit ServiceClient(QUrl server, online::TransportLimits limits = {});

  // Reads the directory; keys it gives replace the default addresses. False
  // (addresses left at their defaults) when the directory cannot be read.
  bool discover(QString* error = nullptr);

  online::HttpResult call(const online::Request& request);
  online::HttpResult get(const QUrl& address);

  QUrl address(online::AddressKind kind) const { return m_addresses.at(kind); }
  QUrl ownAddressUrl() const { return m_ownAddress; }
  QUrl server() const { return m_server; }
  bool worldRecordsOn() const { return m_worldRecordsOn; }
  bool chatOn() const { return m_chatOn; }

 private:
  online::HttpResult await(const std::function<void(online::HttpTransport::Callback)>& start);

  QUrl m_server;
  online::HttpTransport m_transport;
  std::map<online::AddressKind, QUrl> m_addresses;
  QUrl m_ownAddress;
  bool m_worldRecordsOn = true;
  bool m_chatOn = true;
};

}  // namespace onlineclient
