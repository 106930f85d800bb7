#!/usr/bin/env python3
"""Fails when a C++ file of the tree differs from what .clang-format makes of it.

Runs clang-format --dry-run --Werror over every source and header under the folders given, so
the warning names each file and line that drifts. Usage:
    check_format.py CLANG_FORMAT ROOT FOLDER...
"""
import subprocess
import sys
from pathlib import Path

SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp"}


def main() -> int:
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    clang_format, root, folders = sys.argv[1], Path(sys.argv[2]), sys.argv[3:]
    files = sorted(str(p) for folder in folders for p in (root / folder).rglob("*")
                   if p.suffix in SUFFIXES and p.is_file())
    if not files:
        print("no source files found")
        return 1
    drifting = set()
    # In batches, so the command line stays short.
    for start in range(0, len(files), 200):
        run = subprocess.run([clang_format, "--dry-run", "--Werror", *files[start:start + 200]],
                             cwd=root, capture_output=True, text=True)
        sys.stdout.write(run.stderr)
        if run.returncode != 0:
            drifting |= {line.split(":", 1)[0] for line in run.stderr.splitlines()
                         if ": error:" in line}
            if not drifting:
                print(f"{clang_format} failed with {run.returncode}")
                return 1
    for path in sorted(drifting):
        print(f"not formatted: {Path(path).relative_to(root) if Path(path).is_absolute() else path}")
    print(f"{len(files)} files checked, {len(drifting)} not formatted")
    return 1 if drifting else 0


if __name__ == "__main__":
    sys.exit(main())
