/*
 * Checks the peer address and port validators, the two edit filters that decide whether a
 * keystroke's new text replaces the old, and the hidden-view code typed as keys. HiddenViewCode
 * keeps a buffer of typed keys that a wrong key spoils, that a focus change clears, and that
 * toggles the view each time the whole code is completed; a new match turns the view off.
 */
#include <gtest/gtest.h>

#include "duo/address.h"
#include "duo/hidden_view.h"

using namespace duo;

// Rows cover four numeric parts (accepted) against three or five parts, an empty part, a trailing
// or leading dot, a four-digit part, letters and empty text (all refused).
TEST(PeerAddress, ChecksOnOk) {
  struct Row {
    const char* text;
    bool ok;
  };
  const Row rows[] = {
      {"127.0.0.1", true},     {"192.168.100.254", true}, {"192.168.1", false},
      {"10.0.0.1.", false},    {"1234.0.0.1", false},     {"1..0.1", false},
      {"", false},             {".1.2.3", false},         {"1.2.3.4.5", false},
      {"a.b.c.d", false},
  };
  // Streaming r.text names the failing row in the gtest output.
  for (const Row& r : rows) EXPECT_EQ(CheckPeerAddress(r.text), r.ok) << r.text;
}

TEST(PeerAddress, PortChecksAndTypingFilters) {
  EXPECT_TRUE(CheckPeerPort("25666"));
  EXPECT_TRUE(CheckPeerPort("1"));
  EXPECT_FALSE(CheckPeerPort(""));
  EXPECT_FALSE(CheckPeerPort("0"));
  EXPECT_FALSE(CheckPeerPort("65536"));
  EXPECT_FALSE(CheckPeerPort("99999"));
  // Each filter takes the edited text and the previous one: an edit that brings in a non-digit
  // gives back the previous text, while a shorter edit that is still digits is kept even though it
  // is not yet a whole port.
  EXPECT_EQ(FilterPortEdit("2566x", "25666"), "25666");
  EXPECT_EQ(FilterPortEdit("256", "25666"), "256");
  EXPECT_EQ(FilterAddressEdit("10.0.0.x", "127.0.0.1"), "127.0.0.1");
  // The same rule holds for addresses: "10.0." is an unfinished address but is kept, so the user
  // can go on typing.
  EXPECT_EQ(FilterAddressEdit("10.0.", "127.0.0.1"), "10.0.");
  // Every address that LocalAddresses offers must pass the same check as a typed one.
  for (const QString& a : LocalAddresses()) EXPECT_TRUE(CheckPeerAddress(a)) << a.toStdString();
}

TEST(HiddenView, CodeTypedOnTheSendButtonFlipsTheView) {
  HiddenViewCode code;
  // The first four keys report false; only the fifth, which completes the code, reports true and
  // turns the view on.
  for (QChar c : QString("7081")) EXPECT_FALSE(code.keyTyped(c));
  EXPECT_TRUE(code.keyTyped("5"));
  EXPECT_TRUE(code.on());
  // A wrong key spoils the buffer until the focus moves.
  for (QChar c : QString("7x70815")) EXPECT_FALSE(code.keyTyped(c));
  code.focusChanged();
  // After the focus change the buffer is clean, so the full code counts again and toggles the view
  // back off; typing it once more turns it on.
  for (QChar c : QString("70815")) code.keyTyped(c);
  EXPECT_FALSE(code.on());
  for (QChar c : QString("70815")) code.keyTyped(c);
  EXPECT_TRUE(code.on());
  // A new match must switch the view off even though it was on.
  code.newMatch();
  EXPECT_FALSE(code.on());
}
