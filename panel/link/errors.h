// The panel's run-time errors: a number and a description, thrown as one exception type.
// Every event handler traps them; the number tells the trap what happened, and 28000 says
// that a report has already shown the failure to the operator.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace panel {

/// The failure has already been shown in a message box (command and library reports).
constexpr int kErrAlreadyShown = 28000;
/// Arithmetic result too large for its type.
constexpr int kErrOverflow = 6;
/// Out of memory.
constexpr int kErrOutOfMemory = 7;
/// An array index outside the array.
constexpr int kErrSubscriptOutOfRange = 9;
/// Division by zero.
constexpr int kErrDivisionByZero = 11;
/// A value of the wrong kind.
constexpr int kErrTypeMismatch = 13;
/// A shared library (the board driver, KX81CAL) could not be loaded.
constexpr int kErrLibraryNotLoaded = 48;
/// A function was not found in a loaded shared library.
constexpr int kErrFunctionNotFound = 453;
/// Any failure that has no number of its own.
constexpr int kErrApplicationDefined = 95;

/// A run-time error of the panel: what an event handler's trap receives.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& description);
  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }

 private:
  int number_;
  std::string description_;
};

/// The standard description of an error number ("Division by zero", ...); "" when none.
std::string ErrorDescription(int number);

/// Throws RuntimeError(number, description); an empty description takes the standard one.
[[noreturn]] void RaiseError(int number, const std::string& description = {});

/// The error number of a caught exception: a RuntimeError's own number, 9 for
/// std::out_of_range, 6 for std::overflow_error, 7 for std::bad_alloc, 95 for anything else.
int ErrorNumber(const std::exception_ptr& error);

/// ErrorNumber of the exception being handled; call only inside a catch block (0 outside).
int CurrentErrorNumber();

}  // namespace panel
