"""The exports under their snake_case names, and the mapping of return codes to Kx81Error."""

import numpy as np
import pytest

import kx8100


def test_identity_and_configuration(rack):
    assert rack.rd_sys_id() == "KX8100 V3.02"
    assert rack.present_slots() == [2, 5, 9]
    assert len(rack.rd_sys_config()) == 32
    rack.select_channel(2)
    assert rack.rd_serial_number() == "P0000002"
    assert rack.rd_command_set(2) == 2
    assert rack.rd_dig_type(2) == 2
    assert rack.rd_fw_rev(2) == "V1.00"
    assert rack.rd_adc_bits(2) == 16


def test_samples_are_decoded_high_byte_first(rack):
    rack.select_channel(2)
    counts = rack.rd_data(4)
    assert counts.dtype == np.int16
    assert counts.tolist() == [16384] * 4  # bytes 0x40 0x00; read low byte first they would be 64
    assert kx8100.decode_samples(b"\x80\x00\xff\xfe").tolist() == [-32768, -2]


@pytest.mark.parametrize("call, result, status, gpib_error, text", [
    (lambda r: r.channel(2).__setattr__("gain", 7), kx8100.INSTRUMENT_ERROR, 0x04, 0,
     "kx81SetGain failed: return code 0x00040040: result 64 instrument error, status 0x04 invalid parameter"),
    (lambda r: r.sel_gain_by_code(2, 40), kx8100.INSTRUMENT_ERROR, 0, 0, "command-status word was not 0"),
    (lambda r: r.rd_data(129), kx8100.BAD_ARGUMENT, 0, 0, "result 128 argument refused before the bus"),
    (lambda r: r.rd_command_set(4), kx8100.INSTRUMENT_ERROR, 0x04, 0, "kx81RdCommandSet failed"),
    (lambda r: kx8100.Rack(address=7).rd_sys_id(), kx8100.GPIB_FAILURE, 0, 2, "GPIB error 2 ENOL"),
    (lambda r: r.rd_ee_byte(2, 0x800), kx8100.INSTRUMENT_ERROR, 0, 0, "kx81RdEeByte failed"),
])
def test_return_codes_become_kx81_errors(rack, call, result, status, gpib_error, text):
    with pytest.raises(kx8100.Kx81Error) as caught:
        call(rack)
    e = caught.value
    assert (e.result, e.status, e.gpib_error) == (result, status, gpib_error)
    assert e.code == (gpib_error << 24) | (status << 16) | result
    assert text in str(e)


def test_describe_names_unknown_codes_by_number():
    assert kx8100.describe(0x09000200) == "return code 0x09000200: result 512, status 0x00, GPIB error 9"
    assert "result 256 short reply" in kx8100.describe(kx8100.SHORT_REPLY)


def test_settings_are_fixed_once_the_bus_runs(rack):
    rack.rd_sys_id()
    with pytest.raises(RuntimeError, match="reads its settings once per process"):
        kx8100.Rack(rack_file="/elsewhere.json")


def test_closed_rack_refuses_calls():
    with kx8100.Rack() as r:
        pass
    with pytest.raises(ValueError, match="closed"):
        r.rd_sys_id()


@pytest.mark.parametrize("board, address", [(99, 29), (0, 31), (-1, 29), (0, 29.5)])
def test_set_address_refuses_what_the_constructor_refuses(rack, board, address):
    with pytest.raises(ValueError):
        kx8100.Rack(board=board, address=address)
    with pytest.raises(ValueError):
        rack.set_address(board, address)
    assert (rack.board, rack.address) == (0, 29)
    assert rack.rd_sys_id() == "KX8100 V3.02"


@pytest.mark.parametrize("command, count", [
    ("Q0\nC0", 12),    # a second command would run without its completion check
    ("Q0\0", 12),
    ("Q0\r", 12),
    ("Q" * 256, 8),    # longer than a command line of the instrument
    ("", 8),
    ("Q\u00e9", 8),
    ("Q0", 0),
    ("Q0", 257),
])
def test_query_refuses_what_is_not_one_command_line(rack, command, count):
    with pytest.raises(kx8100.Kx81Error) as caught:
        rack.query(command, count)
    assert caught.value.result == kx8100.BAD_ARGUMENT
    assert "\n" not in str(caught.value)
    assert rack.query("Q0", 12) == b"KX8100 V3.02"
