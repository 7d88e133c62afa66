// The network fields of the player dialog, without the dialog: the checks on
// OK, the filters applied while typing, and this computer's own addresses.
// Pure functions except LocalAddresses (reads the network interfaces).
#pragma once

#include <QString>
#include <QStringList>

namespace duo {

inline constexpr char DefaultPeerAddress[] = "127.0.0.1";
inline constexpr char DefaultPeerPort[] = "25666";
inline constexpr char LoopbackAddress[] = "127.0.0.1";
inline constexpr int MaxAddressLength = 20;
inline constexpr int MaxPortLength = 5;
// A player's name in a network game.
inline constexpr int MaxNetworkNameLength = 9;

// The guest's address on OK: four parts of 1..3 digits joined by exactly
// three dots. Otherwise the dialog shows "Неверный IP-адрес!".
bool CheckPeerAddress(const QString& text);
// The port on OK: 1..65535 written in digits. Otherwise "Неверный Port!".
// (An empty field fails; so do 0 and numbers above 65535, which no socket
// can use.)
bool CheckPeerPort(const QString& text);

// While typing: a text with anything but digits and dots is replaced by the
// stored address; a port with anything but digits by the stored port.
QString FilterAddressEdit(const QString& text, const QString& stored);
QString FilterPortEdit(const QString& text, const QString& stored);

// The IPv4 addresses of this computer's network interfaces that are up,
// loopback excluded, at most `limit`.
QStringList LocalAddresses(int limit = 4);

}  // namespace duo
