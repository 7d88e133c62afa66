// The reversible encipherment that keeps service addresses out of plain
// sight in the settings file and in the service directory: the bytes are
// scrambled with a running 16-bit key and written as Base64 text.
//
// This hides addresses from a casual look; it is not protection against
// anyone who wants to read them. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace records {

std::string EncipherAddress(std::string_view plain);

// Nothing when `text` is not Base64 of an enciphered address.
std::optional<std::string> DecipherAddress(std::string_view text);

}  // namespace records
