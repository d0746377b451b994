"""Finds and loads libkx81cal.so.1 and the board driver beside it, with the prototypes of
every export."""

from __future__ import annotations

import ctypes
import os
import sysconfig
from pathlib import Path
from typing import Iterator

_I16 = ctypes.c_int16
_U16 = ctypes.c_uint16
_I32 = ctypes.c_int32
_U32 = ctypes.c_uint32
_P16 = ctypes.POINTER(ctypes.c_int16)
_PU16 = ctypes.POINTER(ctypes.c_uint16)
_PU32 = ctypes.POINTER(ctypes.c_uint32)
_TEXT = ctypes.c_char_p
_BYTES = ctypes.POINTER(ctypes.c_ubyte)

# Export name: (return type, argument types), as the library's header declares them.
PROTOTYPES: dict[str, tuple[type, list[type]]] = {
    "KX81SETADDRESS": (_I32, [_I16, _I16]),
    "WEP": (_I16, [_I16]),
    "KX81DOAZRO": (_I32, []),
    "KX81RESETCAL": (_I32, []),
    "KX81RDSERIALNUMBER": (_I32, [_TEXT]),
    "KX81RDSYSCONFIG": (_I32, [_P16]),
    "KX81RDSYSID": (_I32, [_TEXT]),
    "KX81RDDATA": (_I32, [_P16, _I16]),
    "KX81SELECTOPMODES": (_I32, [_I16]),
    "KX81SELECTCHANNEL": (_I32, [_I16]),
    "KX81SETCALMODE": (_I32, [_I16]),
    "KX81SETFILTER": (_I32, [_I32]),
    "KX81SETGAIN": (_I32, [ctypes.c_float, _I16]),
    "KX81SETIEXC": (_I32, [_I16]),
    "KX81SETVEXC": (_I32, [_I16]),
    "KX81DOTESTABAL": (_I32, [_I16]),
    "KX81DOTESTAZRO": (_I32, [_I16]),
    "KX81LDHWCAL": (_I32, [_I16, _I16]),
    "KX81RDADCBITS": (_I32, [_I16, _P16]),
    "KX81RDCCADCBITS": (_I32, [_I16, _P16]),
    "KX81RDCMDSTATUS": (_I32, [_I16, _P16]),
    "KX81RDDAC": (_I32, [_I16, _I16, _P16]),
    "KX81RDDEBUGMODE": (_I32, [_I16, _P16]),
    "KX81RDCOMMANDSET": (_I32, [_I16, _P16]),
    "KX81RDDIGTYPE": (_I32, [_I16, _P16]),
    "KX81RDFWREV": (_I32, [_I16, _TEXT]),
    "KX81RDSYSMODE": (_I32, [_I16, _P16]),
    "KX81RDSYSMODE2": (_I32, [_I16, _P16]),
    "KX81RDUNCALMAP": (_I32, [_I16, _P16]),
    "KX81SELDEBUGMODE": (_I32, [_I16, _I16]),
    "KX81SELFECODE": (_I32, [_I16, _I16]),
    "KX81SELFILTBYCODE": (_I32, [_I16, _I16]),
    "KX81SELGAINBYCODE": (_I32, [_I16, _I16]),
    "KX81SELIEXCBYCODE": (_I32, [_I16, _I16]),
    "KX81SELSYSMODE": (_I32, [_I16, _I16]),
    "KX81SELSYSMODE2": (_I32, [_I16, _I16]),
    "KX81SELVCALATTNSTATE": (_I32, [_I16, _I16]),
    "KX81SELVEXCBYCODE": (_I32, [_I16, _I16]),
    "KX81WRDAC": (_I32, [_I16, _I16, _I16]),
    "KX81RDEEBYTE": (_I32, [_I16, _I16, _PU16]),
    "KX81RDEEWORD": (_I32, [_I16, _I16, _PU16]),
    "KX81RDEEDWORD": (_I32, [_I16, _I16, _PU32]),
    "KX81WREEBYTE": (_I32, [_I16, _I16, _U16]),
    "KX81WREEWORD": (_I32, [_I16, _I16, _U16]),
    "KX81WREEDWORD": (_I32, [_I16, _I16, _U32]),
    "KX81RDEEBLOCK": (_I32, [_I16, _I16, _BYTES, _TEXT]),
    "KX81WREEBLOCK": (_I32, [_I16, _I16, _BYTES, _TEXT]),
}

LIBRARY_NAME = "libkx81cal.so.1"
DRIVER_NAME = "libgpibdrv.so"


def _candidates() -> Iterator[str]:
    """KX81CAL_LIBRARY alone when it is set; else the library of the prefix this package is
    installed under (<prefix>/lib/python3/dist-packages/kx8100), then the loader's search."""
    explicit = os.environ.get("KX81CAL_LIBRARY")
    if explicit:
        yield explicit
        return
    here = Path(__file__).resolve().parent
    if here.parent.name in ("dist-packages", "site-packages"):
        prefix = here.parents[3]
        multiarch = sysconfig.get_config_var("MULTIARCH") or ""
        for libdir in ("lib", f"lib/{multiarch}", "lib64"):
            path = prefix / libdir / LIBRARY_NAME
            if path.exists():
                yield str(path)
    yield LIBRARY_NAME


def _path_of(library: ctypes.CDLL) -> Path | None:
    """The file a loaded library came from."""

    class DlInfo(ctypes.Structure):
        _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                    ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]

    libc = ctypes.CDLL(None)
    info = DlInfo()
    address = ctypes.cast(library.KX81SETADDRESS, ctypes.c_void_p)
    if libc.dladdr(address, ctypes.byref(info)) == 0 or not info.dli_fname:
        return None
    return Path(os.fsdecode(info.dli_fname))


def load() -> tuple[ctypes.CDLL, ctypes.CDLL]:
    """The library with every export's prototype set, and the board driver it uses."""
    errors = []
    for candidate in _candidates():
        try:
            library = ctypes.CDLL(candidate)
            break
        except OSError as e:
            errors.append(str(e))
    else:
        raise OSError("cannot load the KX81CAL library (set KX81CAL_LIBRARY to its path): " + "; ".join(errors))
    for name, (restype, argtypes) in PROTOTYPES.items():
        function = getattr(library, name)
        function.restype = restype
        function.argtypes = argtypes
    # The same driver file the library loads (beside itself in a build tree, in its private
    # folder kx8100/ once installed), so both share one bus.
    path = _path_of(library)
    places = [path.parent / DRIVER_NAME, path.parent / "kx8100" / DRIVER_NAME] if path else []
    driver = ctypes.CDLL(next((str(p) for p in places if p.exists()), DRIVER_NAME))
    return library, driver
