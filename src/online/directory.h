// The plain-text documents the game fetches with GET: the service directory,
// the own-address reply, the news page's number and the advert list.
//
// The directory is UTF-8 text holding "key=value#" entries anywhere (we
// write one per line) and bare pause keys. Values are enciphered addresses
// (records::EncipherAddress); a value that does not decipher is ignored, so
// a damaged directory can never point the game at garbage. Besides the keys
// the game has always read ("WTGamesPatt", "StatPath", "AccPath",
// "WTGamesPause", "CTGamesPause") we publish, so that one configured address
// leads the game to everything:
//   "TourPath"  tournament address       "NewsPath"  news page
//   "AvaPath"   avatar store (nick + ".jpg" appended)
//   "AdvPath"   advert list              "MusPath"   music folder ("/musik/")
//   "RadPath"   radio station list       "PackPath"  pack download folder
//   "IpPath"    own-address script
// No key is part of another key followed by "=", so the game's substring
// search finds each one only where it is meant.
//
// Pure functions; safe from any thread.
#pragma once

#include <QByteArray>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

enum class DirectoryKey { Records, Statistics, Account, Tournament, News, Avatars, Adverts, Music, Radio, Packs,
                          OwnAddress };
const char* KeyText(DirectoryKey key);
const std::vector<DirectoryKey>& AllDirectoryKeys();

struct ServiceDirectory {
  bool worldRecordsOn = true;
  bool chatOn = true;
  // Enciphered addresses the directory delivered; a key that is absent (or
  // whose value does not decipher) is not in the map: keep the current one.
  std::map<DirectoryKey, std::string> addresses;
};

// Reading the fetched text. `fetched` false (the GET failed): everything
// stays as it is and both services are on.
ServiceDirectory ReadServiceDirectory(bool fetched, QByteArrayView utf8);

// The directory text from plain addresses (enciphered here) and the pauses.
struct DirectoryContent {
  std::map<DirectoryKey, std::string> plainAddresses;
  bool worldRecordsPaused = false;
  bool chatPaused = false;
};
QByteArray ComposeServiceDirectory(const DirectoryContent& content);

// The own-address reply: the lines joined with CR LF, ending with CR LF;
// empty for an empty reply.
std::string ReadOwnAddressReply(QByteArrayView utf8);
QByteArray ComposeOwnAddressReply(std::string_view address);

// The news number: the five characters after the first "ZelNews", 0 when
// absent or not a number.
int ReadNewsNumber(QByteArrayView utf8);
// "ZelNews" and the number in five digits (clamped to 0..99999), to embed in
// the news page.
QByteArray NewsMarker(int number);

struct Advert {
  std::string picture;  // address of the picture
  std::string name;
  std::string link;
  bool operator==(const Advert&) const = default;
};
// All adverts of the list (the window picks four at random); nothing when
// the count key is missing or counts 3 or fewer.
std::optional<std::vector<Advert>> ReadAdvertList(QByteArrayView utf8);
// At most 999 adverts; "#" in a value would end it early, so it becomes
// "%23" in addresses and "_" in names; line breaks become spaces.
QByteArray ComposeAdvertList(const std::vector<Advert>& adverts);

}  // namespace online
