/*
 * Checks and filters the peer address and port typed into the player dialog, and lists this
 * computer's usable IPv4 addresses. The checks and the typing filters share AllOf, which accepts
 * only digits, plus dots when asked.
 */
#include "duo/address.h"

#include <QNetworkInterface>

namespace duo {

namespace {

// An empty text passes, so clearing a field survives the filters; the checks reject emptiness on
// their own.
bool AllOf(const QString& text, bool dotsToo) {
  for (QChar c : text)
    if (!(c >= u'0' && c <= u'9') && !(dotsToo && c == u'.')) return false;
  return true;
}

}  // namespace

bool CheckPeerAddress(const QString& text) {
  if (!AllOf(text, true)) return false;
  const QStringList parts = text.split(u'.');
  if (parts.size() != 4) return false;
  for (const QString& part : parts)
    if (part.isEmpty() || part.size() > 3) return false;
  return true;
}

bool CheckPeerPort(const QString& text) {
  // The length limit comes before toInt, so at most five digits are ever converted. "65536" has
  // five digits but fails the range, and "0" fails the lower bound.
  if (text.isEmpty() || text.size() > MaxPortLength || !AllOf(text, false)) return false;
  const int port = text.toInt();
  return port >= 1 && port <= 65535;
}

QString FilterAddressEdit(const QString& text, const QString& stored) {
  return AllOf(text, true) ? text : stored;
}

QString FilterPortEdit(const QString& text, const QString& stored) {
  return AllOf(text, false) ? text : stored;
}

QStringList LocalAddresses(int limit) {
  QStringList out;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
      const QHostAddress ip = entry.ip();
      if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback()) continue;
      // Past the limit the loops keep running but add nothing, so the first addresses in Qt's
      // interface order are kept.
      if (out.size() < limit) out << ip.toString();
    }
  }
  return out;
}

}  // namespace duo
