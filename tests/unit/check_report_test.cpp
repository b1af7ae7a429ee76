// The checker's report as the program gets it: written as it is made, not
// after the whole file has been read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/settings_check.h"

namespace {

using namespace kvarnel;

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(CheckReport, IsWrittenAsTheFileIsRead) {
  // The same bad keyword stands at both ends of about 2.8 million bytes, so a report held back
  // until the input ran out would show in the byte count taken at its first write.
  const std::string file = "bogus\n" + repeat("# a comment that takes room\n", 100000) + "bogus\n";
  std::size_t consumed = 0;
  ByteSource memory = memoryByteSource(file.data(), file.size());
  ByteSource counting = [&](char* buffer, std::size_t size) {
    long got = memory(buffer, size);
    // Only positive results are added: a negative long cast to size_t would turn into a huge
    // count.
    if (got > 0) consumed += static_cast<std::size_t>(got);
    return got;
  };
  std::vector<std::size_t> consumedAtWrite;
  std::string report;
  CheckOptions options;
  CheckResult result = checkSettings(counting, "f.ini", options, [&](const std::string& text) {
    consumedAtWrite.push_back(consumed);
    report += text;
  });
  EXPECT_EQ(result, CHECK_ERRORS);
  ASSERT_EQ(consumedAtWrite.size(), 2u) << report;
  EXPECT_LT(consumedAtWrite[0], file.size() / 2) << "the first message waited for the file's end";
  // rfind from position 0 can match only at the very start, so this checks the report's prefix.
  EXPECT_EQ(report.rfind("f.ini:1:1: error: unknown keyword \"bogus\"\nbogus\n^~~~~\n", 0), 0u) << report;
}
