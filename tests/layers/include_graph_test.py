"""The include-graph checker on small trees: each fault it must catch, and a clean tree."""

import os
import subprocess
import sys

import pytest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "include-graph.py")

CASES = [
    # name, files of the tree {path: text}, expected exit status, expected words in the output
    ("clean", {"panel/main/a.cpp": '#include "model/m.h"\n#include "link/l.h"\n',
               "panel/model/m.h": '#include "link/l.h"\n',
               "panel/link/l.h": '#include "gpibdrv/gpib_user.h"\n#include <QString>\n',
               "gpibdrv/include/gpibdrv/gpib_user.h": ""},
     0, ["0 upward, 0 sideways, 0 cycle(s)"]),
    ("upward", {"panel/link/l.h": '#include "ui/guard.h"\n', "panel/ui/guard.h": ""},
     1, ["upward: panel/link/l.h:1: ui/guard.h"]),
    ("sideways", {"panel/dialogs/d.cpp": '#include "data/plot.h"\n', "panel/data/plot.h": ""},
     1, ["sideways: panel/dialogs/d.cpp:1: data/plot.h"]),
    ("cycle", {"panel/main/w.h": '#include "dialogs/d.h"\n', "panel/dialogs/d.h": '#include "main/w.h"\n'},
     1, ["cycle: panel/dialogs <-> panel/main", "1 upward"]),
    ("own folder by relative name", {"sim/src/a.cpp": '#include "b.h"\n', "sim/src/b.h": "",
                                     "panel/link/b.h": '#include "model/x.h"\n', "panel/model/x.h": ""},
     1, ["upward: panel/link/b.h:1: model/x.h"]),
]


@pytest.mark.parametrize("name,files,status,words", CASES, ids=[c[0] for c in CASES])
def test_checker(tmp_path, name, files, status, words):
    for path, text in files.items():
        target = tmp_path / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)
    run = subprocess.run([sys.executable, SCRIPT, "--check", "--root", str(tmp_path)],
                         capture_output=True, text=True, check=False)
    assert run.returncode == status, run.stdout + run.stderr
    for word in words:
        assert word in run.stdout


def test_widget_header_in_the_instrument_layer(tmp_path):
    if not any(os.path.isdir(p + "/QtWidgets") for p in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6")):
        pytest.skip("no Qt Widgets headers on this machine")
    (tmp_path / "panel/link").mkdir(parents=True)
    (tmp_path / "panel/link/box.cpp").write_text("#include <QMessageBox>\n#include <QString>\n")
    run = subprocess.run([sys.executable, SCRIPT, "--check", "--root", str(tmp_path)],
                         capture_output=True, text=True, check=False)
    assert run.returncode == 1
    assert "widget header in a widget-free folder: panel/link/box.cpp:1: QMessageBox" in run.stdout
    assert "QString" not in run.stdout
