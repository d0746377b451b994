/* The GPIB board driver's C interface: the IEEE 488.2 routines with linux-gpib-compatible
 * signatures, the outcome globals, and the Dll entries that take the caller's own outcome
 * variables. Both the KX81CAL library and the front panel load the driver by file name
 * (GPIBDRV_FILE_NAME) and bind these routines by name; nothing links against it directly. */
#ifndef GPIBDRV_GPIB_USER_H
#define GPIBDRV_GPIB_USER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(GPIBDRV_BUILDING)
#define GPIBDRV_API __attribute__((visibility("default")))
#else
#define GPIBDRV_API
#endif

/* File name of the board driver; both loaders use exactly this name. */
#define GPIBDRV_FILE_NAME "libgpibdrv.so"

/* A device address: primary address in the low byte, secondary in the high byte. */
typedef uint16_t Addr4882_t;
#define GPIB_NOADDR ((Addr4882_t)0xFFFF) /* ends an address list */

/* ibsta bits. */
enum {
  GPIB_ERR = 0x8000,  /* the call failed; iberr says why */
  GPIB_TIMO = 0x4000, /* time limit exceeded */
  GPIB_END = 0x2000,  /* EOI seen at the end of a read */
  GPIB_SRQI = 0x1000, /* SRQ asserted on the bus */
  GPIB_CMPL = 0x0100  /* I/O completed */
};

/* iberr codes. */
enum {
  GPIB_EDVR = 0,  /* system error: driver or backend not available */
  GPIB_ECIC = 1,  /* board is not controller-in-charge */
  GPIB_ENOL = 2,  /* no listeners at the address */
  GPIB_EADR = 3,  /* addressing error */
  GPIB_EARG = 4,  /* invalid argument */
  GPIB_ESAC = 5,  /* board is not system controller */
  GPIB_EABO = 6,  /* I/O aborted (time-out) */
  GPIB_ENEB = 7,  /* no such board */
  GPIB_EDMA = 8,
  GPIB_EOIP = 10,
  GPIB_ECAP = 11,
  GPIB_EFSO = 12,
  GPIB_EBUS = 14,
  GPIB_ESTB = 15,
  GPIB_ESRQ = 16,
  GPIB_ETAB = 20
};

/* Send end modes and the receive termination. */
enum {
  GPIB_NULLend = 0x00, /* no terminator, no EOI */
  GPIB_NLend = 0x01,   /* linefeed with EOI after the last byte */
  GPIB_DABend = 0x02,  /* EOI with the last byte */
  GPIB_STOPend = 0x0100 /* Receive: stop at EOI (or at the count) */
};

/* Serial-poll status byte: bit 6 (RQS) is set by a device that requested service. */
enum { GPIB_RQS = 0x40 };

/* Outcome of the last call of the IEEE 488.2 routines below. */
GPIBDRV_API extern int ibsta;
GPIBDRV_API extern int iberr;
GPIBDRV_API extern int ibcnt;
GPIBDRV_API extern long ibcntl;

GPIBDRV_API void Send(int board, Addr4882_t address, const void *buffer, long count, int eotmode);
GPIBDRV_API void Receive(int board, Addr4882_t address, void *buffer, long count, int termination);
GPIBDRV_API void ReadStatusByte(int board, Addr4882_t address, short *result);
GPIBDRV_API void WaitSRQ(int board, short *result);
GPIBDRV_API void DevClear(int board, Addr4882_t address);
GPIBDRV_API void FindLstn(int board, const Addr4882_t *padList, Addr4882_t *resultList, int limit);
GPIBDRV_API void SendIFC(int board);
/* Whether SRQ is asserted on the board now (result 1 or 0), without waiting. */
GPIBDRV_API void TestSRQ(int board, short *result);

/* The panel's entries: the same routines, each leaving its outcome in the caller's variables
 * (status word, error code, 32-bit count) instead of only in the globals. */
GPIBDRV_API void DllSend(int board, Addr4882_t address, const void *buffer, long count, int eotmode,
                         int16_t *sta, int16_t *err, int32_t *cntl);
GPIBDRV_API void DllReceive(int board, Addr4882_t address, void *buffer, long count, int termination,
                            int16_t *sta, int16_t *err, int32_t *cntl);
GPIBDRV_API void DllReadStatusByte(int board, Addr4882_t address, short *result,
                                   int16_t *sta, int16_t *err, int32_t *cntl);
GPIBDRV_API void DllWaitSRQ(int board, short *result, int16_t *sta, int16_t *err, int32_t *cntl);
GPIBDRV_API void DllDevClear(int board, Addr4882_t address, int16_t *sta, int16_t *err, int32_t *cntl);
GPIBDRV_API void DllFindLstn(int board, const Addr4882_t *padList, Addr4882_t *resultList, int limit,
                             int16_t *sta, int16_t *err, int32_t *cntl);
GPIBDRV_API void DllSendIFC(int board, int16_t *sta, int16_t *err, int32_t *cntl);
GPIBDRV_API void DllTestSRQ(int board, short *result, int16_t *sta, int16_t *err, int32_t *cntl);

#ifdef __cplusplus
}
#endif

#endif /* GPIBDRV_GPIB_USER_H */
