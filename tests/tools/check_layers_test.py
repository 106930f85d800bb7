#!/usr/bin/env python3
"""The layer check on small trees of its own: it refuses what it must and passes a clean tree."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).with_name("check_layers.py")

# Three tiers as the windows have them: a base, two features on it, a root over both.
GUI = {
    "platform/CMakeLists.txt": "animotra_gui_library(platform\n  SOURCES a.cpp\n  LINKS animotra_core Qt6::Widgets)\n",
    "canvas/CMakeLists.txt": "animotra_gui_library(canvas\n  SOURCES c.cpp\n  LINKS animotra_gui_platform)\n",
    "io/CMakeLists.txt": "animotra_gui_library(io\n  SOURCES d.cpp\n  LINKS animotra_gui_platform)\n",
    "app/CMakeLists.txt": "animotra_gui_library(app\n  SOURCES e.cpp\n  LINKS animotra_gui_canvas animotra_gui_io)\n",
    "platform/a.cpp": '#include "gui/platform/a.h"\n#include "model/animation.h"\n',
    "canvas/c.cpp": '#include "gui/platform/a.h"\n',
    "io/d.h": '#pragma once\n#include "gui/platform/a.h"\n',
    "app/e.cpp": '#include "gui/canvas/c.h"\n#include "gui/io/d.h"\n#include "gui/platform/a.h"\n',
}


def run(files, *args):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), *args, root], capture_output=True,
                              text=True)
        return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def test_a_clean_tree_passes(self):
        self.assertEqual(run(GUI, "--gui"), (0, "4 layers checked, 0 upward includes\n"))

    def test_each_wrong_include_is_named(self):
        cases = [
            # file, line added, what the check says
            ("platform/a.cpp", '#include "gui/app/e.h"', "platform/a.cpp includes gui/app/"),
            ("canvas/c.cpp", '  #  include "gui/io/d.h"', "canvas/c.cpp includes gui/io/"),
            ("io/d.h", '#include "gui/canvas/c.h"', "io/d.h includes gui/canvas/"),
        ]
        for name, line, said in cases:
            with self.subTest(name=name, line=line):
                files = dict(GUI)
                files[name] += line + "\n"
                code, out = run(files, "--gui")
                self.assertEqual(code, 1)
                self.assertIn(said + ", a layer", out)
                self.assertIn("1 upward includes", out)

    def test_a_folder_of_code_outside_every_library_fails(self):
        code, out = run({**GUI, "loose/x.cpp": '#include "gui/app/e.h"\n'}, "--gui")
        self.assertEqual(code, 1)
        self.assertIn("loose/ holds code but is no gui library", out)

    def test_a_circle_of_links_fails(self):
        files = dict(GUI)
        files["platform/CMakeLists.txt"] = files["platform/CMakeLists.txt"].replace(
            "animotra_core", "animotra_gui_app")
        code, out = run(files, "--gui")
        self.assertNotEqual(code, 0)
        self.assertIn("layer cycle: ", out)

    def test_the_core_reads_its_own_library_calls(self):
        core = {
            "base/CMakeLists.txt": "animotra_core_library(base\n  SOURCES b.cpp)\n",
            "model/CMakeLists.txt": "animotra_core_library(model\n  SOURCES m.cpp\n  LINKS animotra_base)\n",
            "base/b.cpp": '#include "model/m.h"\n',
            "model/m.cpp": '#include "base/b.h"\n',
        }
        code, out = run(core)
        self.assertEqual(code, 1)
        self.assertIn("base/b.cpp includes model/, a layer base does not link", out)
        # The windows' tree holds no core library, and says so.
        self.assertEqual(run(GUI)[0], 1)


if __name__ == "__main__":
    unittest.main()
