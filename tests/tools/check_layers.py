#!/usr/bin/env python3
"""Fails when a core file includes a header of a layer its library does not link.

The layers and what each may use are read from the core's own CMake files (the LINKS of each
animotra_core_library), so the build and this check cannot disagree. Usage:
    check_layers.py SRC_CORE_DIR
"""
import re
import sys
from pathlib import Path

LIBRARY = re.compile(r"animotra_core_library\(\s*(\w+)(.*?)\)\s*$", re.S | re.M)
LINKED = re.compile(r"\banimotra_(\w+)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/[^"]+"', re.M)


def read_layers(core: Path) -> dict:
    direct = {}
    for cmake in sorted(core.glob("*/CMakeLists.txt")):
        for name, body in LIBRARY.findall(cmake.read_text()):
            links = body.split("LINKS", 1)[1] if "LINKS" in body else ""
            direct[name] = set(LINKED.findall(links))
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
    core = Path(sys.argv[1])
    layers = read_layers(core)
    if not layers:
        print(f"no core libraries found under {core}")
        return 1
    faults = []
    for layer, allowed in sorted(layers.items()):
        for source in sorted((core / layer).glob("*.[ch]*")):
            for folder in INCLUDE.findall(source.read_text(errors="replace")):
                if folder != layer and folder not in allowed:
                    faults.append(f"{source.relative_to(core)} includes {folder}/, "
                                  f"a layer {layer} does not link")
    # Every folder with code must be a library, or its includes go unchecked.
    for folder in sorted(p.name for p in core.iterdir() if p.is_dir()):
        if folder not in layers and any((core / folder).glob("*.[ch]*")):
            faults.append(f"{folder}/ holds code but is no core library")
    for fault in faults:
        print(fault)
    print(f"{len(layers)} layers checked, {len(faults)} upward includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
