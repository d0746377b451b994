// How a board driver outcome (ibsta, iberr) becomes a VXI-11 error code. One table; the
// gateway's guide prints the same rows.
#pragma once

#include <span>

#include "bus.h"

namespace gateway {

struct ErrorRow {
  int iberr;
  const char* name;
  int vxi11;  // what a core I/O procedure replies
};

/// Every iberr the board driver names, in order, with its VXI-11 error.
std::span<const ErrorRow> ErrorTable();

/// VXI-11 error for a driver call's outcome: 0 when ERR is clear, else the table's row
/// (a time-out, TIMO or EABO, is the I/O time-out error; an unlisted iberr an I/O error).
int Vxi11Error(const BusOutcome& outcome);

/// Name of an iberr for the log ("ENOL"), "?" when unknown.
const char* IberrName(int iberr);

}  // namespace gateway
