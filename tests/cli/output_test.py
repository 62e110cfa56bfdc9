# SPDX-License-Identifier: MIT
"""Where the tool's outputs go: special files are written in place and keep
their type, links are kept and their files replaced, an output that is the
input (or another output) is refused before reading, outputs are written
all or none, and no signal leaves a file behind.

    output_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR

Device nodes are made with mknod inside the test's own folder (as root;
otherwise those cases are skipped), never under /dev.
"""
import glob
import os
import select
import shutil
import signal
import socket
import stat
import subprocess
import threading
import time

from cli_support import BINARY, LIBRARY, USARRESTS, Workspace, main, random_table, run

SVG_START = b"<?xml"


def file_type(path):
    mode = os.lstat(path).st_mode
    for name, test in (("link", stat.S_ISLNK), ("char", stat.S_ISCHR), ("fifo", stat.S_ISFIFO),
                       ("socket", stat.S_ISSOCK), ("file", stat.S_ISREG)):
        if test(mode):
            return name
    return "other"


def read_all_in_background(open_reader):
    """Collects what a FIFO or socket receives, on a thread; `open_reader`
    gives an object with read() and close()."""
    received = bytearray()

    def collect():
        stream = open_reader()
        while chunk := stream.read(65536):
            received.extend(chunk)
        stream.close()

    thread = threading.Thread(target=collect, daemon=True)
    thread.start()
    return thread, received



def reachable_by_others(folder):
    """(tool, input) copied into `folder`, which other users can read: a
    checkout under a private folder (mode 0700) would refuse the user a
    run drops to before the tool could start. The library goes beside the
    tool, found through LD_LIBRARY_PATH."""
    tool = os.path.join(folder, "heatclust")
    shutil.copy2(BINARY, tool)
    for library in glob.glob(os.path.join(os.path.dirname(LIBRARY), "libheatclust.so*")):
        shutil.copy2(library, folder)
    data = os.path.join(folder, "usarrests.csv")
    shutil.copy2(USARRESTS, data)
    os.chmod(folder, 0o755)
    return tool, data, dict(os.environ, LD_LIBRARY_PATH=folder)

