"""The simulated rack every test of the package runs on, set up before the first bus call of
the process (the board driver reads its settings once): a small rack file whose channels read
fixed values, so readings can be checked exactly."""

import json
import os
import sys
import tempfile
from pathlib import Path

import pytest

# Vcal with every offset and noise source at 0: slot 2 (16-bit) reads 1 V x 5 = 5 V; slot 5
# (12-bit) reads -1.25 V x 2 = -2.5 V. Slot 5 lacks the current table and Rcal 2.
RACK = {
    "slots": [
        {"slot": 2, "commandSet": 2, "digitizer": 2, "serial": "P0000002", "model": "8110-A",
         "settings": {"gain": 5, "input": "VC", "excitation": "voltage", "voltage": 5},
         "signal": {"vcalVolts": 1, "inputOffsetUv": 0, "outputOffsetMv": 0, "noiseUv": 0,
                    "converterNoiseCounts": 0}},
        {"slot": 5, "commandSet": 1, "digitizer": 0, "serial": "P0000005",
         "options": ["gainTable", "filterTable", "voltageExcitation", "balance", "internalAutoZero", "vcal"],
         "settings": {"gain": 2, "input": "VC"},
         "signal": {"vcalVolts": -1.25, "inputOffsetUv": 0, "outputOffsetMv": 0, "noiseUv": 0,
                    "converterNoiseCounts": 0}},
        {"slot": 9, "commandSet": 3, "digitizer": 3, "serial": "P0000009"},
    ]
}


def pytest_configure(config):
    folder = Path(os.environ.get("KX8100_TEST_DIR") or tempfile.mkdtemp(prefix="kx8100-"))
    folder.mkdir(parents=True, exist_ok=True)
    rack_file = folder / "rack.json"
    rack_file.write_text(json.dumps(RACK))
    os.environ["GPIBDRV_BACKEND"] = "sim"
    os.environ["GPIBDRV_RACK"] = str(rack_file)
    os.environ.pop("GPIBDRV_TRACE", None)
    source = os.environ.get("KX8100_SOURCE")
    if source:
        sys.path.insert(0, source)


@pytest.fixture
def rack():
    import kx8100
    with kx8100.Rack() as r:
        yield r
