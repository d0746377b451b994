#include "link/driver_entries.h"

#include "link/named_library.h"

namespace panel::driver {

namespace {

// The driver stays loaded for the whole run: the library loads the same file, so both see
// one bus and one instrument.
NamedLibrary& Library() {
  static NamedLibrary library(GPIBDRV_FILE_NAME);
  return library;
}

template <typename Fn>
Fn* Entry(Fn*& slot, const char* name) {
  return BindOnce(Library(), slot, name);
}

}  // namespace

#define PANEL_DRIVER_ENTRY(Getter, Name)          \
  decltype(&::Name) Getter() {                    \
    static decltype(&::Name) fn = nullptr;        \
    return Entry(fn, #Name);                      \
  }

PANEL_DRIVER_ENTRY(Send, DllSend)
PANEL_DRIVER_ENTRY(Receive, DllReceive)
PANEL_DRIVER_ENTRY(ReadStatusByte, DllReadStatusByte)
PANEL_DRIVER_ENTRY(WaitSRQ, DllWaitSRQ)
PANEL_DRIVER_ENTRY(DevClear, DllDevClear)
PANEL_DRIVER_ENTRY(FindLstn, DllFindLstn)
PANEL_DRIVER_ENTRY(SendIFC, DllSendIFC)

#undef PANEL_DRIVER_ENTRY

}  // namespace panel::driver
