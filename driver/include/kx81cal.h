/* KX81CAL: the 8100 system's driver library.
 *
 * Each function performs one complete, synchronous transaction with the 8100 over GPIB and
 * returns a packed 32-bit return code (see "Return codes" below); 0 is success. The library
 * loads the GPIB board driver (libgpibdrv.so) at its first bus call and keeps one board index,
 * one instrument address and one pair of 256-byte command/reply buffers for all callers; every
 * call holds a library-wide lock for its whole transaction, so calls from several threads are
 * serialised, never interleaved.
 *
 * Interface widths: the 8100's "int" is int16_t, "unsigned" uint16_t, "long" int32_t,
 * "unsigned long" uint32_t, "float" an IEEE single.
 *
 * Names: the shared library exports the upper-case names (KX81RDEEBYTE) with C linkage.
 * Source code may use the mixed-case names (kx81RdEeByte), offered below as inline forwarders;
 * define KX81CAL_NO_MIXED_CASE before including this header to leave them out. */
#ifndef KX81CAL_H
#define KX81CAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KX81CAL_BUILDING)
#define KX81CAL_API __attribute__((visibility("default")))
#else
#define KX81CAL_API
#endif

/* ---- Return codes -------------------------------------------------------------------------
 * bits 0-15  result: one of the KX81_* values below
 * bits 16-23 the instrument's serial-poll status byte less its service-request bit 0x40
 *            (non-zero only with KX81_INSTRUMENT_ERROR from the completion check)
 * bits 24-31 the GPIB driver's iberr (non-zero only with KX81_GPIB_FAILURE)
 * Test the class with kx81ResultOf(lRet) == KX81_...; the results are not bit flags. */
#define KX81_OK 0
#define KX81_BAD_FORMAT 16       /* EEPROM block format letter other than b c i l f */
#define KX81_GPIB_FAILURE 32     /* driver error, no service request, 10 000 ms time-out, no driver */
#define KX81_INSTRUMENT_ERROR 64 /* status byte error bits, or a non-zero command-status word */
#define KX81_BAD_ARGUMENT 128    /* argument rejected before any bus traffic; nothing written */
#define KX81_SHORT_REPLY 256     /* the command completed but its reply had fewer bytes than the
                                    call reads (every read expects a reply of fixed size); the
                                    other fields are 0 and nothing was written */

/* Instrument status byte bits (bits 16-23 of a return code). */
#define KX81_STB_BUS_ERROR 0x01
#define KX81_STB_INVALID_COMMAND 0x02
#define KX81_STB_INVALID_PARAMETER 0x04
#define KX81_STB_CONVERTER_ERROR 0x08
#define KX81_STB_AUTOZERO_ERROR 0x10
#define KX81_STB_EXCITATION_ERROR 0x20
#define KX81_STB_IN_PROGRESS 0x80

/* The library's result (bits 0-15). */
static inline uint16_t kx81ResultOf(int32_t lRet) { return (uint16_t)((uint32_t)lRet & 0xFFFFu); }
/* The instrument's status byte, service-request bit cleared (bits 16-23). */
static inline uint8_t kx81StatusOf(int32_t lRet) { return (uint8_t)(((uint32_t)lRet >> 16) & 0xFFu); }
/* The GPIB driver's error code iberr (bits 24-31). */
static inline uint8_t kx81GpibErrOf(int32_t lRet) { return (uint8_t)(((uint32_t)lRet >> 24) & 0xFFu); }

/* ---- Argument limits (outside them a call returns KX81_BAD_ARGUMENT) ---------------------- */
#define KX81_MAX_CHANNEL 4095   /* iChannel of a primitive or EEPROM call: 0..4095 */
#define KX81_MAX_SAMPLES 128    /* kx81RdData nCount: 1..128 */
#define KX81_MAX_CAL_MODE 8     /* kx81SetCalMode iMode: 0..8 */
#define KX81_GAIN_LIMIT 32768.0f /* kx81SetGain: |Gain| below this (NaN rejected) */

