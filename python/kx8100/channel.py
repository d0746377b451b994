"""One channel of the rack: its settings as properties, its readings as NumPy arrays, its EEPROM."""

from __future__ import annotations

import operator
import re
from typing import TYPE_CHECKING, NamedTuple

import numpy as np

from . import _calls
from .eeprom import Eeprom

if TYPE_CHECKING:
    from .rack import Rack

INPUT_MODES = ("TR", "VC", "R1", "R2", "S1", "S2", "MV", "MI", "MX")
AUTO_ZERO_MODES = ("off", "internal", "external")

# Bits of the operating-mode byte ("C1D?"); the switches of select_op_modes are all but 0x20.
_AUTO_ZERO, _BALANCE, _ZCAL, _EXCITATION, _EXTERNAL, _CURRENT, _REMOTE = 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40
_SWITCHES = 0x5F
_TABLES = {"gains": ("Q51", 16), "filters": ("Q52", 8), "voltages": ("Q53", 10), "currents": ("Q54", 10)}
_FULL_SCALE = {0: 2048, 1: 2048, 2: 32768, 4: 32768}  # counts of 10 V by digitizer type
_NUMBER = re.compile(r"[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?")


def _scan(reply: bytes) -> float:
    """A reply number: blanks are ignored, the leading number is taken, none reads 0."""
    text = reply.decode("latin-1").translate({ord(c): None for c in " \t\n\0"})
    match = _NUMBER.match(text)
    return float(match.group(0)) if match else 0.0


def whole_number_in(what: str, value: int, low: int, high: int) -> int:
    """value as an int when it is a whole number (NumPy's too) from low to high; ValueError
    naming what otherwise."""
    try:
        number = operator.index(value)
    except TypeError:
        number = None
    if number is None or not low <= number <= high:
        raise ValueError(f"{what} {value!r} is not {low}..{high}")
    return number


def _checked_gain(value: float) -> float:
    """The library sends a gain's magnitude, so a negative gain would set its positive twin."""
    if not 0 < value < 32768:
        raise ValueError(f"gain {value}: a positive number below 32768")
    return value


class Excitation(NamedTuple):
    """A channel's excitation: ``kind`` "voltage" or "current", its ``value`` in V or mA, and
    whether it is switched ``on``."""

    kind: str
    value: float
    on: bool


