"""kx8100: the 8100 signal-conditioning system from Python.

The package sits on the installed KX81CAL library (``libkx81cal.so.1``, found beside this
package's install prefix, on the loader's path, or at ``KX81CAL_LIBRARY``) and on the board
driver beside it, so it works on every backend the board driver has::

    import kx8100

    with kx8100.Rack(board=0, address=29) as rack:
        ch = rack.channel(3)
        ch.gain = 100
        volts = ch.read(128)          # a NumPy array
        record = ch.eeprom[0x10:0x20]  # bytes

Every non-zero return code of the library is raised as :class:`Kx81Error`.
"""

from .channel import AUTO_ZERO_MODES, INPUT_MODES, Channel, Excitation
from .eeprom import SIZE as EEPROM_SIZE
from .eeprom import Eeprom, parse_format
from .errors import (BAD_ARGUMENT, BAD_FORMAT, GPIB_FAILURE, INSTRUMENT_ERROR, OK, SHORT_REPLY, EepromVerifyError,
                     Kx81Error, describe, gpib_error_of, result_of, status_of)
from .rack import Rack, decode_samples

__version__ = "1.0.0"

__all__ = [
    "AUTO_ZERO_MODES", "BAD_ARGUMENT", "BAD_FORMAT", "Channel", "EEPROM_SIZE", "Eeprom", "EepromVerifyError",
    "Excitation", "GPIB_FAILURE", "INPUT_MODES", "INSTRUMENT_ERROR", "Kx81Error", "OK", "Rack", "SHORT_REPLY",
    "decode_samples", "describe", "gpib_error_of", "parse_format", "result_of", "status_of",
]
