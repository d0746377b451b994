// A client that links to gpib0,29 on the gateway at 127.0.0.1:PORT, locks it, says "locked"
// on standard output and then waits to be killed (it gives up by itself after 30 s).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "vxi11_client.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  gwtest::Vxi11Client client(static_cast<std::uint16_t>(std::atoi(argv[1])));
  const Create_LinkResp link = client.createLink("gpib0,29");
  if (!client.connected() || link.error != VXI11_OK || client.lock(link.lid) != VXI11_OK) return 1;
  std::printf("locked\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(30));
  return 0;
}
