"""lxi-tools, which only ever links to inst0, against the gateway."""
import shutil
import subprocess

import pytest

pytestmark = pytest.mark.skipif(shutil.which("lxi") is None, reason="lxi-tools not installed")


def lxi(*command):
    out = subprocess.run(["lxi", "scpi", "-a", "127.0.0.1", "-t", "3", *command],
                         capture_output=True, text=True, timeout=30)
    return out.returncode, out.stdout.strip(), out.stderr.strip()


def test_inst0_query_and_settings(gateway):
    code, _, err = lxi("S1")
    assert code == 0, err
    assert lxi("G20")[0] == 0
    code, reply, err = lxi("G?")
    assert code == 0, err
    assert float(reply) == 20.0
