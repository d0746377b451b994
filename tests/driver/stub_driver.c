/* A minimal board driver for the loader tests: every routine succeeds at once, as an
 * instrument that has always just finished would answer. Built with STUB_WITHOUT_WAITSRQ it
 * lacks one routine, as a foreign or broken driver might. */
#include <string.h>

#define STUB_API __attribute__((visibility("default")))

STUB_API int ibsta, iberr, ibcnt;
STUB_API long ibcntl;

static void Done(long count) {
  ibsta = 0x0100;
  iberr = 0;
  ibcnt = (int)count;
  ibcntl = count;
}

STUB_API void Send(int board, unsigned short address, const void *buffer, long count, int eotmode) {
  (void)board, (void)address, (void)buffer, (void)eotmode;
  Done(count);
}

STUB_API void Receive(int board, unsigned short address, void *buffer, long count, int termination) {
  (void)board, (void)address, (void)termination;
  memset(buffer, 0, (size_t)count);
  Done(count);
}

STUB_API void ReadStatusByte(int board, unsigned short address, short *result) {
  (void)board, (void)address;
  *result = 0x40;
  Done(0);
}

#ifndef STUB_WITHOUT_WAITSRQ
STUB_API void WaitSRQ(int board, short *result) {
  (void)board;
  *result = 1;
  Done(0);
}
#endif
