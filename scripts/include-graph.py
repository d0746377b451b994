#!/usr/bin/python3
"""The include graph of the tree, folder by folder, against the layer map.

Every C and C++ source of a folder named in LAYERS is read; each #include "..." is resolved
to a file of the tree (the including file's own folder first, then its component, then the
whole tree) and counted as an edge between the two folders. An include that the layer map
does not allow (a folder may include only itself and what its entry lists, transitively) is
reported: "upward" when the included folder lies above the including one, "sideways" when the
two share no path of the map (tools and the panel, say). Cycles between folders are the
strongly connected parts of the folder graph. Folders that must stay free of widgets
(WIDGET_FREE) are checked for Qt Widgets and Qt Gui headers as well.

    scripts/include-graph.py            # the figures and every include against the map
    scripts/include-graph.py --edges    # also every edge between folders, with its count
    scripts/include-graph.py --check    # exit status 1 when anything is against the map

Keep docs/architecture.md in step with LAYERS.
"""

import argparse
import os
import re
import sys

# Each folder and the folders it may include directly; what those may include follows.
LAYERS = {
    # The board interface: the IEEE 488.2 routines, a bus device, the simulated bus.
    "gpibdrv/include": [],
    # The VXI-11 protocol definition (rpcgen writes its headers into the build tree).
    "rpc": [],
    # The rack model: an instrument behind the bus-device interface, nothing more.
    "sim": ["gpibdrv/include"],
    # The board driver: its core, the backend registry and one file per backend.
    "gpibdrv/src": ["gpibdrv/include", "sim", "rpc"],
    # KX81CAL: the public header, then the library's layers (tests/driver checks those).
    "driver/include": ["gpibdrv/include"],
    "driver/src": ["driver/include"],
    # Beside the panel, on the same public functions: the command line and the gateway.
    "tools": ["driver/include"],
    "gateway": ["gpibdrv/include", "rpc"],
    # The panel, lowest first: instrument layer, model, window helpers, windows, program.
    "panel/link": ["gpibdrv/include", "driver/include"],
    "panel/model": ["panel/link"],
    "panel/ui": ["panel/model"],
    "panel/data": ["panel/ui"],
    "panel/dialogs": ["panel/ui"],
    "panel/main": ["panel/data", "panel/dialogs"],
    "panel/app": ["panel/main"],
}

# Folders that are built without Qt Widgets (and without Qt Gui).
WIDGET_FREE = ["panel/link", "panel/model"]

SOURCE_EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+(["<])([^">]+)[">]')


def folder_of(path):
    """The folder of LAYERS that holds path (the longest match), or None."""
    best = None
    for folder in LAYERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def component_of(path):
    return path.split("/", 1)[0]


def list_sources(root):
    sources = []
    for folder in LAYERS:
        top = os.path.join(root, folder)
        for directory, subdirs, files in os.walk(top):
            subdirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_EXTENSIONS):
                    rel = os.path.relpath(os.path.join(directory, name), root)
                    if folder_of(rel) == folder:
                        sources.append(rel)
    return sorted(set(sources))


def qt_widget_headers():
    """Names of the Qt Widgets and Qt Gui headers, when this machine has them."""
    names = set()
    for base in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6", "/usr/include/aarch64-linux-gnu/qt6"):
        for module in ("QtWidgets", "QtGui"):
            directory = os.path.join(base, module)
            if os.path.isdir(directory):
                names.update(name for name in os.listdir(directory) if not name.endswith("Depends"))
    return names


class Resolver:
    """Maps an include text to a source of the tree."""

    def __init__(self, sources):
        self.by_suffix = {}
        for source in sources:
            parts = source.split("/")
            for i in range(len(parts)):
                self.by_suffix.setdefault("/".join(parts[i:]), []).append(source)

    def resolve(self, including, text):
        candidates = self.by_suffix.get(os.path.normpath(text), [])
        if not candidates:
            return None
        own = os.path.normpath(os.path.join(os.path.dirname(including), text))
        if own in candidates:
            return own
        same = [c for c in candidates if component_of(c) == component_of(including)]
        if len(same) == 1:
            return same[0]
        if len(candidates) == 1:
            return candidates[0]
        return None


def reachable(start):
    seen = set()
    todo = list(LAYERS[start])
    while todo:
        folder = todo.pop()
        if folder not in seen:
            seen.add(folder)
            todo.extend(LAYERS[folder])
    return seen


def strongly_connected(nodes, edges):
    """Tarjan's algorithm; returns the parts with more than one folder."""
    index, low, stack, on_stack, parts = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            part = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.append(member)
                if member == node:
                    break
            if len(part) > 1:
                parts.append(sorted(part))

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return parts


def analyse(root):
    sources = list_sources(root)
    resolver = Resolver(sources)
    widgets = qt_widget_headers()
    allowed = {folder: reachable(folder) for folder in LAYERS}
    edges = {}  # (from, to) -> count
    upward, sideways, widget_includes = [], [], []
    for source in sources:
        here = folder_of(source)
        with open(os.path.join(root, source), encoding="latin-1") as stream:
            for number, line in enumerate(stream, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, text = match.groups()
                where = f"{source}:{number}: {text}"
                if kind == "<":
                    if here in WIDGET_FREE and text.split("/")[-1] in widgets:
                        widget_includes.append(where)
                    continue
                target = resolver.resolve(source, text)
                there = folder_of(target) if target else None
                if there is None or there == here:
                    continue
                edges[(here, there)] = edges.get((here, there), 0) + 1
                if there in allowed[here]:
                    continue
                (upward if here in allowed[there] else sideways).append(where)
    graph = {}
    for here, there in edges:
        graph.setdefault(here, set()).add(there)
    cycles = strongly_connected(LAYERS.keys(), graph)
    return sources, edges, upward, sideways, widget_includes, cycles


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--edges", action="store_true", help="list every edge between folders")
    parser.add_argument("--check", action="store_true", help="exit 1 when an include is against the map")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    sources, edges, upward, sideways, widget_includes, cycles = analyse(root)

    if args.edges:
        for (here, there), count in sorted(edges.items()):
            print(f"{here} -> {there}: {count}")
    for title, items in (("upward", upward), ("sideways", sideways), ("widget header in a widget-free folder", widget_includes)):
        for item in items:
            print(f"{title}: {item}")
    for part in cycles:
        print("cycle: " + " <-> ".join(part))
    folders = sorted({folder_of(s) for s in sources})
    print(f"{len(sources)} files in {len(folders)} folders, {sum(edges.values())} includes between folders: "
          f"{len(upward)} upward, {len(sideways)} sideways, {len(cycles)} cycle(s) between folders, "
          f"{len(widget_includes)} widget header(s) in widget-free folders")
    if args.check and (upward or sideways or cycles or widget_includes):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
