// Every message the settings checker can print is in its table, and every
// text of the table is listed in docs/settings.md, placeholders and all, so
// that a new message cannot ship without its cause and fix documented.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "checker/check_messages.h"

namespace {

std::string readFile(const char* path) {
  std::string text;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) text.append(buffer, got);
  std::fclose(file);
  return text;
}

}  // namespace

TEST(CheckerMessages, EveryIdHasOneRowOfItsOwn) {
  std::set<int> seen;
  for (std::size_t i = 0; i < kvarnel::MESSAGE_COUNT; ++i) {
    EXPECT_TRUE(seen.insert(static_cast<int>(kvarnel::MESSAGES[i].id)).second) << kvarnel::MESSAGES[i].text;
  }
  // The ids are dense from the first to the last.
  const int last = static_cast<int>(kvarnel::MessageId::InternalFailure);
  for (int id = 0; id <= last; ++id) {
    EXPECT_EQ(static_cast<int>(kvarnel::messageText(static_cast<kvarnel::MessageId>(id)).id), id) << "id " << id;
  }
  EXPECT_EQ(kvarnel::MESSAGE_COUNT, static_cast<std::size_t>(last + 1));
}

TEST(CheckerMessages, EveryMessageIsInTheSettingsReference) {
  std::string docs = readFile(KVARNEL_SETTINGS_DOC);
  ASSERT_FALSE(docs.empty()) << KVARNEL_SETTINGS_DOC;
  for (std::size_t i = 0; i < kvarnel::MESSAGE_COUNT; ++i) {
    std::string quoted = std::string("`") + kvarnel::MESSAGES[i].text + "`";
    EXPECT_NE(docs.find(quoted), std::string::npos) << "docs/settings.md does not list " << quoted;
  }
}
