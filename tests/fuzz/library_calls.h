// Every export of the library, called with arguments from the fuzzer's input and with
// out-buffers of exactly the size the header documents, on the heap, so that a write past
// one shows at once.
#pragma once

#include <cstddef>

#include "fuzz_input.h"

namespace kxfuzz {

/// Number of exports, SetAddress and WEP included.
std::size_t ExportCount();
/// Calls export `index` (0..ExportCount()-1) with arguments read from in.
void CallExport(std::size_t index, FuzzInput& in);

/// Bytes a block format moves as the header documents it: items "[count] letter", spaces
/// anywhere between them, a 16-bit count (0 or none is 1), letters b c i l f of 1, 1, 2, 4
/// and 4 bytes in either case; a format ends at its zero byte or at the first other letter.
std::size_t BlockSize(const char* format);

}  // namespace kxfuzz
