// kx81 eeprom dump, restore and verify and kx81 backup on the built-in rack: the round trip,
// the refusals that write nothing, and faults that strike part-way through a restore.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "kx81_fixture.h"
#include "sim/card.h"

namespace kx81test {
namespace {

constexpr int kSlot = 3;          // an 8110, serial K1100932
constexpr int kFree = 0x700;      // past the option bytes and trim records
constexpr const char* kWriteAt0705 = ">000008a00705";  // slot 3's byte write at 0x0705, before its digits

class Kx81Eeprom : public Kx81Test {
 protected:
  Kx81Eeprom() {
    auto& ee = eeprom();
    for (int i = 0; i < 16; ++i) ee[static_cast<std::size_t>(kFree + i)] = static_cast<std::uint8_t>(0x10 + i);
    original = ee;
  }
  std::array<std::uint8_t, sim::kEepromSize>& eeprom(int slot = kSlot) { return rack->card(slot)->eeprom; }
  // The card after someone wrote over 16 calibration bytes.
  void Damage() {
    for (int i = 0; i < 16; ++i) eeprom()[static_cast<std::size_t>(kFree + i)] = 0xEE;
  }
  std::string Dump() {
    const std::string path = dir + "/card.json";
    const RunResult r = Run({"eeprom", "dump", std::to_string(kSlot), "-o", path});
    EXPECT_EQ(r.exit, 0) << r.err;
    return path;
  }

  std::string dir = TestFolder();
  std::array<std::uint8_t, sim::kEepromSize> original{};
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(Kx81Eeprom, BackupChangeRestoreVerify) {
  RunResult r = Run({"backup", dir});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 7);
  const std::string image = dir + "/slot03-K1100932.json";
  ASSERT_TRUE(std::filesystem::exists(image)) << r.out;

