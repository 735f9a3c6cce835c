#!/usr/bin/env python3
"""The layer check on small made-up trees: what it must report and what it must let pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

DOC = """# Layout

<!-- layers: begin -->
```text
top            # the highest layer
side
mid/ui  mid/ext
mid
base
```
<!-- layers: end -->
"""

# The folder side drawn between the areas of the folder mid.
INTERLEAVED_DOC = DOC.replace("side\nmid/ui  mid/ext\nmid\n", "mid/ui  mid/ext\nside\nmid\n")


def make_tree(root, files, doc=DOC):
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), "w") as f:
        f.write(doc)
    for folder in ("top", "mid/ui", "mid/ext", "side", "mid/deep", "base"):
        os.makedirs(os.path.join(root, "src", folder), exist_ok=True)
    for path, text in files.items():
        with open(os.path.join(root, "src", path), "w") as f:
            f.write(text)


def run(files, doc=DOC):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files, doc)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout


BASE = {"base/B.h": "#pragma once\n", "mid/M.h": '#include "base/B.h"\n', "mid/deep/D.h": "",
        "mid/ui/W.h": '#include "mid/M.h"\n', "mid/ext/E.h": '#include "mid/M.h"\n',
        "side/S.h": '#include "mid/ui/W.h"\n', "top/T.cpp": '#include "side/S.h"\n'}


class CheckLayers(unittest.TestCase):
    def test_downward_includes_pass(self):
        files = dict(BASE)
        files["mid/deep/D.cpp"] = '#include "../M.h"\n#include <base/B.h>\n#include <QString>\n#include "D.h"\n'
        self.assertEqual(run(files), (0, ""))

    def test_faults_are_reported(self):
        cases = [
            # (file, text, words the report must name)
            ("base/B.cpp", '#include "mid/M.h"\n', ["src/base/B.cpp:1", "higher area mid"]),
            ("mid/deep/D.cpp", '#include "../../top/T.cpp"\n', ["src/mid/deep/D.cpp:1", "higher area top"]),
            ("mid/M.cpp", '  #  include <mid/ui/W.h>\n', ["src/mid/M.cpp:1", "higher area mid/ui"]),
            ("mid/ext/E.cpp", '\n#include "mid/ui/W.h"\n', ["src/mid/ext/E.cpp:2", "own layer"]),
            ("mid/ui/W.cpp", '#include "side/S.h"\n', ["src/mid/ui/W.cpp:1", "higher area side"]),
        ]
        for path, text, words in cases:
            with self.subTest(path=path):
                files = dict(BASE)
                files[path] = text
                code, out = run(files)
                self.assertEqual(code, 1, out)
                for word in words:
                    self.assertIn(word, out)

    def test_interleaved_folders_are_reported(self):
        code, out = run(dict(BASE), INTERLEAVED_DOC)
        self.assertEqual(code, 1, out)
        self.assertIn("the areas of mid and side are interleaved", out)
        # side now stands on mid's layers: its include of mid/ui is upward as well
        self.assertIn("src/side/S.h:1: side includes mid/ui/W.h of the higher area mid/ui", out)

    def test_unlisted_folders_and_missing_areas_are_reported(self):
        files = {k: v for k, v in BASE.items() if not k.startswith("side/")}
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            os.makedirs(os.path.join(root, "src", "stray"))
            with open(os.path.join(root, "src", "stray", "X.h"), "w") as f:
                f.write("")
            os.rmdir(os.path.join(root, "src", "side"))
            done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("src/stray/X.h: its folder belongs to no area", done.stdout)
        self.assertIn("listed area side is not a folder", done.stdout)


if __name__ == "__main__":
    unittest.main()
