// How a VXI-11 gateway's error code becomes the iberr of the routine that got it: the inverse
// of a gateway's own table. A core I/O procedure may answer only with the standard's few I/O
// errors, so several bus faults arrive as one code; each code comes back as the fault it
// usually stands for on a GPIB gateway.
#pragma once

#include <span>

#include "call.h"

namespace gpibdrv {

struct Vxi11ErrorRow {
  int code;          // the gateway's error code
  const char* text;  // the standard's name of it
  int iberr;         // what the routine reports
};

/// Every error code the standard defines, in order.
std::span<const Vxi11ErrorRow> Vxi11ErrorTable();

/// The failed outcome for a gateway error code (ERR, with TIMO for a time-out or an abort);
/// a code the table does not list is EDVR.
Outcome Vxi11Failure(int code, long count = 0);

/// The standard's name of a code ("I/O timeout"), or "unknown error".
const char* Vxi11ErrorText(int code);

}  // namespace gpibdrv
