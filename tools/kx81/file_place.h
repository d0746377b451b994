// Whether a path can become a new file: checked before the bus, so that a mistyped folder is
// a usage error at once rather than a failure after minutes of bus traffic.
#pragma once

#include <string>

namespace kx81tool {

/// Empty when path names a file that may be created or replaced (its folder exists and the
/// path is no folder); otherwise what is wrong: "it is a folder; ...", "there is no folder /no".
std::string NewFileProblem(const std::string& path);

}  // namespace kx81tool
