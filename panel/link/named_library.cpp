#include "link/named_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <vector>

#include "link/errors.h"

namespace panel {

namespace {

constexpr int kOpenMode = RTLD_NOW | RTLD_LOCAL;

// dlopen of a bare file name searches the run path of the object that calls it. A
// sanitizer's dlopen wrapper becomes that caller and hides the program's run path, so the
// program's own search directories are tried one by one as well.
// The directories the dynamic linker searches for the program's own dependencies, run path
// included, in search order.
std::vector<std::string> ProgramSearchPath() {
  std::vector<std::string> directories;
  void* program = dlopen(nullptr, RTLD_NOW);
  if (program == nullptr) {
    return directories;
  }
  Dl_serinfo size{};
  if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) {
        directories.emplace_back(info->dls_serpath[i].dls_name);
      }
    }
  }
  dlclose(program);
  return directories;
}

// dlopen of a bare file name searches the run path of the object that calls it. A
// sanitizer's dlopen wrapper becomes that caller and hides the program's run path, so the
// program's own search directories are tried one by one as well.
void* OpenFromProgramSearchPath(const std::string& fileName) {
  for (const std::string& directory : ProgramSearchPath()) {
    if (void* handle = dlopen((directory + "/" + fileName).c_str(), kOpenMode)) {
      return handle;
    }
  }
  return nullptr;
}

}  // namespace

NamedLibrary::~NamedLibrary() {
  if (handle_ != nullptr) {
    dlclose(handle_);
  }
}

void* NamedLibrary::Function(const char* name) {
  if (handle_ == nullptr) {
    handle_ = dlopen(fileName_.c_str(), kOpenMode);
    const char* why = handle_ == nullptr ? dlerror() : nullptr;
    const std::string reason = why != nullptr ? why : fileName_;
    if (handle_ == nullptr && fileName_.find('/') == std::string::npos) {
      handle_ = OpenFromProgramSearchPath(fileName_);
    }
    if (handle_ == nullptr) {
      RaiseError(kErrLibraryNotLoaded, ErrorDescription(kErrLibraryNotLoaded) + ": " + reason);
    }
  }
  void* fn = dlsym(handle_, name);
  if (fn == nullptr) {
    RaiseError(kErrFunctionNotFound,
               ErrorDescription(kErrFunctionNotFound) + ": " + name + " in " + fileName_);
  }
  return fn;
}

void NamedLibrary::Reopen(std::string_view fileName) {
  if (handle_ != nullptr) {
    dlclose(handle_);
    handle_ = nullptr;
  }
  fileName_ = fileName;
}

}  // namespace panel
