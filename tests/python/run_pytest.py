#!/usr/bin/python3
"""Runs the package's pytest suite for ctest and turns pytest's exit codes into ctest's:
0 passed; 5 (no tests collected) is a failure, not a pass; 77 (skipped) when pytest or NumPy
is missing outside CI, where they must be installed."""

import os
import subprocess
import sys

SKIP = 77


def main() -> int:
    missing = [m for m in ("pytest", "numpy") if subprocess.run(
        [sys.executable, "-c", f"import {m}"], capture_output=True).returncode != 0]
    if missing:
        print(f"run_pytest: {', '.join(missing)} not installed for {sys.executable}", file=sys.stderr)
        return 1 if os.environ.get("CI") else SKIP
    here = os.path.dirname(os.path.abspath(__file__))
    code = subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", here, *sys.argv[1:]]).returncode
    if code == 5:
        print("run_pytest: pytest collected no tests", file=sys.stderr)
        return 1
    return code


if __name__ == "__main__":
    sys.exit(main())
