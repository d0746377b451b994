"""The example script runs as a user would run it."""

import os
import subprocess
import sys
from pathlib import Path

EXAMPLE = Path(__file__).resolve().parents[2] / "examples" / "kx8100_readings.py"


def test_example_script():
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in (os.environ.get("KX8100_SOURCE"), env.get("PYTHONPATH")) if p)
    done = subprocess.run([sys.executable, str(EXAMPLE), "2", "--count", "64"], env=env,
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert "slot 2: 8110-A P0000002" in done.stdout
    assert "mean 5.000000 V" in done.stdout
    failed = subprocess.run([sys.executable, str(EXAMPLE), "9"], env=env, capture_output=True, text=True, timeout=60)
    assert failed.returncode == 1
    assert "kx8100_readings: slot 9 holds a digital i/o card, not an amplifier channel" in failed.stderr
    empty = subprocess.run([sys.executable, str(EXAMPLE), "3"], env=env, capture_output=True, text=True, timeout=60)
    assert empty.returncode == 1
    assert "slot 3 holds no card (cards in slots 2 5 9)" in empty.stderr
    for bad in (["200"], ["2", "--count", "0"], ["--board", "16"]):
        usage = subprocess.run([sys.executable, str(EXAMPLE), *bad], env=env, capture_output=True, text=True,
                               timeout=60)
        assert usage.returncode == 2, bad
        assert "system:" not in usage.stdout  # refused before the bus
