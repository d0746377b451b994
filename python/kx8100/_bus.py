"""ASCII queries the library does not offer ("Q56", "G?", "C1D?", the tables), sent through the
board driver's own entries with the completion check the library's transactions use."""

from __future__ import annotations

import ctypes
import time

from .errors import BAD_ARGUMENT, GPIB_FAILURE, INSTRUMENT_ERROR, SHORT_REPLY, Kx81Error

_ERR = 0x8000
_NL_END = 0x01
_STOP_END = 0x0100
_RQS = 0x40
_COMPLETION_LIMIT_S = 10.0
_MAX_REPLY = 256
_MAX_COMMAND = 255

_OUTCOME = [ctypes.POINTER(ctypes.c_int16), ctypes.POINTER(ctypes.c_int16), ctypes.POINTER(ctypes.c_int32)]


def _pack(result: int, status: int = 0, gpib_error: int = 0) -> int:
    return (gpib_error & 0xFF) << 24 | (status & 0xFF) << 16 | result


class _Outcome:
    def __init__(self) -> None:
        self.sta, self.err, self.count = ctypes.c_int16(), ctypes.c_int16(), ctypes.c_int32()

    def refs(self) -> tuple:
        return ctypes.byref(self.sta), ctypes.byref(self.err), ctypes.byref(self.count)

    def failed(self) -> bool:
        return bool(self.sta.value & _ERR)

    def code(self) -> int:
        return _pack(GPIB_FAILURE, 0, self.err.value)


class Bus:
    """The board driver's Dll entries, bound once."""

    def __init__(self, driver: ctypes.CDLL) -> None:
        self._send = driver.DllSend
        self._send.argtypes = [ctypes.c_int, ctypes.c_uint16, ctypes.c_char_p, ctypes.c_long, ctypes.c_int] + _OUTCOME
        self._receive = driver.DllReceive
        self._receive.argtypes = [ctypes.c_int, ctypes.c_uint16, ctypes.c_void_p, ctypes.c_long, ctypes.c_int] + _OUTCOME
        self._poll = driver.DllReadStatusByte
        self._poll.argtypes = [ctypes.c_int, ctypes.c_uint16, ctypes.POINTER(ctypes.c_short)] + _OUTCOME
        self._wait = driver.DllWaitSRQ
        self._wait.argtypes = [ctypes.c_int, ctypes.POINTER(ctypes.c_short)] + _OUTCOME
        for entry in (self._send, self._receive, self._poll, self._wait):
            entry.restype = None

    def _complete(self, board: int, address: int) -> int:
        """Service request, then the status byte with its RQS bit (a first poll without it is
        repeated once before the next wait)."""
        deadline = time.monotonic() + _COMPLETION_LIMIT_S
        while time.monotonic() < deadline:
            o, srq = _Outcome(), ctypes.c_short()
            self._wait(board, ctypes.byref(srq), *o.refs())
            if o.failed():
                return o.code()
            if srq.value == 0:
                return _pack(GPIB_FAILURE)
            stb = ctypes.c_short()
            for _ in range(2):
                self._poll(board, address, ctypes.byref(stb), *o.refs())
                if o.failed():
                    return o.code()
                if stb.value & _RQS:
                    errors = stb.value & 0xFF & ~_RQS
                    return _pack(INSTRUMENT_ERROR, errors) if errors else 0
        return _pack(GPIB_FAILURE)

    def query(self, board: int, address: int, command: str, count: int) -> bytes:
        """Sends command, reads its reply of exactly count bytes and checks completion."""
        one_line = command.isascii() and not any(c in command for c in "\0\r\n")
        if not (0 < count <= _MAX_REPLY and 0 < len(command) <= _MAX_COMMAND and one_line):
            # repr: the message stays one line whatever the command holds.
            raise Kx81Error(f"query {command[:40]!r}", _pack(BAD_ARGUMENT))
        text = command.encode("ascii")
        o = _Outcome()
        self._send(board, address, text, len(text), _NL_END, *o.refs())
        if o.failed():
            raise Kx81Error(f'query "{command}"', o.code())
        buffer = ctypes.create_string_buffer(_MAX_REPLY)
        self._receive(board, address, buffer, count, _STOP_END, *o.refs())
        if o.failed():
            raise Kx81Error(f'query "{command}"', o.code())
        reply = buffer.raw[: max(o.count.value, 0)]
        code = self._complete(board, address)
        if code == 0 and len(reply) < count:
            code = _pack(SHORT_REPLY)
        if code:
            raise Kx81Error(f'query "{command}"', code)
        return reply
