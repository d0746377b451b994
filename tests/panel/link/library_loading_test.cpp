#include <gtest/gtest.h>

#include <string>

#include "link/errors.h"
#include "link/library_bindings.h"
#include "link/named_library.h"
#include "raised_error.h"

namespace panel {
namespace {

TEST(NamedLibraryTest, MissingLibraryIsError48AndMissingFunction453) {
  NamedLibrary missing("libkx-not-installed.so");
  EXPECT_EQ(Raised([&] { missing.Function("anything"); }), kErrLibraryNotLoaded);

  NamedLibrary libc("libc.so.6");
  EXPECT_NE(libc.Function("strlen"), nullptr);
  EXPECT_EQ(Raised([&] { libc.Function("KX81RDDAC"); }), kErrFunctionNotFound);
}

TEST(NamedLibraryTest, BindOnceKeepsTheFirstBinding) {
  NamedLibrary libc("libc.so.6");
  using StrlenFn = std::size_t(const char*);
  StrlenFn* fn = nullptr;
  EXPECT_EQ(BindOnce(libc, fn, "strlen")("8100"), 4U);
  libc.Reopen("libkx-not-installed.so");
  // Already bound: the library is not asked again.
  EXPECT_EQ(BindOnce(libc, fn, "strlen")("rack"), 4U);
}

class LibraryBindingLoadTest : public ::testing::Test {
 protected:
  void TearDown() override { lib::UseLibraryFile(lib::kKx81CalFileName); }
};

TEST_F(LibraryBindingLoadTest, BindingsRaiseLoadErrorsWithoutAMessage) {
  std::int16_t value = 7;
  lib::UseLibraryFile("libkx-not-installed.so");
  EXPECT_EQ(Raised([&] { static_cast<void>(lib::kx81RdDac(3, 0, value)); }), kErrLibraryNotLoaded);
  lib::UseLibraryFile("libc.so.6");
  EXPECT_EQ(Raised([&] { static_cast<void>(lib::kx81RdDac(3, 0, value)); }), kErrFunctionNotFound);
  EXPECT_EQ(Raised([&] { lib::kx81SetAddress(0, 29); }), kErrFunctionNotFound);
  EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace panel
