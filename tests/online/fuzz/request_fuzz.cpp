// libFuzzer target: whatever body a client posts to whichever address, the
// request parser must neither crash nor hand a handler anything it did not
// check, and the replies composed from what it accepted must read back.
//
// Input: byte 0 picks the address (low two bits); the rest is the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "online/calls.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto address = static_cast<online::AddressKind>(data[0] & 3);
  const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const online::ParsedCall call = online::IdentifyCall(address, body);
  if (!call.ok()) {
    Check(call.fields.empty() && !call.error.empty());
    return 0;
  }
  const online::CallSpec& spec = online::SpecOf(call.id);
  Check(spec.address == address);
  Check(call.fields.size() == spec.fields.size());
  for (size_t i = 0; i < spec.fields.size(); ++i) {
    const std::string& value = call.fields[i].value;
    Check(call.fields[i].name == online::ExpandName(spec.fields[i].name, call.params));
    Check(value.size() <= online::kMaxValueBytes);
    for (const char c : value) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    Check(QString::fromUtf8(value).toUtf8().toStdString() == value);
    if (spec.fields[i].constant) continue;
    switch (spec.fields[i].type) {
      case online::FieldType::Integer: Check(online::ParseIntegerValue(value).has_value()); break;
      case online::FieldType::Real: Check(online::ParseRealValue(value).has_value()); break;
      case online::FieldType::Char: Check(QString::fromStdString(value).size() == 1); break;
      case online::FieldType::Text: break;
    }
  }
  // Whatever a client managed to store comes back as exactly one record of
  // the words it was composed from.
  online::Client client;
  client.nick = call.fields.front().value;
  client.city = call.fields.back().value;
  const QByteArray reply = online::ComposeClientReply(client);
  Check(reply.count('$') == 1 && !reply.contains('*'));
  const auto back = online::ReadClientReply(reply);
  Check(back.ok);
  online::ServerInfo info;
  info.message = call.fields.back().value;
  Check(online::ComposeServerInfoReply(info).count('$') == 1);
  return 0;
}
