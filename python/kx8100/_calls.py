"""The loaded library shared by every Rack of this process: one lock, one address in force, and
the call that turns a non-zero return code into a Kx81Error."""

from __future__ import annotations

import ctypes
import os
import threading
from typing import Any

from . import _library
from ._bus import Bus
from .errors import Kx81Error

_lock = threading.RLock()
_loaded: tuple[ctypes.CDLL, Bus] | None = None
_bus_started = False

SETTINGS = {"backend": "GPIBDRV_BACKEND", "rack_file": "GPIBDRV_RACK", "trace": "GPIBDRV_TRACE"}


def lock() -> threading.RLock:
    """Held around every call, and around a channel selection and the queries that follow it."""
    return _lock


def apply_settings(**settings: str | None) -> None:
    """Puts board driver settings into the environment, where the driver reads them once, at
    the first bus call of the process; a different setting after that is refused."""
    with _lock:
        for key, value in settings.items():
            if value is None:
                continue
            variable = SETTINGS[key]
            if _bus_started and os.environ.get(variable) != str(value):
                started = os.environ.get(variable)
                started_text = f"{variable}={started!r}" if started else f"{variable} unset (its default)"
                raise RuntimeError(f"the board driver has started with {started_text}, not {value!r}; "
                                   "it reads its settings once per process")
            os.environ[variable] = str(value)


def _get() -> tuple[ctypes.CDLL, Bus]:
    global _loaded
    if _loaded is None:
        library, driver = _library.load()
        _loaded = (library, Bus(driver))
    return _loaded


def call(name: str, board: int, address: int, *args: Any) -> None:
    """Calls the export of the mixed-case name for the instrument at board/address."""
    global _bus_started
    library, _ = _get()
    with _lock:
        library.KX81SETADDRESS(board, address)
        _bus_started = True
        code = getattr(library, name.upper())(*args)
    if code:
        raise Kx81Error(name, code)


def unload_entry(parameter: int) -> int:
    """WEP: releases the library's hold on the board driver; returns 1."""
    library, _ = _get()
    with _lock:
        return int(library.WEP(parameter))


def query(board: int, address: int, command: str, count: int) -> bytes:
    """An ASCII query through the board driver."""
    global _bus_started
    _, bus = _get()
    with _lock:
        _bus_started = True
        return bus.query(board, address, command, count)
