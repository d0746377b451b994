"""A gateway on the built-in rack, registered with the portmapper, for the real VXI-11 clients.

The clients find the gateway only through the portmapper, so these tests need one running
(CI starts it); without one the whole run is skipped. ctest runs them one at a time
(RESOURCE_LOCK portmapper): only one gateway can be registered at once.
"""
import os
import socket
import subprocess
import time

import pytest

SKIP = 77  # ctest's SKIP_RETURN_CODE for this run
GATEWAY = os.environ.get("GATEWAY_BIN", "")


def portmapper_running():
    try:
        with socket.create_connection(("127.0.0.1", 111), timeout=1):
            return True
    except OSError:
        return False


def pytest_sessionstart(session):
    if not portmapper_running():
        print("no portmapper (rpcbind) on this machine: the real-client tests are skipped")
        pytest.exit("no portmapper", returncode=SKIP)


def start_gateway(*args, attempts=120):
    """Starts the gateway and waits for its ready line; retries while another gateway holds
    the portmapper registration (a test run of someone else on this machine)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("GPIBDRV_")}
    for _ in range(attempts):
        proc = subprocess.Popen([GATEWAY, "--port", "0", *args], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=env)
        line = proc.stdout.readline()
        if "core channel" in line:
            return proc
        err = proc.stderr.read()
        proc.wait(timeout=10)
        if "another gateway" not in err and "refused the registration" not in err:
            raise RuntimeError("gateway did not start: " + line + err)
        time.sleep(0.5)
    raise RuntimeError("another gateway kept the portmapper registration")


def stop_gateway(proc):
    proc.terminate()
    try:
        return proc.wait(timeout=10)
    finally:
        if proc.poll() is None:
            proc.kill()


@pytest.fixture(scope="module")
def gateway():
    proc = start_gateway()
    yield proc
    assert stop_gateway(proc) == 0
