// The iberr table: what a failed driver call becomes, and the guide's table says the same.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "error_map.h"
#include "vxi11.h"

namespace {

using gateway::BusOutcome;

TEST(ErrorMap, OutcomesBecomeTheirVxi11Errors) {
  const struct {
    BusOutcome outcome;
    int error;
  } cases[] = {
      {{GPIB_CMPL, 0, 3}, VXI11_OK},
      {{GPIB_CMPL | GPIB_END, GPIB_ENOL, 3}, VXI11_OK},  // iberr means nothing without ERR
      {{GPIB_ERR, GPIB_ENOL, 0}, VXI11_ERR_IO},
      {{GPIB_ERR | GPIB_TIMO, GPIB_EABO, 0}, VXI11_ERR_IO_TIMEOUT},
      {{GPIB_ERR | GPIB_TIMO, GPIB_EDVR, 0}, VXI11_ERR_IO_TIMEOUT},
      {{GPIB_ERR, GPIB_EABO, 0}, VXI11_ERR_IO_TIMEOUT},
      {{GPIB_ERR, GPIB_EARG, 0}, VXI11_ERR_PARAMETER},
      {{GPIB_ERR, GPIB_ECAP, 0}, VXI11_ERR_NOT_SUPPORTED},
      {{GPIB_ERR, 99, 0}, VXI11_ERR_IO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome.err);
    EXPECT_EQ(gateway::Vxi11Error(c.outcome), c.error);
  }
}

TEST(ErrorMap, TheGuidesTableIsTheGatewaysTable) {
  std::ifstream guide(GATEWAY_GUIDE);
  ASSERT_TRUE(guide) << GATEWAY_GUIDE;
  std::stringstream text;
  text << guide.rdbuf();
  const std::string all = text.str();
  const std::regex row(R"(\n\| (\d+) \| (E[A-Z]+) \| (\d+) \|)");
  std::vector<std::string> documented;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), row); it != std::sregex_iterator(); ++it) {
    documented.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  }
  std::vector<std::string> table;
  for (const gateway::ErrorRow& r : gateway::ErrorTable()) {
    table.push_back(std::to_string(r.iberr) + " " + r.name + " " + std::to_string(r.vxi11));
  }
  EXPECT_EQ(documented, table);
}

}  // namespace
