#!/usr/bin/python3
"""kx8100_readings: one channel's identity, settings and a block of readings with statistics.

    kx8100_readings.py [SLOT] [--count N] [--board B] [--address A]

A starting point for your own scripts: copy it and change the settings it makes. It runs on
whatever the board driver is set up for (GPIBDRV_BACKEND, GPIBDRV_RACK, ...); by default the
simulated rack. Exits 0 on success, 1 when the instrument refused or failed, 2 on a bad
command line (checked before anything reaches the bus).
"""

import argparse
import sys

import kx8100


def number_in(low: int, high: int):
    """An argparse type: a whole number from low to high."""
    def parse(text: str) -> int:
        value = int(text)
        if not low <= value <= high:
            raise ValueError(text)
        return value
    parse.__name__ = f"number {low}..{high}"
    return parse


def main() -> int:
    parser = argparse.ArgumentParser(description="Readings of one channel of the 8100 system")
    parser.add_argument("slot", type=number_in(0, 127), nargs="?", default=1, help="the card's slot (default 1)")
    parser.add_argument("--count", type=number_in(1, 10_000_000), default=1000, help="readings to take (default 1000)")
    parser.add_argument("--board", type=number_in(0, 15), default=0)
    parser.add_argument("--address", type=number_in(0, 30), default=29)
    args = parser.parse_args()

    try:
        with kx8100.Rack(board=args.board, address=args.address) as rack:
            ch = rack.channel(args.slot)
            print(f"system: {rack.rd_sys_id()}")
            present = rack.present_slots()
            if ch.slot not in present:
                print(f"kx8100_readings: slot {ch.slot} holds no card (cards in slots "
                      f"{' '.join(map(str, present))})", file=sys.stderr)
                return 1
            if ch.command_set in (3, 4):
                print(f"kx8100_readings: slot {ch.slot} holds a {'digital i/o' if ch.command_set == 3 else 'waveform'} "
                      "card, not an amplifier channel", file=sys.stderr)
                return 1
            print(f"slot {ch.slot}: {ch.model} {ch.serial}, firmware {ch.firmware}")
            print(f"gain {ch.gain:g}, filter {ch.filter:g} Hz, input {ch.input}, auto-zero {ch.auto_zero}")
            volts = ch.read(args.count)
            print(f"{volts.size} readings: mean {volts.mean():.6f} V, min {volts.min():.6f} V, "
                  f"max {volts.max():.6f} V, std {volts.std():.6f} V")
    except (kx8100.Kx81Error, ValueError) as e:
        print(f"kx8100_readings: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
