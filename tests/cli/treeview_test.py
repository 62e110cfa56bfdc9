# SPDX-License-Identifier: MIT
"""The CDT/GTR/ATR export opened in Java TreeView (Debian treeview) on a
virtual screen (Xvfb): the screenshot must show the heat map with the gene
tree drawn to its left and the array tree above it.

    treeview_test.py HEATCLUST_BINARY PROJECT_DIR

Skipped (status 77) when java, TreeView, Xvfb or ImageMagick's import is
missing. The last screenshot is kept in the build folder for a look.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

BINARY = os.path.abspath(sys.argv[1])
PROJECT = os.path.abspath(sys.argv[2])
USARRESTS = os.path.join(PROJECT, "data", "usarrests.csv")
TREEVIEW = "/usr/share/treeview/TreeView.jar"
# TreeView asks to be registered on its first start; a configuration that
# declined it keeps the dialog off the map.
CONFIG = ('<?xml version="1.0"?>\n<ProgramConfig><Registration>'
          '<Entry jtv_version="1.2.0" status="declined"/></Registration></ProgramConfig>\n')


# Java, Xvfb and ImageMagick are not ours: a sanitizer build's preloaded
# runtimes stay out of them.
FOREIGN = {k: v for k, v in os.environ.items()
           if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")}


def missing():
    for tool in ("java", "Xvfb", "import"):
        if shutil.which(tool) is None:
            return tool
    return None if os.path.exists(TREEVIEW) else "treeview"


def trees_beside_the_map(path):
    """(dark pixels in the band left of the map, above it), the map being
    the bounding box of the screenshot's saturated pixels."""
    image = Image.open(path).convert("RGB")
    width, height = image.size
    pixels = image.load()
    saturated = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2)
                 if max(pixels[x, y]) - min(pixels[x, y]) > 120]
    if len(saturated) < 1000:
        return 0, 0
    left = min(x for x, _ in saturated)
    right = max(x for x, _ in saturated)
    top = min(y for _, y in saturated)
    bottom = max(y for _, y in saturated)

    def dark(x0, x1, y0, y1):
        return sum(1 for y in range(max(y0, 0), y1) for x in range(max(x0, 0), x1)
                   if max(pixels[x, y]) < 80)
    return dark(left - 90, left - 6, top, bottom), dark(left, right, top - 100, top - 6)


class TreeViewTest(unittest.TestCase):
    def show(self, home, prefix, shot, work):
        """The viewer on a virtual screen of its own, screenshotted until
        both trees show or it ends: (dark pixels beside the map, its log)."""
        read, write = os.pipe()
        screen = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp"], pass_fds=[write],
                                  stderr=subprocess.DEVNULL, env=FOREIGN)
        os.close(write)
        display = ":" + os.read(read, 16).decode().strip()
        os.close(read)
        # The viewer starts once a client can connect: a screenshot of the
        # empty screen succeeds.
        deadline = time.monotonic() + 30
        while screen.poll() is None and time.monotonic() < deadline and subprocess.run(
                ["import", "-display", display, "-window", "root", shot], capture_output=True,
                timeout=60, env=FOREIGN).returncode != 0:
            time.sleep(0.5)
        env = dict(FOREIGN, DISPLAY=display)
        log_path = os.path.join(work, "treeview.log")
        log = open(log_path, "w")
        viewer = subprocess.Popen(["java", "-Duser.home=" + home, "-jar", TREEVIEW, "-r",
                                   prefix + ".cdt"], cwd=os.path.dirname(TREEVIEW), env=env,
                                  stdout=log, stderr=subprocess.STDOUT)
        found = (0, 0)
        try:
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline and viewer.poll() is None:
                time.sleep(2)
                if subprocess.run(["import", "-display", display, "-window", "root", shot],
                                  capture_output=True, timeout=60, env=FOREIGN).returncode == 0:
                    found = trees_beside_the_map(shot)
                    if min(found) > 60:
                        break
        finally:
            viewer.kill()
            viewer.wait()
            screen.terminate()  # lets the server remove its socket and lock
            screen.wait()
            log.close()
        with open(log_path) as f:
            return found, f.read()

    def test_treeview_draws_both_trees(self):
        work = tempfile.mkdtemp(prefix="heatclust-treeview-")
        home = os.path.join(work, "home")
        os.mkdir(home)
        with open(os.path.join(home, ".javaTreeViewXmlrc"), "w") as f:
            f.write(CONFIG)
        prefix = os.path.join(work, "usarrests")
        made = subprocess.run([BINARY, "-q", "-o", prefix + ".svg", "--scale", "column", "--cdt",
                               prefix, USARRESTS], capture_output=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)
        shot = os.path.join(os.getcwd(), "treeview_screenshot.png")
        # A virtual screen now and then refuses the viewer's first connection
        # under a loaded machine; the viewer is then started on a new one.
        for _ in range(3):
            found, output = self.show(home, prefix, shot, work)
            if "Can't connect to X11 window server" not in output:
                break
        shutil.rmtree(work)
        if "Can't connect to X11 window server" in output:
            # No virtual screen would take a client: the machine's, not the files'.
            self.skipTest("the viewer could not connect to any virtual screen")
        self.assertNotIn("Exception", output)
        self.assertGreater(found[0], 60, "no gene tree left of the map (see %s)" % shot)
        self.assertGreater(found[1], 60, "no array tree above the map (see %s)" % shot)


if __name__ == "__main__":
    absent = missing()
    if absent:
        print(f"SKIP: {absent} is missing (Debian packages default-jre, treeview, xvfb, imagemagick)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1])
