// CSV fields and records as RFC 4180 has them.
#include <gtest/gtest.h>

#include "csv.h"

namespace {

TEST(Csv, QuotesOnlyWhatNeedsIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"5.000000", "5.000000"}, {"", ""},          {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(kx81tool::CsvField(text), field) << text;
  EXPECT_EQ(kx81tool::CsvRecord({"time", "a,b", ""}), "time,\"a,b\",\r\n");
}

}  // namespace
