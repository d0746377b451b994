#include "link/errors.h"

#include <array>
#include <new>
#include <string_view>

namespace panel {

namespace {

struct ErrorName {
  int number;
  std::string_view description;
};

constexpr std::array kDescriptions{
    ErrorName{kErrOverflow, "Overflow"},
    ErrorName{kErrOutOfMemory, "Out of memory"},
    ErrorName{kErrSubscriptOutOfRange, "Subscript out of range"},
    ErrorName{kErrDivisionByZero, "Division by zero"},
    ErrorName{kErrTypeMismatch, "Type mismatch"},
    ErrorName{kErrLibraryNotLoaded, "Library could not be loaded"},
    ErrorName{kErrApplicationDefined, "Application-defined error"},
    ErrorName{kErrFunctionNotFound, "Function not found in library"},
    ErrorName{kErrAlreadyShown, "Error already shown"},
};

}  // namespace

RuntimeError::RuntimeError(int number, const std::string& description)
    : std::runtime_error(description), number_(number), description_(description) {}

std::string ErrorDescription(int number) {
  for (const ErrorName& entry : kDescriptions) {
    if (entry.number == number) {
      return std::string(entry.description);
    }
  }
  return {};
}

void RaiseError(int number, const std::string& description) {
  throw RuntimeError(number, description.empty() ? ErrorDescription(number) : description);
}

int ErrorNumber(const std::exception_ptr& error) {
  if (!error) {
    return 0;
  }
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeError& e) {
    return e.number();
  } catch (const std::out_of_range&) {
    return kErrSubscriptOutOfRange;
  } catch (const std::overflow_error&) {
    return kErrOverflow;
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  } catch (...) {
    return kErrApplicationDefined;
  }
}

int CurrentErrorNumber() { return ErrorNumber(std::current_exception()); }

}  // namespace panel
