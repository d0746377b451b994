"""Channel: settings as properties on the simulated rack, readings in volts, the EEPROM."""

import numpy as np
import pytest

import kx8100


def test_readings_in_volts(rack):
    volts = rack.channel(2).read(300)  # three blocks
    assert isinstance(volts, np.ndarray) and volts.dtype == np.float64
    assert volts.shape == (300,)
    assert np.all(volts == 5.0)
    assert np.all(rack.channel(5).read(3) == -2.5)  # 12-bit: -512 of 2048 counts


@pytest.fixture
def slot2(rack):
    """Slot 2, its gain and input put back afterwards: the rack lives as long as the process."""
    ch = rack.channel(2)
    yield ch
    ch.gain = 5
    ch.input = "VC"


def test_settings_round_trip(slot2):
    ch = slot2
    ch.gain = 2
    assert ch.gain == 2.0 and not ch.variable_gain
    assert np.allclose(ch.read(2), 2.0, atol=10 / 32768)  # one count of the 16-bit converter
    ch.filter = 100
    assert ch.filter == 100.0
    ch.excitation = "2.5V"  # a fraction: by its place in the table
    assert ch.excitation == kx8100.Excitation("voltage", 2.5, True)
    ch.excitation = "off"
    assert not ch.excitation.on
    ch.input = "tr"
    assert ch.input == "TR"
    ch.remote_sense = False
    assert ch.auto_zero == "off"
    assert ch.table("gains")[:3] == (1.0, 2.0, 5.0)
    assert (ch.serial, ch.model, ch.command_set, ch.digitizer) == ("P0000002", "8110-A", 2, 2)


@pytest.mark.parametrize("attribute, value, error", [
    ("gain", 7, kx8100.Kx81Error),
    ("gain", -5, ValueError),  # the library would send 5
    ("gain", float("nan"), ValueError),
    ("input", "R2", kx8100.Kx81Error),       # slot 5 lacks Rcal 2
    ("excitation", "1mA", kx8100.Kx81Error),  # and current excitation
    ("excitation", "0.7V", ValueError),
    ("excitation", "5W", ValueError),
    ("input", "XX", ValueError),
    ("auto_zero", "sometimes", ValueError),
    ("filter", 10.5, ValueError),
])
def test_refused_settings(rack, attribute, value, error):
    with pytest.raises(error):
        setattr(rack.channel(5), attribute, value)


@pytest.mark.parametrize("call, error, text", [
    (lambda r: r.channel(2.5), ValueError, "slot 2.5 is not 0..127"),
    (lambda r: r.channel(128), ValueError, "slot 128 is not 0..127"),
    (lambda r: setattr(r.channel(2), "excitation", 5), TypeError, "a text such as"),
    (lambda r: setattr(r.channel(2), "input", 3), ValueError, "expected one of TR"),
    (lambda r: r.channel(2).table("gain"), ValueError, "expected one of gains, filters"),
])
def test_wrong_types_get_clear_errors(rack, call, error, text):
    with pytest.raises(error, match=text):
        call(rack)
    assert rack.channel(np.int64(2)).serial == "P0000002"  # NumPy's whole numbers are slots too


def test_eeprom_slices_and_blocks(rack):
    ee = rack.channel(2).eeprom
    assert len(ee) == kx8100.EEPROM_SIZE == 2048
    ee[0x700:0x704] = b"\x12\x34\x56\x78"
    assert ee[0x700:0x704] == b"\x12\x34\x56\x78"
    assert ee[0x701] == 0x34 and ee[-0x100] == 0x12
    assert ee.read_block(0x700, "i") == (0x1234,)
    assert ee.read_block(0x700, "l") == (0x12345678,)
    assert ee.read_block(0x700, " 2 B c") == (0x12, 0x34, 0x56)
    written = ee.write_block(0x710, "2b c", [0x12, 0x34, 0])
    assert written == (0x12, 0x34, 0xBA)  # the checksum makes the section sum to 0 mod 256
    assert ee[0x710:0x713] == b"\x12\x34\xba"
    with pytest.raises(ValueError):
        ee.read_block(0x700, "b x")  # refused before anything moves
    with pytest.raises(IndexError):
        ee[2048]
    with pytest.raises(ValueError):
        ee[0x700:0x702] = b"\x01"


def test_help_reads_well():
    text = kx8100.Channel.__doc__ + kx8100.Rack.__doc__
    assert "rack.channel(3)" in text and "context manager" in text
    for name in ("gain", "filter", "excitation", "input", "auto_zero", "read", "eeprom"):
        assert name in text
    assert kx8100.Channel.read.__annotations__["return"] in ("np.ndarray", np.ndarray)
