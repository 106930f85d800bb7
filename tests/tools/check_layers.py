#!/usr/bin/env python3
"""Fails when a file includes a header of a layer its library does not link.

The layers and what each may use are read from the folders' own CMake files (the LINKS of each
library made with the folder's library function), so the build and this check cannot disagree.
Usage:
    check_layers.py SRC_CORE_DIR          the core: animotra_core_library, includes "model/x.h"
    check_layers.py --gui SRC_GUI_DIR     the windows: animotra_gui_library, includes
                                          "gui/canvas/x.h"; the core below them is not checked
"""
import re
import sys
from pathlib import Path

KINDS = {
    # function that makes a layer, the prefix of its links, the prefix of its includes
    "core": ("animotra_core_library", "animotra_", ""),
    "gui": ("animotra_gui_library", "animotra_gui_", "gui/"),
}


def read_layers(root: Path, function: str, link_prefix: str) -> dict:
    library = re.compile(function + r"\(\s*(\w+)(.*?)\)\s*$", re.S | re.M)
    linked = re.compile(r"\b" + link_prefix + r"(\w+)")
    direct = {}
    for cmake in sorted(root.glob("*/CMakeLists.txt")):
        for name, body in library.findall(cmake.read_text()):
            links = body.split("LINKS", 1)[1] if "LINKS" in body else ""
            direct[name] = set(linked.findall(links))
    closed = {}

    def below(name, trail=()):
        if name in trail:
            sys.exit("layer cycle: " + " -> ".join(trail + (name,)))
        if name not in closed:
            reach = set()
            for lower in direct.get(name, ()):
                reach |= {lower} | below(lower, trail + (name,))
            closed[name] = reach
        return closed[name]

    for name in direct:
        below(name)
    return closed


def main() -> int:
    args = sys.argv[1:]
    kind = "core"
    if args and args[0] == "--gui":
        kind, args = "gui", args[1:]
    if len(args) != 1:
        print(__doc__)
        return 2
    function, link_prefix, include_prefix = KINDS[kind]
    root = Path(args[0])
    layers = read_layers(root, function, link_prefix)
    if not layers:
        print(f"no {kind} libraries found under {root}")
        return 1
    include = re.compile(r'^\s*#\s*include\s+"' + re.escape(include_prefix) + r'(\w+)/[^"]+"',
                         re.M)
    faults = []
    for layer, allowed in sorted(layers.items()):
        for source in sorted((root / layer).glob("*.[ch]*")):
            for folder in include.findall(source.read_text(errors="replace")):
                if folder != layer and folder not in allowed:
                    faults.append(f"{source.relative_to(root)} includes {include_prefix}{folder}/, "
                                  f"a layer {layer} does not link")
    # Every folder with code must be a library, or its includes go unchecked.
    for folder in sorted(p.name for p in root.iterdir() if p.is_dir()):
        if folder not in layers and any((root / folder).glob("*.[ch]*")):
            faults.append(f"{folder}/ holds code but is no {kind} library")
    for fault in faults:
        print(fault)
    print(f"{len(layers)} layers checked, {len(faults)} upward includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