class SpecialDestinationTest(Workspace):
    def listing(self):
        return sorted(os.listdir(self.out))

    def test_special_files_are_written_in_place_and_keep_their_type(self):
        if os.geteuid() != 0:
            self.skipTest("mknod needs root")
        null = os.path.join(self.out, "null")
        os.mknod(null, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        fifo = os.path.join(self.out, "fifo")
        os.mkfifo(fifo)
        fifo_reader, fifo_got = read_all_in_background(lambda: open(fifo, "rb"))
        sock_path = os.path.join(self.out, "sock")
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(sock_path)
        server.listen(1)
        accepted = []

        def accept():
            accepted.append(server.accept()[0])
            return accepted[0].makefile("rb")

        sock_reader, sock_got = read_all_in_background(accept)
        result = run(["-q", "--format", "svg", "-o", null, "--json", fifo, "--csv", sock_path, USARRESTS])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        fifo_reader.join(10)
        sock_reader.join(10)
        server.close()
        accepted[0].close()
        self.assertEqual([file_type(p) for p in (null, fifo, sock_path)],
                         ["char", "fifo", "socket"])
        self.assertTrue(fifo_got.startswith(b"{"), fifo_got[:40])
        self.assertTrue(sock_got.startswith(b'"",'), sock_got[:40])
        self.assertEqual(self.listing(), ["fifo", "null", "sock"])

    def test_links_are_kept_and_the_files_they_name_replaced(self):
        real = os.path.join(self.out, "real.svg")
        with open(real, "w") as f:
            f.write("old")
        os.chmod(real, 0o640)
        os.symlink("real.svg", os.path.join(self.out, "link.svg"))
        os.symlink("created.json", os.path.join(self.out, "dangling.json"))
        result = run(["-q", "-o", "link.svg", "--json", "dangling.json", USARRESTS],
                     cwd=self.out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(file_type(os.path.join(self.out, "link.svg")), "link")
        self.assertEqual(file_type(os.path.join(self.out, "dangling.json")), "link")
        with open(real, "rb") as f:
            self.assertTrue(f.read().startswith(SVG_START))
        self.assertEqual(stat.S_IMODE(os.stat(real).st_mode), 0o640, "permissions kept")
        self.assertEqual(file_type(os.path.join(self.out, "created.json")), "file")
        self.assertEqual(self.listing(), ["created.json", "dangling.json", "link.svg", "real.svg"])

    def test_standard_output_for_any_one_output(self):
        for option in ("-o", "--json", "--csv"):
            with self.subTest(option):
                args = ["-q", "-o", "x.svg", "--json", "x.json", "--csv", "x.csv", USARRESTS]
                args[args.index(option) + 1] = "-"
                result = run(args, cwd=self.out)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertIn(result.stdout[:1], (b"<", b"{", b'"'))
                self.assertEqual(len(os.listdir(self.out)), 2)
                for name in os.listdir(self.out):
                    os.unlink(os.path.join(self.out, name))


class SameFileTest(Workspace):
    """Each case names one file twice; nothing may be read or written."""

    def test_an_output_that_is_the_input_or_another_output_is_refused(self):
        os.mkdir(os.path.join(self.out, "sub"))
        with open(USARRESTS, "rb") as f:
            original = f.read()
        for name in ("same.csv", "data.svg"):
            with open(os.path.join(self.out, name), "wb") as f:
                f.write(original)
        os.link(os.path.join(self.out, "same.csv"), os.path.join(self.out, "hard.csv"))
        os.symlink("same.csv", os.path.join(self.out, "link.csv"))
        cases = [
            ("-o is the input", ["--format", "svg", "-o", "same.csv", "same.csv"], "is the input"),
            ("--csv is the input", ["--csv", "./same.csv", "-o", "x.svg", "same.csv"],
             "is the input"),
            ("default picture name is the input", ["data.svg"], "is the input"),
            ("hard link to the input", ["--format", "svg", "-o", "hard.csv", "same.csv"], "is the input"),
            ("symbolic link to the input", ["--json", "link.csv", "-o", "x.svg", "same.csv"],
             "is the input"),
            ("two spellings of one file", ["-o", "same.svg", "--json", "sub/../same.svg",
                                           USARRESTS], "are the same file"),
            ("a link and its file", ["--format", "svg", "-o", "link.csv", "--csv", "same.csv",
                                     USARRESTS],
             "are the same file"),
        ]
        before = sorted(os.listdir(self.out))
        for name, args, message in cases:
            with self.subTest(name):
                result = run(["-q"] + args, cwd=self.out)
                self.assertEqual(result.returncode, 2, result.stderr.decode())
                self.assertIn(message, result.stderr.decode())
                self.assertEqual(sorted(os.listdir(self.out)), before)
                for kept in ("same.csv", "data.svg"):
                    with open(os.path.join(self.out, kept), "rb") as f:
                        self.assertEqual(f.read(), original, kept)

    def test_standard_input_redirected_from_an_output(self):
        path = self.write("in.csv", open(USARRESTS).read())
        with open(path, "rb") as stdin:
            result = subprocess.run([BINARY, "-q", "--format", "svg", "-o", path, "-"], stdin=stdin,
                                    capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 2, result.stderr.decode())
        self.assertIn(b"is the input", result.stderr)


class AllOrNoneTest(Workspace):
    def old_picture(self):
        svg = os.path.join(self.out, "x.svg")
        with open(svg, "w") as f:
            f.write("old picture")
        return svg

    def assert_untouched(self, svg, expected_names):
        with open(svg) as f:
            self.assertEqual(f.read(), "old picture")
        self.assertEqual(sorted(os.listdir(self.out)), sorted(expected_names))

    def test_a_folder_as_a_later_output_stops_the_run_before_reading(self):
        svg = self.old_picture()
        os.mkdir(os.path.join(self.out, "dir"))
        result = run(["-q", "-o", svg, "--json", os.path.join(self.out, "dir"), USARRESTS])
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"it is a folder", result.stderr)
        self.assert_untouched(svg, ["x.svg", "dir"])

    def test_a_device_that_fails_to_take_its_output_keeps_the_files_out(self):
        if os.geteuid() != 0:
            self.skipTest("mknod needs root")
        svg = self.old_picture()
        full = os.path.join(self.out, "full")
        os.mknod(full, 0o666 | stat.S_IFCHR, os.makedev(1, 7))  # writes fail with ENOSPC
        result = run(["-q", "-o", svg, "--csv", os.path.join(self.out, "x.csv"), "--json", full,
                      USARRESTS])
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot write", result.stderr)
        self.assert_untouched(svg, ["x.svg", "full"])
        self.assertEqual(file_type(full), "char")

    def test_a_rename_refused_late_puts_every_earlier_output_back(self):
        # As the system refuses a rename onto another user's file in a
        # sticky folder (EPERM) or onto a bind-mounted file (EBUSY), with
        # the failure made by a preloaded shim; outputs go in place in the
        # order picture, JSON, CSV.
        shim = os.environ.get("HEATCLUST_RENAME_SHIM")
        if not shim:
            self.skipTest("the rename shim was not built")
        for error, failing in ((1, "x.json"), (16, "x.json"), (1, "x.csv")):
            with self.subTest(errno=error, failing=failing):
                for name in os.listdir(self.out):
                    os.unlink(os.path.join(self.out, name))
                svg = self.old_picture()
                with open(os.path.join(self.out, "x.json"), "w") as f:
                    f.write("old json")
                env = dict(os.environ, LD_PRELOAD=shim, HEATCLUST_TEST_FAIL_RENAME_TO=failing,
                           HEATCLUST_TEST_FAIL_RENAME_ERRNO=str(error),
                           # In a sanitizer build the shim comes before the
                           # runtime, which is then told not to mind.
                           ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") +
                           ":verify_asan_link_order=0")
                result = run(["-q", "-o", svg, "--json", os.path.join(self.out, "x.json"),
                              "--csv", os.path.join(self.out, "x.csv"), USARRESTS], env=env)
                self.assertEqual(result.returncode, 1)
                self.assertIn(("cannot write " + os.path.join(self.out, failing)).encode(),
                              result.stderr)
                self.assertIn(os.strerror(error).encode(), result.stderr)
                self.assert_untouched(svg, ["x.svg", "x.json"])
                with open(os.path.join(self.out, "x.json")) as f:
                    self.assertEqual(f.read(), "old json")

    def test_a_sticky_folder_refusing_a_late_rename_leaves_every_output_as_it_was(self):
        # The real case behind the shim: a shared folder (mode 1777) where
        # the JSON belongs to another user, so renaming over it would fail
        # with EPERM after the picture is in place; the run sees it coming
        # and stops before writing anything (and leaves no kept link, which
        # the sticky folder would not let it remove).
        if os.geteuid() != 0:
            self.skipTest("needs root to make files of two other users")
        runner, other = 65533, 65534
        shared = os.path.join(self.out, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        os.chmod(self.dir, 0o755)
        os.chmod(self.out, 0o755)
        svg, js = os.path.join(shared, "x.svg"), os.path.join(shared, "x.json")
        for path, owner, text in ((svg, runner, "old picture"), (js, other, "old json")):
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o666)
            os.chown(path, owner, owner)

        def as_runner():
            os.setgid(runner)
            os.setuid(runner)
        tool, data, env = reachable_by_others(self.dir)
        result = subprocess.run([tool, "-q", "-o", svg, "--json", js, data], capture_output=True,
                                timeout=60, preexec_fn=as_runner, env=env)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(b"cannot write " + js.encode() + b": Operation not permitted", result.stderr)
        for path, text in ((svg, "old picture"), (js, "old json")):
            with open(path) as f:
                self.assertEqual(f.read(), text)
        self.assertEqual(sorted(os.listdir(shared)), ["x.json", "x.svg"])


class NameAndFolderTest(Workspace):
    def test_a_name_at_the_longest_the_system_allows_is_written(self):
        named = dict(os.environ, HEATCLUST_NAMED_TEMPORARIES="1")
        for length, env in ((248, None), (255, None), (255, named)):
            with self.subTest(length=length, named=env is not None):
                svg = os.path.join(self.out, "a" * (length - 4) + ".svg")
                for _ in range(2):  # new, then replaced
                    result = run(["-q", "-o", svg, "--json", svg[:-4] + ".js", USARRESTS],
                                 env=env)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(sorted(os.listdir(self.out)),
                                     sorted([os.path.basename(svg), os.path.basename(svg)[:-4] + ".js"]))
                for name in os.listdir(self.out):
                    os.unlink(os.path.join(self.out, name))

    def test_a_folder_that_takes_no_new_file_is_named(self):
        # Root may write anywhere: the run drops to nobody to be refused.
        locked = os.path.join(self.out, "locked")
        os.mkdir(locked)
        target = os.path.join(locked, "x.svg")
        with open(target, "w") as f:
            f.write("old picture")
        os.chmod(target, 0o666)
        os.chmod(locked, 0o555)
        os.chmod(self.dir, 0o755)
        os.chmod(self.out, 0o755)

        def as_nobody():
            if os.geteuid() == 0:
                os.setgid(65534)
                os.setuid(65534)
        tool, data, env = reachable_by_others(self.dir)
        result = subprocess.run([tool, "-q", "-o", target, data], capture_output=True,
                                timeout=60, preexec_fn=as_nobody, env=env)
        os.chmod(locked, 0o755)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(b"its folder " + locked.encode(), result.stderr)
        with open(target) as f:
            self.assertEqual(f.read(), "old picture")


class SignalTest(Workspace):
    """The process is stopped while it writes: the JSON goes to a FIFO that
    the test reads only its first bytes from, so the picture is complete in
    its temporary and the JSON half written when the signal arrives."""

    def stop_while_writing(self, signal_number, env, temporaries_seen):
        svg = os.path.join(self.out, "x.svg")
        with open(svg, "w") as f:
            f.write("old picture")
        fifo = os.path.join(self.out, "fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        data = self.write("large.csv", random_table(1500, 8, seed=4))
        process = subprocess.Popen([BINARY, "-q", "-o", svg, "--json", fifo, data], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            ready, _, _ = select.select([reader], [], [], 60)
            self.assertTrue(ready, "the tool never wrote to the FIFO")
            self.assertTrue(os.read(reader, 4096).startswith(b"{"))
            names = [n for n in os.listdir(self.out) if n.startswith(".x.svg.")]
            self.assertEqual(len(names), temporaries_seen)
            process.send_signal(signal_number)
            process.wait(30)
        finally:
            os.close(reader)
            if process.poll() is None:
                process.kill()
                process.wait()
        self.assertEqual(process.returncode, -signal_number)
        with open(svg) as f:
            self.assertEqual(f.read(), "old picture")
        self.assertEqual(sorted(os.listdir(self.out)), ["fifo", "x.svg"])
        os.unlink(fifo)
        os.unlink(svg)

    def test_no_signal_leaves_a_file_behind(self):
        named = dict(os.environ, HEATCLUST_NAMED_TEMPORARIES="1")
        # Unnamed temporaries have no name to leave, whatever the signal.
        cases = [("unnamed", os.environ, 0, s) for s in
                 (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGKILL)]
        # Named ones (where unnamed files are not available) are removed on
        # the signals a process can catch.
        cases += [("named", named, 1, s) for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)]
        for kind, env, seen, signal_number in cases:
            with self.subTest(temporaries=kind, signal=signal.Signals(signal_number).name):
                self.stop_while_writing(signal_number, env, seen)

    def test_a_closed_pipe_is_reported_as_a_failure_to_write(self):
        # The reader is gone before the picture is written: status 1 and a
        # message, not the silent 141 of SIGPIPE.
        reader, writer = os.pipe()
        os.close(reader)
        try:
            result = subprocess.run([BINARY, "-q", "--format", "png", "-o", "-", USARRESTS],
                                    stdout=writer, stderr=subprocess.PIPE, timeout=120)
        finally:
            os.close(writer)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot write standard output: Broken pipe", result.stderr)
        reader, writer = os.pipe()
        os.close(reader)
        try:
            result = subprocess.run([BINARY, "--help"], stdout=writer, stderr=subprocess.PIPE,
                                    timeout=60)
        finally:
            os.close(writer)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot write standard output", result.stderr)

    def test_named_temporary_removed_on_a_signal_before_writing(self):
        # With named temporaries the files exist from the start of the run.
        data = self.write("large.csv", random_table(4000, 20, seed=6))
        env = dict(os.environ, HEATCLUST_NAMED_TEMPORARIES="1")
        process = subprocess.Popen([BINARY, "-q", "-o", os.path.join(self.out, "x.svg"), data],
                                   env=env, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not os.listdir(self.out) and time.monotonic() < deadline:
            time.sleep(0.005)
        self.assertTrue(os.listdir(self.out)[0].startswith(".x.svg."))
        process.send_signal(signal.SIGTERM)
        process.wait(30)
        self.assertEqual(process.returncode, -signal.SIGTERM)
        self.assertEqual(os.listdir(self.out), [])


if __name__ == "__main__":
    main()
