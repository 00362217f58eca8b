// Inputs the fuzz targets found, each replayed through the property it broke.
// The files in data/ are the targets' inputs, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "game/core/UserInfo.h"
#include "platform/files.h"

namespace {

std::string Data(const std::string& name) {
  auto text = platform::read_binary_file(std::string(SPIRITWALK_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(text) << name;
  return text.value_or("");
}

std::string OneLine(std::string s) {
  std::erase(s, '\n');
  return s;
}

// A name of bytes that are no UTF-8, with C1 controls among them: dropping a
// control joined the bytes around it into a new one, so every save wrote a
// different name.
TEST(FuzzRegressions, UserInfoNameWithC1ControlsSavesTheNameItReads) {
  UserInfo u;
  u.Load(Data("userinfo_name_c1_controls.txt"));
  const std::string saved = u.Save();
  UserInfo again;
  again.Load(OneLine(saved));
  EXPECT_EQ(again.Save(), saved);

  // The smallest form: 0xC2 0xC2 0x85 0x85 is one control inside another.
  UserInfo small;
  small.username = "a\xC2\xC2\x85\x85z";
  UserInfo read;
  read.Load(OneLine(small.Save()));
  EXPECT_EQ(read.username, "az");
  small.username = "a\xC2\x01\x85z";  // a C0 control between the two bytes
  read.Load(OneLine(small.Save()));
  EXPECT_EQ(read.username, "az");
}

}  // namespace
