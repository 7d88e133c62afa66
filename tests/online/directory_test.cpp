// The documents fetched with GET: the directory, the own address, the news
// number and the advert list, read from fixed text and from what we compose.
#include <gtest/gtest.h>

#include "online/directory.h"
#include "records/address_cipher.h"

using namespace online;

// A failed fetch ignores the text, even pause markers, so both services stay on and no address is
// replaced.
TEST(Directory, AFailedFetchChangesNothingAndLeavesServicesOn) {
  const ServiceDirectory d = ReadServiceDirectory(false, "WTGamesPause CTGamesPause");
  EXPECT_TRUE(d.worldRecordsOn);
  EXPECT_TRUE(d.chatOn);
  EXPECT_TRUE(d.addresses.empty());
}

// The reader searches free text for each key: a value starts after "Key=" and ends at '#'. Keys
// that are absent, like the account key, leave no entry, so the caller keeps its current address.
TEST(Directory, TwoKeysReplaceOnlyTheirAddresses) {
  const std::string records = records::EncipherAddress("http://h/rivlet/records.php");
  const std::string stats = records::EncipherAddress("http://h/rivlet/statistics.php");
  const QByteArray text = QByteArray::fromStdString("junk WTGamesPatt=" + records + "# more StatPath=" + stats + "#");
  const ServiceDirectory d = ReadServiceDirectory(true, text);
  EXPECT_TRUE(d.worldRecordsOn);
  EXPECT_TRUE(d.chatOn);
  ASSERT_EQ(d.addresses.size(), 2u);
  EXPECT_EQ(d.addresses.at(DirectoryKey::Records), records);
  EXPECT_EQ(d.addresses.at(DirectoryKey::Statistics), stats);
  EXPECT_FALSE(d.addresses.count(DirectoryKey::Account));
}

// A pause marker turns its service off. A value that does not decipher (AccPath) is dropped, and a
// key with no '=' gives nothing.
TEST(Directory, PausesAndUndecipherableValues) {
  const std::string acc = records::EncipherAddress("http://h/rivlet/account.php");
  const QByteArray text = QByteArray::fromStdString("WTGamesPause#\nWTGamesPatt=" + acc + "#\nCTGamesPause#\n"
                                                    "AccPath=not*an*address#\nStatPath=" + acc);
  const ServiceDirectory d = ReadServiceDirectory(true, text);
  EXPECT_FALSE(d.worldRecordsOn);
  EXPECT_FALSE(d.chatOn);
  EXPECT_FALSE(d.addresses.count(DirectoryKey::Records));
  EXPECT_FALSE(d.addresses.count(DirectoryKey::Account));
  EXPECT_EQ(d.addresses.at(DirectoryKey::Statistics), acc);  // a value may run to the end
  EXPECT_FALSE(ReadServiceDirectory(true, "WTGamesPatt").addresses.count(DirectoryKey::Records));
}

// Composing enciphers every address, so no plain "http" appears. Every key reads back and
// deciphers to its input, and chatPaused turns off chat alone.
TEST(Directory, ComposedDirectoryReadsBackEveryKey) {
  DirectoryContent content;
  for (const DirectoryKey key : AllDirectoryKeys())
    content.plainAddresses[key] = std::string("http://127.0.0.1:8064/") + KeyText(key);
  const QByteArray text = ComposeServiceDirectory(content);
  EXPECT_FALSE(text.contains("http"));  // nothing in plain sight
  const ServiceDirectory d = ReadServiceDirectory(true, text);
  EXPECT_TRUE(d.worldRecordsOn && d.chatOn);
  ASSERT_EQ(d.addresses.size(), AllDirectoryKeys().size());
  for (const auto& [key, value] : d.addresses)
    EXPECT_EQ(records::DecipherAddress(value), content.plainAddresses.at(key));
  content.chatPaused = true;
  const ServiceDirectory paused = ReadServiceDirectory(true, ComposeServiceDirectory(content));
  EXPECT_TRUE(paused.worldRecordsOn);
  EXPECT_FALSE(paused.chatOn);
}

