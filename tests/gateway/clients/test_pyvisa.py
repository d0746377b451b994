"""PyVISA with the pyvisa-py backend against the gateway, as a lab script would use it."""
import pytest

pyvisa = pytest.importorskip("pyvisa")
pytest.importorskip("pyvisa_py")
from pyvisa import constants  # noqa: E402

RESOURCE = "TCPIP::127.0.0.1::gpib0,29::INSTR"


@pytest.fixture
def rm(gateway):
    manager = pyvisa.ResourceManager("@py")
    yield manager
    manager.close()


def session(rm):
    inst = rm.open_resource(RESOURCE)
    inst.timeout = 2000
    return inst


def test_identify_gain_and_status(rm):
    inst = session(rm)
    assert inst.query("Q0").startswith("KX8100")
    inst.write("S1")
    inst.write("G10")
    assert float(inst.query("G?")) == 10.0
    assert inst.read_stb() & 0x40  # command complete
    inst.clear()
    inst.close()


def test_trigger_is_reported_unsupported(rm):
    inst = session(rm)
    with pytest.raises(pyvisa.VisaIOError) as err:
        inst.assert_trigger()
    assert err.value.error_code == constants.StatusCode.error_nonsupported_operation
    inst.close()


def test_a_lock_keeps_another_session_out_until_released(rm):
    first, second = session(rm), session(rm)
    first.lock_excl()
    with pytest.raises(pyvisa.VisaIOError) as err:
        second.lock_excl()
    assert err.value.error_code == constants.StatusCode.error_resource_locked
    with pytest.raises(pyvisa.VisaIOError):
        second.write("S1")
    assert first.query("Q0").startswith("KX8100")
    first.unlock()
    second.lock_excl()
    assert second.query("Q0").startswith("KX8100")
    second.unlock()
    first.close()
    second.close()


def test_unknown_device_names_fail_to_open(rm):
    for name in ("gpib0,5", "gpib0,31", "bogus"):
        with pytest.raises(Exception):
            rm.open_resource("TCPIP::127.0.0.1::%s::INSTR" % name)