/* Operating-mode bits of kx81SelectOpModes (letters of "C1A?B?Z?E?Y?S?"). */
#define KX81_MODE_AUTOZERO 0x01      /* A: auto-zero enabled */
#define KX81_MODE_BALANCE 0x02       /* B: balance enabled */
#define KX81_MODE_ZERO_CAL 0x04      /* Z: zero calibration */
#define KX81_MODE_EXCITATION 0x08    /* E: excitation on */
#define KX81_MODE_AZ_EXTERNAL 0x10   /* Y: auto-zero source external */
#define KX81_MODE_REMOTE_SENSE 0x40  /* S: remote sense (0x20 is unused) */

/* ---- Address and unload --------------------------------------------------------------------- */
/* Sets the GPIB board index and instrument address for all later calls; no bus traffic; 0. */
KX81CAL_API int32_t KX81SETADDRESS(int16_t iI, int16_t iA);
/* Unload entry: releases the board driver if loaded (the next call loads it again); returns 1. */
KX81CAL_API int16_t WEP(int16_t nParam);

/* ---- ASCII system commands (act on the channel chosen last with kx81SelectChannel) ---------- */
/* "B2": start an auto-zero. */
KX81CAL_API int32_t KX81DOAZRO(void);
/* "C0": reset calibration. */
KX81CAL_API int32_t KX81RESETCAL(void);
/* "Q57": serial-number text, at most 8 characters; pBuf >= 9 bytes, written on success only. */
KX81CAL_API int32_t KX81RDSERIALNUMBER(char *pBuf);
/* "Q2": the 32 configuration bytes copied unchanged into pBuf (16 elements), on success only. */
KX81CAL_API int32_t KX81RDSYSCONFIG(int16_t *pBuf);
/* "Q0": identification text, at most 12 characters; pBuf >= 13 bytes, on success only. */
KX81CAL_API int32_t KX81RDSYSID(char *pBuf);
/* "R1D<n>": nCount (1..128) samples, on success only. Byte order: the instrument sends each
 * sample as a signed 16-bit value HIGH byte first, and pBuf receives the 2 x nCount reply
 * bytes exactly as they arrived. So pBuf[i] is the sample itself only on a big-endian host;
 * on a little-endian host (x86, ARM) each element is byte-swapped (samples 128 and 129 read
 * as -32768 and -32512). Decode with kx81SampleOf(pBuf, i) below, on any host. */
KX81CAL_API int32_t KX81RDDATA(int16_t *pBuf, int16_t nCount);
/* Sample i of a kx81RdData buffer: its two bytes taken high byte first, as a signed value. */
static inline int16_t kx81SampleOf(const int16_t *pBuf, int i) {
  const unsigned char *b = (const unsigned char *)pBuf + 2 * i;
  return (int16_t)(uint16_t)(((unsigned)b[0] << 8) | b[1]);
}
/* "C1A?B?Z?E?Y?S?" from the KX81_MODE_* bits of iMode; other bits are ignored. */
KX81CAL_API int32_t KX81SELECTOPMODES(int16_t iMode);
/* "S<n>": address channel iChannel from now on; any value is sent, "-" when negative. */
KX81CAL_API int32_t KX81SELECTCHANNEL(int16_t iChannel);
/* "C2TR" .. "C2MX": input mode 0..8 (TR VC R1 R2 S1 S2 MV MI MX). */
KX81CAL_API int32_t KX81SETCALMODE(int16_t iMode);
/* "F<n>": filter frequency, passed through. */
KX81CAL_API int32_t KX81SETFILTER(int32_t lFrequency);
/* "G<i>.<dddd>" or "G*<i>.<dddd>" (fVariable non-zero): |Gain| with four truncated decimals. */
KX81CAL_API int32_t KX81SETGAIN(float Gain, int16_t fVariable);
/* "I<n>": current-excitation setting. */
KX81CAL_API int32_t KX81SETIEXC(int16_t iExc);
/* "V<n>": voltage-excitation setting. */
KX81CAL_API int32_t KX81SETVEXC(int16_t iExc);

