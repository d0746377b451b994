#include "link/command_support.h"

#include "link/reports.h"
#include "link/transactions.h"

namespace panel::commands {

void Command(InstrumentLink& link, std::string_view text) {
  SendCommand(link, text);
  ReportCommandError(link);
}

void Query(InstrumentLink& link, std::string_view text, std::string& reply, std::int32_t lCount) {
  reply.assign(static_cast<std::size_t>(lCount), ' ');
  SendQuery(link, text, reply, lCount);
  ReportCommandError(link);
}

void QueryWhole(InstrumentLink& link, std::string_view text, std::string& reply, std::int32_t lCount) {
  Query(link, text, reply, lCount);
  if (link.lRecvCount < lCount) ReportShortReply(link, lCount);
}

}  // namespace panel::commands
