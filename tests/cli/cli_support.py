# SPDX-License-Identifier: MIT
"""What the command-line tests share: the tool and the library under test,
and a scratch folder per test.

Every test script takes HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = os.path.abspath(sys.argv[1])
LIBRARY = os.path.abspath(sys.argv[2])
PROJECT = os.path.abspath(sys.argv[3])
USARRESTS = os.path.join(PROJECT, "data", "usarrests.csv")
SVG = "{http://www.w3.org/2000/svg}"
# The Python package loads the library CMake built, not one it guesses.
os.environ["HEATCLUST_LIBRARY"] = LIBRARY


def limit_memory(megabytes):
    """A preexec_fn that caps the child's address space."""
    import resource

    def apply():
        resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
    return apply


def sanitized_build():
    """A sanitizer build reserves terabytes of address space at start and
    runs many times slower: memory limits and timing-sized inputs do not
    apply to it."""
    probe = subprocess.run([BINARY, "--version"], capture_output=True, timeout=60,
                           preexec_fn=limit_memory(100))
    return probe.returncode != 0


def run(args, stdin=None, cwd=None, env=None):
    return subprocess.run([BINARY] + args, input=stdin, capture_output=True, timeout=120,
                          cwd=cwd, env=env)


def group(root, name):
    found = [g for g in root.iter(SVG + "g") if g.get("id") == name]
    return found[0] if found else None


def random_table(rows, cols, seed):
    rng = random.Random(seed)
    lines = ["name," + ",".join(f"c{j}" for j in range(cols))]
    for i in range(rows):
        lines.append(f"r{i}," + ",".join(repr(rng.gauss(0, 1)) for _ in range(cols)))
    return "\n".join(lines) + "\n"


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="heatclust-cli-")
        self.out = os.path.join(self.dir, "out")
        os.mkdir(self.out)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, text, mode="w"):
        path = os.path.join(self.dir, name)
        with open(path, mode) as f:
            f.write(text)
        return path

    def outputs(self, stem="result"):
        return [os.path.join(self.out, stem + ext) for ext in (".svg", ".json", ".csv")]

    def expect_refusal(self, args, message, status=2, stdin=None):
        result = subprocess.run([BINARY] + args, input=stdin, capture_output=True, timeout=60,
                                cwd=self.out)
        stderr = result.stderr.decode(errors="replace")
        self.assertEqual(result.returncode, status, stderr)
        self.assertIn(message, stderr)
        self.assertTrue(stderr.startswith("heatclust: "), stderr)
        self.assertEqual(stderr.count("heatclust: "), 1, "one message, not several")
        self.assertEqual(os.listdir(self.out), [], "output left behind")
        self.assertEqual(result.stdout, b"")
        # Input bytes are escaped: nothing reaches the terminal as a control.
        self.assertFalse(any(b < 0x20 and b != 0x0A or b == 0x7F for b in result.stderr), stderr)
        self.assertNotIn(b"\xc2\x9b", result.stderr)
        return stderr


def main():
    unittest.main(argv=sys.argv[:1], verbosity=1)
