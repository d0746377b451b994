/* kx81_identify: prints the 8100 system's identification and, for one channel, its serial
 * number, digitizer type, command set, the first calibration EEPROM bytes and four samples.
 *
 *   kx81_identify [channel [board address]]     (defaults: channel 1, board 0, address 29)
 *
 * Exits 0 when every call succeeded, 1 otherwise, 2 on a bad command line. */
#include <stdio.h>
#include <stdlib.h>

#include "kx81cal.h"

static int Check(const char *what, int32_t lRet) {
  if (lRet == 0) return 1;
  fprintf(stderr, "%s failed: 0x%08lx (result %u, status 0x%02x, GPIB error %u)\n", what, (unsigned long)lRet,
         kx81ResultOf(lRet), kx81StatusOf(lRet), kx81GpibErrOf(lRet));
  return 0;
}

/* A whole number from low to high, or 0: the library takes 16-bit values, and a text such as
 * "x" or 99999 would otherwise reach it as some other channel. */
static int ParseNumber(const char *text, long low, long high, int16_t *value) {
  char *end = NULL;
  const long number = strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < low || number > high) return 0;
  *value = (int16_t)number;
  return 1;
}

int main(int argc, char **argv) {
  int16_t channel = 1, board = 0, address = 29;
  if ((argc != 1 && argc != 2 && argc != 4) || (argc > 1 && !ParseNumber(argv[1], 0, 127, &channel)) ||
      (argc > 3 && (!ParseNumber(argv[2], 0, 15, &board) || !ParseNumber(argv[3], 0, 30, &address)))) {
    fprintf(stderr, "usage: kx81_identify [channel (0..127) [board (0..15) address (0..30)]]\n");
    return 2;
  }
  char sysId[13] = "", serial[9] = "";
  int16_t digType = 0, commandSet = 0;
  unsigned char eeprom[4] = {0};
  int16_t samples[4] = {0};
  int ok = 1;

  kx81SetAddress(board, address);
  ok &= Check("kx81RdSysId", kx81RdSysId(sysId));
  if (ok) printf("system: %s\n", sysId);
  ok &= Check("kx81SelectChannel", kx81SelectChannel(channel));
  ok &= Check("kx81RdSerialNumber", kx81RdSerialNumber(serial));
  ok &= Check("kx81RdDigType", kx81RdDigType(channel, &digType));
  ok &= Check("kx81RdCommandSet", kx81RdCommandSet(channel, &commandSet));
  ok &= Check("kx81RdEeBlock", kx81RdEeBlock(channel, 0, eeprom, "4b"));
  ok &= Check("kx81RdData", kx81RdData(samples, 4));
  if (ok) {
    printf("channel %d: serial %s, digitizer type %d, command set %d\n", channel, serial, digType, commandSet);
    printf("EEPROM 0000: %02x %02x %02x %02x\n", eeprom[0], eeprom[1], eeprom[2], eeprom[3]);
    /* The samples arrive high byte first, as raw bytes: decode each with kx81SampleOf. */
    printf("samples: %d %d %d %d\n", kx81SampleOf(samples, 0), kx81SampleOf(samples, 1), kx81SampleOf(samples, 2),
           kx81SampleOf(samples, 3));
  }
  WEP(0);
  return ok ? 0 : 1;
}