class Channel:
    """The card in one slot of a rack; ``rack.channel(3)``.

    Settings are properties that read the instrument each time and write through the
    library: ``gain``, ``filter``, ``excitation``, ``input``, ``auto_zero``, ``balance``,
    ``zcal``, ``remote_sense``. A value the card does not accept raises Kx81Error with the
    instrument's status (0x04: invalid parameter). ``read(n)`` gives readings in volts;
    ``eeprom`` the calibration EEPROM.
    """

    def __init__(self, rack: Rack, slot: int) -> None:
        """The channel of the card in ``slot`` (0..127) of ``rack``; ``self.eeprom`` is its EEPROM."""
        self.rack = rack
        self.slot = whole_number_in("slot", slot, 0, 127)
        self.eeprom = Eeprom(rack, slot)

    def __repr__(self) -> str:
        return f"Channel({self.rack!r}, slot={self.slot})"

    def _query(self, command: str, count: int) -> bytes:
        with _calls.lock():
            self.rack.select_channel(self.slot)
            return self.rack.query(command, count)

    def _select_and(self, method: str, *args: object) -> None:
        with _calls.lock():
            self.rack.select_channel(self.slot)
            getattr(self.rack, method)(*args)

    # ---- identity ---------------------------------------------------------------------

    @property
    def serial(self) -> str:
        """The card's serial number."""
        with _calls.lock():
            self.rack.select_channel(self.slot)
            return self.rack.rd_serial_number()

    @property
    def model(self) -> str:
        """The card's model number ("Q56")."""
        return self._query("Q56", 8).decode("latin-1").strip()

    @property
    def command_set(self) -> int:
        """The card's command set: 0, 1, 2, 5 amplifiers, 3 digital i/o, 4 waveform."""
        return self.rack.rd_command_set(self.slot)

    @property
    def digitizer(self) -> int:
        """The digitizer type (0 12-bit right, 1 channel ctrl, 2 16-bit, 3 8140/8145, 4 12-bit left)."""
        return self.rack.rd_dig_type(self.slot)

    @property
    def firmware(self) -> str:
        """The card's firmware revision."""
        return self.rack.rd_fw_rev(self.slot)

    def table(self, name: str) -> tuple[float, ...]:
        """A value table of the card: "gains", "filters", "voltages" or "currents" (the valid,
        ascending entries)."""
        if name not in _TABLES:
            raise ValueError(f"table {name!r}: expected one of {', '.join(_TABLES)}")
        command, entries = _TABLES[name]
        reply = self._query(command, 8 * entries)
        values: list[float] = []
        for i in range(entries):
            value = _scan(reply[8 * i: 8 * i + 8])
            if values and value <= values[-1]:
                break
            values.append(value)
        return tuple(values)

    # ---- settings ---------------------------------------------------------------------

    @property
    def op_mode(self) -> int:
        """The operating-mode byte: 0x01 auto-zero, 0x02 balance, 0x04 Zcal, 0x08 excitation,
        0x10 external auto-zero, 0x20 current excitation, 0x40 remote sense."""
        return self._query("C1D?", 1)[0]

    def _switch(self, bits: int, on: int) -> None:
        with _calls.lock():
            mode = self.op_mode & _SWITCHES
            new = (mode & ~bits) | (on & bits)
            if new != mode:
                self.rack.select_op_modes(new)

    @property
    def gain(self) -> float:
        """The present gain; setting it selects that entry of the gain table."""
        reply = self._query("G?", 8)
        return _scan(reply[1:] if reply.startswith(b"*") else reply)

    @gain.setter
    def gain(self, value: float) -> None:
        self._select_and("set_gain", _checked_gain(value), False)

    @property
    def variable_gain(self) -> bool:
        """Whether the gain is a variable gain (set with set_variable_gain)."""
        return self._query("G?", 8).startswith(b"*")

    def set_variable_gain(self, value: float) -> None:
        """A gain between the table's ends, in steps the card rounds to."""
        self._select_and("set_gain", _checked_gain(value), True)

    @property
    def filter(self) -> float:
        """The low-pass filter in Hz; setting it selects that entry of the filter table."""
        return _scan(self._query("F?", 8))

    @filter.setter
    def filter(self, hertz: float) -> None:
        if hertz != int(hertz):
            raise ValueError(f"filter {hertz} Hz is not a whole number of hertz")
        self._select_and("set_filter", int(hertz))

    @property
    def excitation(self) -> Excitation:
        """The excitation. Set it to "off", "on", a voltage ("5V", "2.5V") or a current ("1mA")
        of the card's tables; a value switches the excitation on."""
        mode = self.op_mode
        kind = "current" if mode & _CURRENT else "voltage"
        value = _scan(self._query("I?" if kind == "current" else "V?", 8))
        return Excitation(kind, value, bool(mode & _EXCITATION))

    @excitation.setter
    def excitation(self, setting: str) -> None:
        if not isinstance(setting, str):
            raise TypeError(f"excitation {setting!r}: a text such as \"5V\", \"1mA\", \"on\" or \"off\"")
        text = setting.replace(" ", "").lower()
        if text in ("on", "off"):
            self._switch(_EXCITATION, _EXCITATION if text == "on" else 0)
            return
        match = re.fullmatch(r"(\d+\.?\d*|\.\d+)(v|ma)", text)
        if not match:
            raise ValueError(f"excitation {setting!r}: expected off, on, a voltage such as 5V or a current such as 1mA")
        value, volts = float(match.group(1)), match.group(2) == "v"
        with _calls.lock():
            if value == int(value):
                self._select_and("set_vexc" if volts else "set_iexc", int(value))
            else:
                # A fraction can only be selected by its place in the card's table.
                table = self.table("voltages" if volts else "currents")
                if value not in table:
                    raise ValueError(f"slot {self.slot} has no {'voltage' if volts else 'current'} excitation "
                                     f"{value:g} (its table: {' '.join(f'{v:g}' for v in table)})")
                method = self.rack.sel_vexc_by_code if volts else self.rack.sel_iexc_by_code
                method(self.slot, table.index(value))
            self._switch(_EXCITATION, _EXCITATION)

    @property
    def input(self) -> str:
        """The input mode: TR transducer, VC Vcal, R1/R2 Rcal, S1/S2 shunt, MV/MI/MX monitors."""
        code = self._query("C2?", 2).decode("latin-1")
        return code if code in INPUT_MODES else "?"

    @input.setter
    def input(self, mode: str) -> None:
        if not isinstance(mode, str) or mode.upper() not in INPUT_MODES:
            raise ValueError(f"input {mode!r}: expected one of {' '.join(INPUT_MODES)}")
        self._select_and("set_cal_mode", INPUT_MODES.index(mode.upper()))

    @property
    def auto_zero(self) -> str:
        """The auto-zero: "off", "internal" or "external"."""
        mode = self.op_mode
        if not mode & _AUTO_ZERO:
            return "off"
        return "external" if mode & _EXTERNAL else "internal"

    @auto_zero.setter
    def auto_zero(self, mode: str) -> None:
        if mode not in AUTO_ZERO_MODES:
            raise ValueError(f"auto-zero {mode!r}: expected off, internal or external")
        if mode == "off":
            self._switch(_AUTO_ZERO, 0)
        else:
            self._switch(_AUTO_ZERO | _EXTERNAL, _AUTO_ZERO | (_EXTERNAL if mode == "external" else 0))

    @property
    def balance(self) -> bool:
        """Balance enabled."""
        return bool(self.op_mode & _BALANCE)

    @balance.setter
    def balance(self, on: bool) -> None:
        self._switch(_BALANCE, _BALANCE if on else 0)

    @property
    def zcal(self) -> bool:
        """Zero calibration: the input shorted."""
        return bool(self.op_mode & _ZCAL)

    @zcal.setter
    def zcal(self, on: bool) -> None:
        self._switch(_ZCAL, _ZCAL if on else 0)

    @property
    def remote_sense(self) -> bool:
        """Remote sense of the excitation."""
        return bool(self.op_mode & _REMOTE)

    @remote_sense.setter
    def remote_sense(self, on: bool) -> None:
        self._switch(_REMOTE, _REMOTE if on else 0)

    # ---- readings ---------------------------------------------------------------------

    def read_counts(self, n: int = 1) -> np.ndarray:
        """``n`` readings in converter counts (int16), in blocks of up to 128."""
        if n < 1:
            raise ValueError(f"{n} readings: at least 1")
        blocks = []
        with _calls.lock():
            self.rack.select_channel(self.slot)
            for start in range(0, n, 128):
                blocks.append(self.rack.rd_data(min(128, n - start)))
        return np.concatenate(blocks)

    def read(self, n: int = 1) -> np.ndarray:
        """``n`` readings in volts (float64): 10 V x counts / the digitizer's full scale."""
        digitizer = self.digitizer
        if digitizer not in _FULL_SCALE:
            raise ValueError(f"slot {self.slot}: digitizer type {digitizer} has no known full scale")
        return self.read_counts(n).astype(np.float64) * (10.0 / _FULL_SCALE[digitizer])
