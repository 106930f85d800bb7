#!/usr/bin/env python3
"""The format check on a small tree laid out by the repository's .clang-format."""
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).with_name("check_format.py")
STYLE = Path(__file__).parents[2] / ".clang-format"
CLANG_FORMAT = sys.argv.pop(1) if len(sys.argv) > 1 else "/usr/bin/clang-format-14"

TIDY = "int Twice(int x) {\n    return 2 * x;\n}\n"


def run(files):
    with tempfile.TemporaryDirectory() as root:
        shutil.copy(STYLE, Path(root, ".clang-format"))
        for name, text in files.items():
            path = Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), CLANG_FORMAT, root, "src", "tests"],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


class FormatCheck(unittest.TestCase):
    def test_a_tidy_tree_passes(self):
        self.assertEqual(run({"src/a.cpp": TIDY, "tests/b.h": TIDY, "src/notes.txt": "x  =1"}),
                         (0, "2 files checked, 0 not formatted\n"))

    def test_each_drifting_file_is_named(self):
        code, out = run({"src/a.cpp": TIDY, "src/deep/b.h": "int  Twice(int x){return 2*x;}\n",
                         "tests/c.cpp": TIDY.replace("    ", "  ")})
        self.assertEqual(code, 1)
        self.assertIn("not formatted: src/deep/b.h\n", out)
        self.assertIn("not formatted: tests/c.cpp\n", out)
        self.assertNotIn("not formatted: src/a.cpp", out)
        self.assertIn("3 files checked, 2 not formatted", out)

    def test_no_files_is_a_failure_not_a_pass(self):
        self.assertEqual(run({"src/notes.txt": "x"})[0], 1)


if __name__ == "__main__":
    unittest.main()
