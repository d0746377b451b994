// A shared library loaded by file name at its first use, with functions bound by name.
// Failures are the panel's run-time errors: 48 when the library cannot be loaded, 453 when
// it lacks the function.
#pragma once

#include <string>
#include <string_view>

namespace panel {

class NamedLibrary {
 public:
  explicit NamedLibrary(std::string_view fileName) : fileName_(fileName) {}
  ~NamedLibrary();
  NamedLibrary(const NamedLibrary&) = delete;
  NamedLibrary& operator=(const NamedLibrary&) = delete;

  /// The address of function `name`, loading the library first if needed; raises error 48
  /// or 453.
  void* Function(const char* name);
  /// Releases the library and takes fileName for the next load.
  void Reopen(std::string_view fileName);
  const std::string& fileName() const { return fileName_; }

 private:
  std::string fileName_;
  void* handle_ = nullptr;
};

/// Binds fn by name at its first call: fn stays set afterwards.
template <typename Fn>
Fn* BindOnce(NamedLibrary& library, Fn*& fn, const char* name) {
  if (fn == nullptr) {
    fn = reinterpret_cast<Fn*>(library.Function(name));
  }
  return fn;
}

}  // namespace panel