  Damage();
  r = Run({"eeprom", "verify", image, "3"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("0x0700: card 0xee, image 0x10"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("16 bytes differ"), std::string::npos) << r.err;

  r = Run({"eeprom", "restore", image, "3"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "slot 3: stored and read back 16 bytes: 0x0700-0x070f\n");
  EXPECT_EQ(eeprom(), original);

  r = Run({"eeprom", "verify", image, "3"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("holds " + image + " exactly"), std::string::npos);
  EXPECT_EQ(Run({"eeprom", "restore", image, "3"}).out, "slot 3 already holds " + image + ": nothing to write\n");
}

TEST_F(Kx81Eeprom, DumpIsACompleteSealedImage) {
  const auto doc = nlohmann::json::parse(Slurp(Dump()));
  EXPECT_EQ(doc["size"], 2048);
  EXPECT_EQ(doc["card"]["serial"], "K1100932");
  EXPECT_EQ(doc["card"]["model"], "8110-A");
  EXPECT_EQ(doc["card"]["commandSet"], 2);
  EXPECT_EQ(doc["card"]["firmware"], "V3.01");
  EXPECT_EQ(doc["sha256"].get<std::string>().size(), 64u);
  EXPECT_EQ(doc["data"][kFree / 32].get<std::string>().substr(0, 8), "10111213");
  // To standard output the same image, and the image file is refused nowhere.
  const RunResult r = Run({"eeprom", "dump", "3"});
  EXPECT_EQ(nlohmann::json::parse(r.out)["sha256"], doc["sha256"]);
}

TEST_F(Kx81Eeprom, DryRunWritesNothing) {
  const std::string image = Dump();
  Damage();
  const RunResult r = Run({"eeprom", "restore", image, "3", "--dry-run"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("0x070f: 0xee -> 0x1f\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("would write 16 bytes; nothing was written"), std::string::npos);
  EXPECT_EQ(eeprom()[kFree], 0xEE);
}

TEST_F(Kx81Eeprom, AnotherCardsImageOnlyWithForce) {
  const std::string image = Dump();
  const auto before = eeprom(1);
  RunResult r = Run({"eeprom", "restore", image, "1"});
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("is the image of 8110-A K1100932 (command set 2), but slot 1 holds 8130-01 K1300417"),
            std::string::npos) << r.err;
  EXPECT_EQ(eeprom(1), before);
  r = Run({"eeprom", "verify", image, "1"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("and it is another card"), std::string::npos) << r.err;

  r = Run({"eeprom", "restore", image, "1", "--force"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(eeprom(1), original);
}

TEST_F(Kx81Eeprom, DamagedFilesRefusedBeforeTheBus) {
  const std::string good = Slurp(Dump());
  auto doc = nlohmann::json::parse(good);
  auto shorter = doc;
  shorter["data"].erase(shorter["data"].begin());
  auto tampered = doc;
  tampered["data"][kFree / 32] = std::string("ff") + doc["data"][kFree / 32].get<std::string>().substr(2);
  auto badDigit = doc;
  badDigit["data"][0] = std::string("zz") + doc["data"][0].get<std::string>().substr(2);
  auto noCard = doc;
  noCard.erase("card");
  auto versionText = doc;
  versionText["version"] = "1";
  auto formatNumber = doc;
  formatNumber["format"] = 5;
  auto sizeFraction = doc;
  sizeFraction["size"] = 2048.5;
  auto serialNumber = doc;
  serialNumber["card"]["serial"] = 1100932;
  const std::pair<std::string, const char*> cases[] = {
      {good.substr(0, good.size() / 2), "it is not valid JSON"},
      {"[1, 2, 3]", "it is no kx81 EEPROM image"},
      {shorter.dump(), "it holds 2016 bytes (size 2048), not the card's 2048"},
      {tampered.dump(), "its SHA-256 does not match its bytes"},
      {badDigit.dump(), "no hexadecimal digit"},
      {noCard.dump(), "field \"card\" is missing"},
      {versionText.dump(), "image version \"1\" is not 1"},
      {formatNumber.dump(), "it is no kx81 EEPROM image"},
      {sizeFraction.dump(), "field \"size\" is not a whole number"},
      {serialNumber.dump(), "field \"serial\" is not a text"},
  };
  Damage();
  const auto damaged = eeprom();
  const int callsBefore = busCalls();
  for (const auto& [text, message] : cases) {
    const std::string path = dir + "/damaged.json";
    Spit(path, text);
    for (const char* command : {"restore", "verify"}) {
      const RunResult r = Run({"eeprom", command, path, "3"});
      EXPECT_EQ(r.exit, 2) << message;
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
  }
  // Paths that name no image file: a device is never read (/dev/zero would fill memory; the
  // harmless /dev/null stands for it), a folder is named as such.
  const std::pair<std::string, const char*> places[] = {
      {dir + "/missing.json", "No such file"},
      {"/dev/null", "cannot read /dev/null: not a regular file"},
      {dir, "it is a folder, not an image file"},
  };
  for (const auto& [path, message] : places) {
    const RunResult r = Run({"eeprom", "verify", path, "3"});
    EXPECT_EQ(r.exit, 2) << path;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  EXPECT_EQ(busCalls(), callsBefore);
  EXPECT_EQ(eeprom(), damaged);
}

TEST_F(Kx81Eeprom, WriteFaultPartWaySaysWhichAddressesHoldWhat) {
  const std::string image = Dump();
  Damage();
  rack->faults().addStatusBits({std::string(kWriteAt0705) + "??", 0x04, sim::kForever});
  const RunResult r = Run({"eeprom", "restore", image, "3"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("slot 3: stored and read back 5 bytes: 0x0700-0x0704\n"), std::string::npos) << r.out;
  // The card took the byte but reported the write as failed: the report says what it holds.
  EXPECT_NE(r.out.find("the write failed at 0x0705: it reads back 0x15 (the image has 0x15, the card had 0xee)"),
            std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not written: 10 bytes, 0x0706-0x070f; they hold what they held before"), std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("stopped at the write of 0x0705: return code 0x00040040"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(eeprom()[kFree + 6], 0xEE);
}

TEST_F(Kx81Eeprom, ByteThatDoesNotStoreIsNeverReportedStored) {
  const std::string image = Dump();
  Damage();
  // A cell stuck at 0xee: its writes reach the card as writes of 0xee.
  InterceptMessages([](std::string_view message, sim::Rack&) {
    std::string m(message);
    if (m.starts_with(">000008a00707")) m = ">000008a00707ee";
    return m;
  });
  const RunResult r = Run({"eeprom", "restore", image, "3", "--json"});
  EXPECT_EQ(r.exit, 1);
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["stored"].size(), 15u);
  ASSERT_EQ(doc["mismatches"].size(), 1u);
  EXPECT_EQ(doc["mismatches"][0]["address"], 0x707);
  EXPECT_EQ(doc["mismatches"][0]["now"], 0xEE);
  EXPECT_EQ(doc["complete"], false);
  EXPECT_NE(r.err.find("1 of 16 written bytes do not read back as written"), std::string::npos) << r.err;
}

TEST_F(Kx81Eeprom, InterruptStopsBetweenWritesAndReports) {
  const std::string image = Dump();
  Damage();
  auto writes = std::make_shared<int>(0);
  InterceptMessages([writes](std::string_view message, sim::Rack&) {
    if (message.starts_with(">000008a0") && ++*writes == 5) std::raise(SIGINT);  // Ctrl+C during the 5th write
    return std::string(message);
  });
  const RunResult r = Run({"eeprom", "restore", image, "3"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.out.find("stored and read back 5 bytes: 0x0700-0x0704"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("not written: 11 bytes, 0x0705-0x070f"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("was interrupted"), std::string::npos) << r.err;
  EXPECT_EQ(eeprom()[kFree + 5], 0xEE);
}

TEST_F(Kx81Eeprom, BackupNeverOverwrites) {
  const std::string existing = dir + "/slot03-K1100932.json";
  Spit(existing, "keep me");
  const RunResult r = Run({"backup", dir});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find(existing + " exists already; nothing was overwritten"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 of 7 cards failed; the other 6 are stored in " + dir), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(existing), "keep me");
  EXPECT_TRUE(std::filesystem::exists(dir + "/slot01-K1300417.json"));
  // No file of a card is left half-written, and no temporary file stays behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_TRUE(entry.path().string().ends_with(".json")) << entry.path();
  }
}

TEST_F(Kx81Eeprom, DumpDestinationCheckedBeforeTheBus) {
  const std::pair<std::string, std::string> cases[] = {
      {dir, "it is a folder; name a file in it"},
      {dir + "/no/card.json", "there is no folder " + dir + "/no"},
  };
  for (const auto& [path, message] : cases) {
    const RunResult r = Run({"eeprom", "dump", "3", "-o", path});
    EXPECT_EQ(r.exit, 2) << path;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  EXPECT_EQ(busCalls(), 0);
}

TEST_F(Kx81Eeprom, ReadFailureNamesTheAddress) {
  FailFromNth("<00000820", 100, 0x01);  // the 100th EEPROM read of slot 3: address 0x0063
  const RunResult r = Run({"eeprom", "dump", "3", "-o", dir + "/never.json"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("reading EEPROM address 0x0063 of slot 3 failed"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir + "/never.json"));
}

}  // namespace
}  // namespace kx81test
