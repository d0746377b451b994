"""A card's calibration EEPROM: the library's element and block transfers, and Eeprom, the
EEPROM of one channel as a sequence of bytes."""

from __future__ import annotations

import ctypes
import re
import struct
from typing import Any, Iterable, Sequence, overload

from .errors import EepromVerifyError, Kx81Error

SIZE = 2048  # bytes, addresses 0x000..0x7FF

# Element letters of a block format: size in bytes and how the library leaves the value in
# the buffer (b, c bytes; i, l integers in the host's order; f a float's bytes unchanged).
_ELEMENTS = {"b": (1, "B"), "c": (1, "B"), "i": (2, "h"), "l": (4, "i"), "f": (4, "f")}
_ITEM = re.compile(r" *(\d*) *([A-Za-z])")


def parse_format(fmt: str) -> list[str]:
    """The element letters of a block format ("2b c" gives b, b, c), as the library reads it:
    items of an optional count (0 or none is 1) and a letter in either case, spaces between.
    A letter the library does not know raises ValueError, so nothing is transferred."""
    letters: list[str] = []
    at = 0
    while fmt[at:].strip(" "):
        match = _ITEM.match(fmt, at)
        letter = match.group(2).lower() if match else ""
        if letter not in _ELEMENTS:
            raise ValueError(f"block format {fmt!r}: no element letter (b c i l f) at position {at}")
        letters += [letter] * max(int(match.group(1) or 0), 1)
        at = match.end()
    return letters


def _layout(fmt: str) -> tuple[str, int]:
    letters = parse_format(fmt)
    layout = "=" + "".join(_ELEMENTS[letter][1] for letter in letters)
    return layout, struct.calcsize(layout)


class EepromAccess:
    """The library's EEPROM functions as methods of Rack; ``channel`` is the card's slot."""

    def _call(self, name: str, *args: Any) -> None:  # provided by Rack
        raise NotImplementedError

    def rd_ee_byte(self, channel: int, address: int) -> int:
        """kx81RdEeByte: one byte, 0..255 (the library widens it with its sign; undone here)."""
        value = ctypes.c_uint16()
        self._call("kx81RdEeByte", channel, address, ctypes.byref(value))
        return value.value & 0xFF

    def rd_ee_word(self, channel: int, address: int) -> int:
        """kx81RdEeWord: one word, reply byte 4 taken as the low byte."""
        value = ctypes.c_uint16()
        self._call("kx81RdEeWord", channel, address, ctypes.byref(value))
        return value.value

    def rd_ee_dword(self, channel: int, address: int) -> int:
        """kx81RdEeDWord: one double word, reply byte 4 least significant."""
        value = ctypes.c_uint32()
        self._call("kx81RdEeDWord", channel, address, ctypes.byref(value))
        return value.value

    def wr_ee_byte(self, channel: int, address: int, value: int) -> None:
        """kx81WrEeByte: writes ``value`` AND 0xff."""
        self._call("kx81WrEeByte", channel, address, value)

    def wr_ee_word(self, channel: int, address: int, value: int) -> None:
        """kx81WrEeWord: writes a word, most significant byte first."""
        self._call("kx81WrEeWord", channel, address, value)

    def wr_ee_dword(self, channel: int, address: int, value: int) -> None:
        """kx81WrEeDWord: writes a double word, most significant byte first."""
        self._call("kx81WrEeDWord", channel, address, value)

    def rd_ee_block(self, channel: int, address: int, fmt: str) -> bytes:
        """kx81RdEeBlock: the bytes of a record as the library leaves them in its buffer."""
        _, size = _layout(fmt)
        buffer = (ctypes.c_ubyte * max(size, 1))()
        self._call("kx81RdEeBlock", channel, address, buffer, fmt.encode("ascii"))
        return bytes(buffer)[:size]

    def wr_ee_block(self, channel: int, address: int, data: bytes, fmt: str) -> bytes:
        """kx81WrEeBlock: writes a record; returns it with its checksum bytes filled in."""
        _, size = _layout(fmt)
        if len(data) != size:
            raise ValueError(f"block format {fmt!r} moves {size} bytes, not {len(data)}")
        buffer = (ctypes.c_ubyte * max(size, 1)).from_buffer_copy(bytes(data) or b"\0")
        self._call("kx81WrEeBlock", channel, address, buffer, fmt.encode("ascii"))
        return bytes(buffer)[:size]


class Eeprom:
    """The calibration EEPROM of one channel, ``SIZE`` bytes.

    ``eeprom[0x10]`` reads one byte and ``eeprom[0x10:0x20]`` sixteen (as bytes); assigning
    to an index or a slice writes each byte and reads it back, raising EepromVerifyError when
    the card holds something else. ``read_block`` and ``write_block`` move formatted records.
    """

    def __init__(self, rack: EepromAccess, slot: int) -> None:
        self._rack = rack
        self.slot = slot

    def __len__(self) -> int:
        return SIZE

    def _addresses(self, key: int | slice) -> range:
        if isinstance(key, slice):
            return range(SIZE)[key]
        index = key + SIZE if key < 0 else key
        if not 0 <= index < SIZE:
            raise IndexError(f"EEPROM address {key} is outside 0..{SIZE - 1}")
        return range(index, index + 1)

    @overload
    def __getitem__(self, key: int) -> int: ...
    @overload
    def __getitem__(self, key: slice) -> bytes: ...

    def __getitem__(self, key: int | slice) -> int | bytes:
        data = bytes(self._rack.rd_ee_byte(self.slot, a) for a in self._addresses(key))
        return data if isinstance(key, slice) else data[0]

    def __setitem__(self, key: int | slice, value: int | Iterable[int]) -> None:
        addresses = self._addresses(key)
        data = bytes([value]) if isinstance(value, int) else bytes(value)
        if len(data) != len(addresses):
            raise ValueError(f"{len(data)} bytes for {len(addresses)} EEPROM addresses")
        for address, byte in zip(addresses, data):
            self._rack.wr_ee_byte(self.slot, address, byte)
        for address, byte in zip(addresses, data):
            try:
                now: int | None = self._rack.rd_ee_byte(self.slot, address)
            except Kx81Error:
                now = None
            if now != byte:
                raise EepromVerifyError(self.slot, address, byte, now)

    def read_block(self, address: int, fmt: str) -> tuple:
        """The values of a record: b and c as bytes 0..255, i and l as signed integers (most
        significant byte first in the EEPROM), f as floats."""
        layout, _ = _layout(fmt)
        return struct.unpack(layout, self._rack.rd_ee_block(self.slot, address, fmt))

    def write_block(self, address: int, fmt: str, values: Sequence[float]) -> tuple:
        """Writes a record from its values (each c item's value is replaced by the checksum
        that makes its section sum to 0 modulo 256); returns the values as written."""
        layout, _ = _layout(fmt)
        written = self._rack.wr_ee_block(self.slot, address, struct.pack(layout, *values), fmt)
        return struct.unpack(layout, written)

    def dump(self) -> bytes:
        """The whole EEPROM."""
        return self[:]