// Keys are found by search inside the text, so no key may contain another key or a pause marker,
// and no pause marker may contain a key.
TEST(Directory, NoKeyIsFoundInsideAnother) {
  for (const DirectoryKey a : AllDirectoryKeys())
    for (const DirectoryKey b : AllDirectoryKeys())
      if (a != b) EXPECT_FALSE(QByteArray(KeyText(b)).contains(KeyText(a))) << KeyText(a) << " in " << KeyText(b);
  for (const DirectoryKey a : AllDirectoryKeys())
    for (const char* pause : {"WTGamesPause", "CTGamesPause"})
      EXPECT_FALSE(QByteArray(KeyText(a)).contains(pause) || QByteArray(pause).contains(KeyText(a)));
}

// Every line ends in CR LF after reading, whether it had LF, CR LF or nothing. Empty text stays
// empty.
TEST(Directory, OwnAddressLinesEndWithCrLf) {
  EXPECT_EQ(ReadOwnAddressReply("10.1.2.3"), "10.1.2.3\r\n");
  EXPECT_EQ(ReadOwnAddressReply("10.1.2.3\n"), "10.1.2.3\r\n");
  EXPECT_EQ(ReadOwnAddressReply("a\nb\r\n"), "a\r\nb\r\n");
  EXPECT_EQ(ReadOwnAddressReply(""), "");
  EXPECT_EQ(ComposeOwnAddressReply("127.0.0.1"), "127.0.0.1\r\n");
  EXPECT_EQ(ReadOwnAddressReply(ComposeOwnAddressReply("127.0.0.1")), "127.0.0.1\r\n");
}

// Only the first marker counts. Up to five digits after it are read, so "ZelNews12" gives 12, and
// a non-digit in the slot or no digits give 0. NewsMarker pads to five digits and caps at 99999.
TEST(Directory, NewsNumberIsTheFiveCharactersAfterTheMarker) {
  const struct {
    const char* page;
    int number;
  } cases[] = {
      {"<p>ZelNews00042</p>", 42}, {"ZelNews12345ZelNews99999", 12345}, {"none", 0},
      {"ZelNews12", 12},           {"ZelNews1a345", 0},                  {"ZelNews", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadNewsNumber(c.page), c.number) << c.page;
  EXPECT_EQ(NewsMarker(42), "ZelNews00042");
  EXPECT_EQ(NewsMarker(123456), "ZelNews99999");
  EXPECT_EQ(ReadNewsNumber("<html>" + NewsMarker(7) + "</html>"), 7);
}

// The count after SecAdv0000= must be a number above 3. Each entry N has fields SecAdvNNNI,
// SecAdvNNNN and SecAdvNNNL for image, name and link, and an entry with none of them is a default
// Advert.
TEST(Directory, AdvertListNeedsMoreThanThree) {
  EXPECT_FALSE(ReadAdvertList("nothing"));
  EXPECT_FALSE(ReadAdvertList("SecAdv0000=003##"));
  EXPECT_FALSE(ReadAdvertList("SecAdv0000=0x4##"));
  const auto list = ReadAdvertList(
      "SecAdv0000=004##\nSecAdv001I=http://h/1.jpg##SecAdv001N=Game One##SecAdv001L=http://h/1##"
      "SecAdv004N=Four##");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 4u);
  EXPECT_EQ((*list)[0], (Advert{"http://h/1.jpg", "Game One", "http://h/1"}));
  EXPECT_EQ((*list)[3].name, "Four");
  EXPECT_EQ((*list)[1], Advert{});

  std::vector<Advert> adverts;
  for (int i = 1; i <= 5; ++i)
    adverts.push_back({"http://h/p#" + std::to_string(i), "Name #" + std::to_string(i) + "\n", "http://h/l"});
  // Composing writes CR LF line ends. A '#' inside a link becomes %23, and in a name a '#' becomes
  // '_' and a newline becomes a space, so no field can end early at "##".
  const QByteArray text = ComposeAdvertList(adverts);
  EXPECT_TRUE(text.startsWith("SecAdv0000=005##\r\nSecAdv001I=http://h/p%231##\r\nSecAdv001N=Name _1 ##\r\n"));
  const auto back = ReadAdvertList(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 5u);
  EXPECT_EQ((*back)[4], (Advert{"http://h/p%235", "Name _5 ", "http://h/l"}));
}
