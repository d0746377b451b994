"""Return codes of the KX81CAL library and the exception that carries a failed one."""

from __future__ import annotations

OK = 0
BAD_FORMAT = 16
GPIB_FAILURE = 32
INSTRUMENT_ERROR = 64
BAD_ARGUMENT = 128
SHORT_REPLY = 256

_RESULTS = {
    OK: "success",
    BAD_FORMAT: "bad EEPROM block format",
    GPIB_FAILURE: "GPIB failure",
    INSTRUMENT_ERROR: "instrument error",
    BAD_ARGUMENT: "argument refused before the bus",
    SHORT_REPLY: "short reply",
}

_STATUS_BITS = (
    (0x01, "bus error"),
    (0x02, "invalid command"),
    (0x04, "invalid parameter"),
    (0x08, "converter error"),
    (0x10, "auto-zero error"),
    (0x20, "excitation error"),
    (0x80, "command in progress"),
)

_GPIB_ERRORS = {
    0: "EDVR", 1: "ECIC", 2: "ENOL", 3: "EADR", 4: "EARG", 5: "ESAC", 6: "EABO", 7: "ENEB",
    8: "EDMA", 10: "EOIP", 11: "ECAP", 12: "EFSO", 14: "EBUS", 15: "ESTB", 16: "ESRQ", 20: "ETAB",
}


def result_of(code: int) -> int:
    """The library's result, bits 0-15 of a return code."""
    return code & 0xFFFF


def status_of(code: int) -> int:
    """The instrument's status byte less its service-request bit, bits 16-23."""
    return (code >> 16) & 0xFF


def gpib_error_of(code: int) -> int:
    """The GPIB driver's error code (iberr), bits 24-31."""
    return (code >> 24) & 0xFF


def describe(code: int) -> str:
    """One line that decodes a return code; results and bits without a name read as numbers."""
    result, status, gpib = result_of(code), status_of(code), gpib_error_of(code)
    text = f"return code 0x{code & 0xFFFFFFFF:08x}: result {result}"
    if result in _RESULTS:
        text += " " + _RESULTS[result]
    text += f", status 0x{status:02x}"
    if status == 0 and result == INSTRUMENT_ERROR:
        text += " (the card's command-status word was not 0)"
    names = [name for bit, name in _STATUS_BITS if status & bit]
    if names:
        text += " " + ", ".join(names)
    text += f", GPIB error {gpib}"
    if gpib == 0 and result == GPIB_FAILURE:
        text += " (EDVR, or none: no service request, no completion in time, no driver)"
    elif gpib:
        text += (" " + _GPIB_ERRORS[gpib]) if gpib in _GPIB_ERRORS else ""
    return text


class Kx81Error(Exception):
    """A library or bus call returned a non-zero return code.

    Attributes:
        code: the packed 32-bit return code.
        result: the library's result (``INSTRUMENT_ERROR``, ``GPIB_FAILURE``, ...).
        status: the instrument's status byte less its service-request bit.
        gpib_error: the GPIB driver's error code (iberr).
        call: what was being done.
    """

    def __init__(self, call: str, code: int) -> None:
        self.call = call
        self.code = code & 0xFFFFFFFF
        self.result = result_of(code)
        self.status = status_of(code)
        self.gpib_error = gpib_error_of(code)
        super().__init__(f"{call} failed: {describe(code)}")


class EepromVerifyError(Exception):
    """A byte written to a card's EEPROM did not read back as written.

    Attributes:
        address: the EEPROM address.
        wanted: the byte written.
        now: the byte the card holds (None when it could not be read back).
    """

    def __init__(self, slot: int, address: int, wanted: int, now: int | None) -> None:
        self.slot, self.address, self.wanted, self.now = slot, address, wanted, now
        held = "could not be read back" if now is None else f"reads back 0x{now:02x}"
        super().__init__(f"slot {slot}: EEPROM 0x{address:04x} was written 0x{wanted:02x} but {held}")