/* ---- Channel primitives: header, opcode, argument digits, then the command-status check -----
 * Every primitive but kx81RdCmdStatus reads the channel's command-status word afterwards; a
 * non-zero word gives KX81_INSTRUMENT_ERROR with the other fields 0. Reads marked "early" store
 * their value as soon as the reply arrives, so it is written even when the status check fails;
 * the others store it only on full success. One-byte values arrive sign-extended. */
/* Opcode 0x93: test auto-balance. */
KX81CAL_API int32_t KX81DOTESTABAL(int16_t iChannel);
/* Opcode 0x92: test auto-zero. */
KX81CAL_API int32_t KX81DOTESTAZRO(int16_t iChannel);
/* Opcode 0xb2: load hardware calibration; iMode sent unmasked ("%02x"). */
KX81CAL_API int32_t KX81LDHWCAL(int16_t iChannel, int16_t iMode);
/* Opcode 0x1a: converter bits, reply byte 5, stored on success only. */
KX81CAL_API int32_t KX81RDADCBITS(int16_t iChannel, int16_t *pBits);
/* Opcode 0x6a: current-channel converter bits, reply byte 5, stored on success only. */
KX81CAL_API int32_t KX81RDCCADCBITS(int16_t iChannel, int16_t *pBits);
/* Opcode 0x00: the command-status word (reply bytes 4,5 high first); no status check. */
KX81CAL_API int32_t KX81RDCMDSTATUS(int16_t iChannel, int16_t *pStatus);
/* Opcode 0x30: DAC iSelector (masked 0xff); reply bytes 4,5 high first; on success only. */
KX81CAL_API int32_t KX81RDDAC(int16_t iChannel, int16_t iSelector, int16_t *pValue);
/* Opcode 0x66: debug mode word, reply byte 4, early. */
KX81CAL_API int32_t KX81RDDEBUGMODE(int16_t iChannel, int16_t *pMode);
/* Opcode 0x0b: command set, reply byte 5, early. */
KX81CAL_API int32_t KX81RDCOMMANDSET(int16_t iChannel, int16_t *pCS);
/* Opcode 0x0a: digitizer type, reply byte 5, early. */
KX81CAL_API int32_t KX81RDDIGTYPE(int16_t iChannel, int16_t *pDig);
/* Opcode 0x68: firmware revision text from reply byte 4, at most 8 characters; pBuf >= 9
 * bytes; early. */
KX81CAL_API int32_t KX81RDFWREV(int16_t iChannel, char *pBuf);
/* Opcode 0x65: system mode word, reply byte 4 of 5, early. */
KX81CAL_API int32_t KX81RDSYSMODE(int16_t iChannel, int16_t *pMode);
/* Opcode 0x69: second system mode word, reply byte 4 of 6, early. */
KX81CAL_API int32_t KX81RDSYSMODE2(int16_t iChannel, int16_t *pMode);
/* Opcode 0x2f: uncalibrated-range map, reply byte 5, early. */
KX81CAL_API int32_t KX81RDUNCALMAP(int16_t iChannel, int16_t *pMap);
/* Opcode 0xe6: debug mode, iMode AND 0xff. */
KX81CAL_API int32_t KX81SELDEBUGMODE(int16_t iChannel, int16_t iMode);
/* Opcode 0xb1: front-end code, iCode AND 0xff. */
KX81CAL_API int32_t KX81SELFECODE(int16_t iChannel, int16_t iCode);
/* Opcode 0x95: filter by code, iCode AND 0xff. */
KX81CAL_API int32_t KX81SELFILTBYCODE(int16_t iChannel, int16_t iCode);
/* Opcode 0x94: gain by code, iCode AND 0xff. */
KX81CAL_API int32_t KX81SELGAINBYCODE(int16_t iChannel, int16_t iCode);
/* Opcode 0x97: current excitation by code, iCode AND 0xff. */
KX81CAL_API int32_t KX81SELIEXCBYCODE(int16_t iChannel, int16_t iCode);
/* Opcode 0xe5: system mode, iMode AND 0xff with bit 0x04 cleared and bit 0x02 set. */
KX81CAL_API int32_t KX81SELSYSMODE(int16_t iChannel, int16_t iMode);
/* Opcode 0xe9: second system mode, iMode AND 0xff. */
KX81CAL_API int32_t KX81SELSYSMODE2(int16_t iChannel, int16_t iMode);
/* Opcode 0xe2: voltage-calibration attenuator state, iMode AND 0xff. */
KX81CAL_API int32_t KX81SELVCALATTNSTATE(int16_t iChannel, int16_t iMode);
/* Opcode 0x96: voltage excitation by code, iCode AND 0xff. */
KX81CAL_API int32_t KX81SELVEXCBYCODE(int16_t iChannel, int16_t iCode);
/* Opcode 0xb0: DAC iType then iValue as 16-bit hex ("%02x%04x", unmasked). */
KX81CAL_API int32_t KX81WRDAC(int16_t iChannel, int16_t iType, int16_t iValue);

