"""The library's binary channel primitives, as methods of Rack. Each reads the channel's
command-status word afterwards (but rd_cmd_status itself); a non-zero word raises Kx81Error
with result 64 and status 0."""

from __future__ import annotations

import ctypes
from typing import Any


class Primitives:
    """The primitives of one channel, addressed by its slot number ``channel``."""

    def _call(self, name: str, *args: Any) -> None:  # provided by Rack
        raise NotImplementedError

    def _read_int(self, name: str, channel: int, *args: int) -> int:
        value = ctypes.c_int16()
        self._call(name, channel, *args, ctypes.byref(value))
        return value.value

    def do_test_abal(self, channel: int) -> None:
        """kx81DoTestAbal, opcode 0x93: tests the auto-balance."""
        self._call("kx81DoTestAbal", channel)

    def do_test_azro(self, channel: int) -> None:
        """kx81DoTestAzro, opcode 0x92: tests the auto-zero."""
        self._call("kx81DoTestAzro", channel)

    def ld_hw_cal(self, channel: int, mode: int) -> None:
        """kx81LdHwCal, opcode 0xb2: loads trim record ``mode`` from the EEPROM into the DACs."""
        self._call("kx81LdHwCal", channel, mode)

    def rd_adc_bits(self, channel: int) -> int:
        """kx81RdAdcBits, opcode 0x1a: the converter's bits."""
        return self._read_int("kx81RdAdcBits", channel)

    def rd_cc_adc_bits(self, channel: int) -> int:
        """kx81RdCcAdcBits, opcode 0x6a: the channel-control converter's bits."""
        return self._read_int("kx81RdCcAdcBits", channel)

    def rd_cmd_status(self, channel: int) -> int:
        """kx81RdCmdStatus, opcode 0x00: the command-status word (0: the last command was done)."""
        return self._read_int("kx81RdCmdStatus", channel)

    def rd_dac(self, channel: int, selector: int) -> int:
        """kx81RdDac, opcode 0x30: the DAC ``selector`` (3 fine, 11 coarse, 4 digital, 5 balance)."""
        return self._read_int("kx81RdDac", channel, selector)

    def rd_debug_mode(self, channel: int) -> int:
        """kx81RdDebugMode, opcode 0x66: the debug mode byte."""
        return self._read_int("kx81RdDebugMode", channel)

    def rd_command_set(self, channel: int) -> int:
        """kx81RdCommandSet, opcode 0x0b: the card's command set (its kind)."""
        return self._read_int("kx81RdCommandSet", channel)

    def rd_dig_type(self, channel: int) -> int:
        """kx81RdDigType, opcode 0x0a: the digitizer type."""
        return self._read_int("kx81RdDigType", channel)

    def rd_fw_rev(self, channel: int) -> str:
        """kx81RdFwRev, opcode 0x68: the firmware revision text."""
        buffer = ctypes.create_string_buffer(16)
        self._call("kx81RdFwRev", channel, buffer)
        return buffer.value.decode("latin-1").strip()

    def rd_sys_mode(self, channel: int) -> int:
        """kx81RdSysMode, opcode 0x65: the system mode byte."""
        return self._read_int("kx81RdSysMode", channel)

    def rd_sys_mode2(self, channel: int) -> int:
        """kx81RdSysMode2, opcode 0x69: the second system mode byte."""
        return self._read_int("kx81RdSysMode2", channel)

    def rd_uncal_map(self, channel: int) -> int:
        """kx81RdUncalMap, opcode 0x2f: the map of ranges without a valid calibration."""
        return self._read_int("kx81RdUncalMap", channel)

    def sel_debug_mode(self, channel: int, mode: int) -> None:
        """kx81SelDebugMode, opcode 0xe6."""
        self._call("kx81SelDebugMode", channel, mode)

    def sel_fe_code(self, channel: int, code: int) -> None:
        """kx81SelFeCode, opcode 0xb1: the input mode by code 0..8."""
        self._call("kx81SelFeCode", channel, code)

    def sel_filt_by_code(self, channel: int, code: int) -> None:
        """kx81SelFiltByCode, opcode 0x95: the filter by its place in the card's table."""
        self._call("kx81SelFiltByCode", channel, code)

    def sel_gain_by_code(self, channel: int, code: int) -> None:
        """kx81SelGainByCode, opcode 0x94: the gain by its place in the card's table."""
        self._call("kx81SelGainByCode", channel, code)

    def sel_iexc_by_code(self, channel: int, code: int) -> None:
        """kx81SelIexcByCode, opcode 0x97: the current excitation by its place in the table."""
        self._call("kx81SelIexcByCode", channel, code)

    def sel_sys_mode(self, channel: int, mode: int) -> None:
        """kx81SelSysMode, opcode 0xe5 (bit 0x04 cleared and 0x02 set on the way)."""
        self._call("kx81SelSysMode", channel, mode)

    def sel_sys_mode2(self, channel: int, mode: int) -> None:
        """kx81SelSysMode2, opcode 0xe9."""
        self._call("kx81SelSysMode2", channel, mode)

    def sel_vcal_attn_state(self, channel: int, mode: int) -> None:
        """kx81SelVcalAttnState, opcode 0xe2: the calibration attenuator state 0..3."""
        self._call("kx81SelVcalAttnState", channel, mode)

    def sel_vexc_by_code(self, channel: int, code: int) -> None:
        """kx81SelVexcByCode, opcode 0x96: the voltage excitation by its place in the table."""
        self._call("kx81SelVexcByCode", channel, code)

    def wr_dac(self, channel: int, kind: int, value: int) -> None:
        """kx81WrDac, opcode 0xb0: writes ``value`` to the DAC ``kind``."""
        self._call("kx81WrDac", channel, kind, value)
