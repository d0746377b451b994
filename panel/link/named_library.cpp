#include "link/named_library.h"

#include <dlfcn.h>

#include "link/errors.h"

namespace panel {

NamedLibrary::~NamedLibrary() {
  if (handle_ != nullptr) {
    dlclose(handle_);
  }
}

void* NamedLibrary::Function(const char* name) {
  if (handle_ == nullptr) {
    handle_ = dlopen(fileName_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      RaiseError(kErrLibraryNotLoaded, ErrorDescription(kErrLibraryNotLoaded) + ": " + fileName_);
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
