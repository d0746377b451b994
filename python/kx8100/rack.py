"""The 8100 system on the bus: every KX81CAL export as a method, and its channels."""

from __future__ import annotations

import ctypes
from types import TracebackType

import numpy as np

from . import _calls
from ._primitives import Primitives
from .channel import Channel, whole_number_in
from .eeprom import EepromAccess

CONFIG_BYTES = 32
MAX_SAMPLES = 128


def decode_samples(raw: bytes) -> np.ndarray:
    """Samples as the instrument sends them, two bytes each, high byte first."""
    return np.frombuffer(raw, dtype=">i2").astype(np.int16)


def _check_bus_address(board: int, address: int) -> tuple[int, int]:
    """A board index 0..15 and a primary address 0..30 (whole numbers, NumPy's too); ValueError
    otherwise."""
    return whole_number_in("board", board, 0, 15), whole_number_in("address", address, 0, 30)


class Rack(Primitives, EepromAccess):
    """The 8100 system at one GPIB board and address.

    ``Rack(board=0, address=29)`` talks to the instrument through the KX81CAL library and the
    board driver. ``backend``, ``rack_file`` and ``trace`` are the board driver's settings
    (``GPIBDRV_BACKEND``, ``GPIBDRV_RACK``, ``GPIBDRV_TRACE``); the driver reads them once per
    process, at the first bus call. Use it as a context manager::

        with kx8100.Rack() as rack:
            print(rack.rd_sys_id())
            volts = rack.channel(3).read(100)

    Every method that reaches the instrument raises :class:`kx8100.Kx81Error` when the
    library returns a non-zero code. The library keeps one address for its whole process;
    each call sets this rack's address first, under a lock, so racks at several addresses
    and several threads may share it.
    """

    def __init__(self, board: int = 0, address: int = 29, *, backend: str | None = None,
                 rack_file: str | None = None, trace: str | None = None) -> None:
        board, address = _check_bus_address(board, address)
        _calls.apply_settings(backend=backend, rack_file=rack_file, trace=trace)
        self.board = board
        self.address = address
        self._closed = False

    def __enter__(self) -> Rack:
        return self

    def __exit__(self, kind: type[BaseException] | None, value: BaseException | None,
                 traceback: TracebackType | None) -> None:
        self.close()

    def __repr__(self) -> str:
        return f"Rack(board={self.board}, address={self.address})"

    def close(self) -> None:
        """Ends the use of this rack; later calls raise ValueError. The bus stays as it is."""
        self._closed = True

    def _call(self, name: str, *args: object) -> None:
        if self._closed:
            raise ValueError("the rack is closed")
        _calls.call(name, self.board, self.address, *args)

    def query(self, command: str, count: int) -> bytes:
        """Sends an ASCII command and reads its reply of exactly ``count`` bytes (1..256). The
        command is one line of at most 255 characters: a line end or a zero byte in it, which
        would let a second command through without its completion check, is refused with
        BAD_ARGUMENT before the bus, as the library refuses what it cannot send."""
        if self._closed:
            raise ValueError("the rack is closed")
        return _calls.query(self.board, self.address, command, count)

    # ---- the rack -------------------------------------------------------------------------

    def channel(self, slot: int) -> Channel:
        """The channel of the card in ``slot`` (0..127)."""
        return Channel(self, slot)

    def present_slots(self) -> list[int]:
        """The occupied slots, ascending, from the system configuration."""
        config = self.rd_sys_config()
        return [slot for slot in range(128) if config[slot // 8] & (1 << (slot % 8))]

    # ---- address and unload ---------------------------------------------------------------

    def set_address(self, board: int, address: int) -> None:
        """kx81SetAddress: this rack's board (0..15) and address (0..30) from now on (no bus
        traffic); ValueError for others, and the rack keeps the ones it had."""
        self.board, self.address = _check_bus_address(board, address)
        self._call("kx81SetAddress", board, address)

    def wep(self) -> int:
        """WEP: the library lets go of the board driver (its next call loads it again); 1."""
        return _calls.unload_entry(0)

    # ---- ASCII system commands (they act on the channel chosen with select_channel) -------

    def do_azro(self) -> None:
        """kx81DoAzro, "B2": starts an auto-zero of the selected channel."""
        self._call("kx81DoAzro")

    def reset_cal(self) -> None:
        """kx81ResetCal, "C0": resets the selected channel's calibration."""
        self._call("kx81ResetCal")

    def rd_serial_number(self) -> str:
        """kx81RdSerialNumber, "Q57": the selected card's serial number."""
        buffer = ctypes.create_string_buffer(16)
        self._call("kx81RdSerialNumber", buffer)
        return buffer.value.decode("latin-1").strip()

    def rd_sys_config(self) -> bytes:
        """kx81RdSysConfig, "Q2": the 32 configuration bytes (0..15 occupied slots, bit k of
        byte j for slot 8j+k; 16..31 the amplifiers)."""
        words = (ctypes.c_int16 * (CONFIG_BYTES // 2))()
        self._call("kx81RdSysConfig", words)
        return bytes(words)

    def rd_sys_id(self) -> str:
        """kx81RdSysId, "Q0": the system identification text."""
        buffer = ctypes.create_string_buffer(16)
        self._call("kx81RdSysId", buffer)
        return buffer.value.decode("latin-1").strip()

    def rd_data(self, count: int) -> np.ndarray:
        """kx81RdData, "R1D<n>": ``count`` (1..128) samples of the selected channel in converter
        counts, decoded high byte first as the instrument sends them."""
        words = (ctypes.c_int16 * MAX_SAMPLES)()
        self._call("kx81RdData", words, count)
        return decode_samples(bytes(words)[: 2 * count])

    def select_op_modes(self, mode: int) -> None:
        """kx81SelectOpModes, "C1A?B?Z?E?Y?S?": all six switches from the bits of ``mode``
        (0x01 auto-zero, 0x02 balance, 0x04 Zcal, 0x08 excitation, 0x10 external auto-zero,
        0x40 remote sense)."""
        self._call("kx81SelectOpModes", mode)

    def select_channel(self, channel: int) -> None:
        """kx81SelectChannel, "S<n>": the channel the ASCII commands address from now on."""
        self._call("kx81SelectChannel", channel)

    def set_cal_mode(self, mode: int) -> None:
        """kx81SetCalMode, "C2..": input mode 0..8 (TR VC R1 R2 S1 S2 MV MI MX)."""
        self._call("kx81SetCalMode", mode)

    def set_filter(self, frequency: int) -> None:
        """kx81SetFilter, "F<n>": the low-pass filter in Hz."""
        self._call("kx81SetFilter", frequency)

    def set_gain(self, gain: float, variable: bool = False) -> None:
        """kx81SetGain, "G<i>.<dddd>" (or "G*..." for a variable gain)."""
        self._call("kx81SetGain", gain, 1 if variable else 0)

    def set_iexc(self, excitation: int) -> None:
        """kx81SetIexc, "I<n>": current excitation in mA (whole numbers)."""
        self._call("kx81SetIexc", excitation)

    def set_vexc(self, excitation: int) -> None:
        """kx81SetVexc, "V<n>": voltage excitation in V (whole numbers)."""
        self._call("kx81SetVexc", excitation)
