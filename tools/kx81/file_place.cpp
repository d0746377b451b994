#include "file_place.h"

#include <filesystem>
#include <system_error>

namespace kx81tool {

std::string NewFileProblem(const std::string& path) {
  const std::filesystem::path file(path);
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) return "it is a folder; name a file in it";
  if (!std::filesystem::is_directory(folder, ec)) return "there is no folder " + folder.string();
  return {};
}

}  // namespace kx81tool