/* ---- Calibration EEPROM: element commands, each followed by the command-status check -------
 * The card refuses an element (an address past the end of its 2 KiB, a write it cannot make)
 * only in its command-status word, which holds the outcome of its last command alone; so
 * every element transfer reads the word right after it, as a primitive does: a refused
 * element gives KX81_INSTRUMENT_ERROR with the other fields 0, and a read stores nothing.
 * A block stops at its first refused element (the elements before it stay transferred).
 * Each element costs two bus transactions. Values are written on full success only.
 * Byte orders, as intended: kx81RdEeWord takes reply byte 4 as the LOW byte, while the block
 * read's "i" element takes it as the HIGH byte; kx81RdEeDWord takes byte 4 as least
 * significant, the block's "l" as most significant; "f" moves the float's bytes unchanged. */
/* Opcode 0x20: one byte, sign-extended to 16 bits (0xc8 arrives as 0xffc8). */
KX81CAL_API int32_t KX81RDEEBYTE(int16_t iChannel, int16_t iAddress, uint16_t *pN);
/* Opcode 0x21: one word, reply byte 4 + 256 x byte 5. */
KX81CAL_API int32_t KX81RDEEWORD(int16_t iChannel, int16_t iAddress, uint16_t *pN);
/* Opcode 0x22: one double word, reply bytes 4..7, byte 4 least significant. */
KX81CAL_API int32_t KX81RDEEDWORD(int16_t iChannel, int16_t iAddress, uint32_t *pN);
/* Opcode 0xa0: writes n AND 0xff. */
KX81CAL_API int32_t KX81WREEBYTE(int16_t iChannel, int16_t iAddress, uint16_t n);
/* Opcode 0xa1: writes n, most significant digits first. */
KX81CAL_API int32_t KX81WREEWORD(int16_t iChannel, int16_t iAddress, uint16_t n);
/* Opcode 0xa2: writes n, most significant digits first. */
KX81CAL_API int32_t KX81WREEDWORD(int16_t iChannel, int16_t iAddress, uint32_t n);
/* Block read from iAddress into pBuf under pFormat: items "[count] letter" with optional
 * spaces; letters (either case) b byte, c checksum byte (not verified), i 16-bit (host order),
 * l 32-bit (host order), f float (bytes unchanged). KX81_BAD_FORMAT on another letter, after
 * the items before it; pBuf must hold the format's total size. */
KX81CAL_API int32_t KX81RDEEBLOCK(int16_t iChannel, int16_t iAddress, unsigned char *pBuf,
                                  const char *pFormat);
/* Block write with the same formats; each "c" stores and sends the byte that makes its
 * section (since the start or the previous c) sum to 0 modulo 256, and writes it into pBuf. */
KX81CAL_API int32_t KX81WREEBLOCK(int16_t iChannel, int16_t iAddress, unsigned char *pBuf,
                                  const char *pFormat);

#ifdef __cplusplus
}
#endif

#include "kx81cal_names.h"

#endif /* KX81CAL_H */
