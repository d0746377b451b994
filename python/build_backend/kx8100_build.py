"""A build backend that makes the wheel of the pure-Python kx8100 package with the standard
library alone: the package files, the metadata and the RECORD the wheel format asks for."""

from __future__ import annotations

import base64
import hashlib
import zipfile
from pathlib import Path

NAME = "kx8100"
VERSION = "1.0.0"
ROOT = Path(__file__).resolve().parent.parent
TAG = "py3-none-any"
METADATA = f"""Metadata-Version: 2.1
Name: {NAME}
Version: {VERSION}
Summary: The 8100 signal-conditioning system from Python, over the KX81CAL library
Requires-Python: >=3.11
Requires-Dist: numpy
"""
WHEEL = f"Wheel-Version: 1.0\nGenerator: kx8100_build\nRoot-Is-Purelib: true\nTag: {TAG}\n"


def _files() -> list[tuple[str, bytes]]:
    package = ROOT / NAME
    files = [(f"{NAME}/{p.name}", p.read_bytes()) for p in sorted(package.iterdir())
             if p.suffix == ".py" or p.name == "py.typed"]
    info = f"{NAME}-{VERSION}.dist-info"
    return files + [(f"{info}/METADATA", METADATA.encode()), (f"{info}/WHEEL", WHEEL.encode())]


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def build_wheel(wheel_directory: str, config_settings: dict | None = None,
                metadata_directory: str | None = None) -> str:
    wheel = f"{NAME}-{VERSION}-{TAG}.whl"
    files = _files()
    record = f"{NAME}-{VERSION}.dist-info/RECORD"
    lines = [_record_line(n, d) for n, d in files] + [f"{record},,"]
    with zipfile.ZipFile(Path(wheel_directory) / wheel, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in files:
            z.writestr(name, data)
        z.writestr(record, "\n".join(lines) + "\n")
    return wheel


def get_requires_for_build_wheel(config_settings: dict | None = None) -> list[str]:
    return []
