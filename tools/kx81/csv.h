// Comma-separated values as RFC 4180 has them: fields quoted when they hold a comma, a quote or
// a line break (quotes doubled inside), records ended by CRLF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx81tool {

std::string CsvField(std::string_view text);
/// The fields joined by commas, with the CRLF that ends a record.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace kx81tool
