// Windows-1251, the single-byte code page of every file this program writes
// and of every message of the network game.
//
// The program keeps text as UTF-8 in memory and converts only where bytes
// meet a file or the wire. The mapping is a fixed 128-entry table: it is total (every
// byte decodes to something), it has no dependency on a codec registry, and
// the replacement for characters the code page lacks is ours to choose.
#pragma once

#include <string>
#include <string_view>

namespace game {

// UTF-8 to Windows-1251 bytes. A character the code page cannot hold, and a
// malformed UTF-8 sequence, become `replacement`.
std::string ToCp1251(std::string_view utf8, char replacement = '?');

// Windows-1251 bytes to UTF-8. The one unassigned byte (0x98) becomes U+0098,
// which ToCp1251 turns back into 0x98: every byte string survives a round trip.
std::string FromCp1251(std::string_view bytes);

// Number of Windows-1251 characters (= bytes) the UTF-8 text would take.
std::size_t Cp1251Length(std::string_view utf8);

}  // namespace game
