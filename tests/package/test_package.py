"""The Debian package as a user meets it: `cpack -G DEB` makes it from this build; its
Depends are met on this machine; it holds the program, the desktop entry, the icon at every
size and the manual page; lintian finds no error; it installs into a private root with
dpkg (its own database there, so the machine's package state stays as it was), the program
installed there plays a dropped clip, and removing the package leaves nothing behind."""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "ui"))
from harness import Desktop, Player, make_media, wait_transport, wait_until  # noqa: E402
from test_desktop import POSITION, crop, drop, uri  # noqa: E402
from test_playback import differs  # noqa: E402

BUILD = os.environ.get("MINNOW_BUILD_DIR", os.path.join(os.path.dirname(__file__), "../../build"))
VERSION = os.environ.get("MINNOW_FILE_VERSION", "1.00.01")
ARCH = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
RUNTIME_PACKAGES = ("qt6-qpa-plugins", "gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good",
                    "gstreamer1.0-plugins-bad", "gstreamer1.0-plugins-ugly", "gstreamer1.0-libav")


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="minnow-package-")
        out = os.path.join(cls.tmp, "out")
        r = run("cpack", "-G", "DEB", "-B", out, "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                cwd=BUILD)
        if r.returncode != 0:
            raise AssertionError(f"cpack failed:\n{r.stdout}\n{r.stderr}")
        cls.deb = os.path.join(out, f"minnow_{VERSION}_{ARCH}.deb")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name, check=True).stdout.strip()

    def test_control_and_depends(self):
        self.assertTrue(os.path.exists(self.deb), os.listdir(os.path.dirname(self.deb)))
        self.assertEqual(self.field("Package"), "minnow")
        self.assertEqual(self.field("Version"), VERSION)
        depends = self.field("Depends")
        names = [d.split()[0] for alt in depends.split(",") for d in alt.split("|")]
        # The libraries the program links (from dpkg-shlibdeps) and the plugins it loads.
        for needed in ("libqt6widgets6", "libgstreamer1.0-0", "libx11-6", "libpng16-16", *RUNTIME_PACKAGES):
            self.assertIn(needed, names)
        # Every one of them, at its version, is a real package that this machine has.
        r = run("dpkg-checkbuilddeps", "-d", depends, "-c", "", "/dev/null")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_contents(self):
        listing = run("dpkg-deb", "-c", self.deb, check=True).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines() if not line.endswith("/")}
        for path in ("/usr/bin/minnow", "/usr/share/applications/minnow.desktop",
                     "/usr/share/man/man1/minnow.1.gz", "/usr/share/doc/minnow/copyright"):
            self.assertIn(path, files)
        root = os.path.join(self.tmp, "contents")
        run("dpkg-deb", "-x", self.deb, root, check=True)
        for size in ICON_SIZES:
            with Image.open(os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/minnow.png")) as icon:
                self.assertEqual(icon.size, (size, size))
        with open(os.path.join(root, "usr/share/applications/minnow.desktop")) as f:
            entry = f.read()
        self.assertIn("Exec=minnow\n", entry)
        self.assertIn("Icon=minnow\n", entry)
        r = run("desktop-file-validate", os.path.join(root, "usr/share/applications/minnow.desktop"))
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        page = run("man", "-l", os.path.join(root, "usr/share/man/man1/minnow.1.gz"),
                   env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": ""}).stdout
        self.assertIn("minnow - a small skinned audio and video player", page)
        with gzip.open(os.path.join(root, "usr/share/man/man1/minnow.1.gz"), "rt") as f:
            self.assertTrue(f.read().startswith(".TH MINNOW 1"))

    def test_lintian_finds_no_error(self):
        r = run("lintian", "--fail-on", "error", self.deb)
        errors = [line for line in r.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_installs_runs_and_removes_in_a_private_root(self):
        root = os.path.join(self.tmp, "root")
        admin = os.path.join(root, "var/lib/dpkg")
        for d in ("updates", "info"):
            os.makedirs(os.path.join(admin, d))
        open(os.path.join(admin, "status"), "w").close()
        # The private database knows none of the machine's packages: its Depends are checked
        # against the machine's own in test_control_and_depends.
        dpkg = ["dpkg", f"--root={root}", "--log=/dev/null", "--force-not-root", "--force-depends"]
        r = run(*dpkg, "-i", self.deb)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("install ok installed", run(*dpkg, "-s", "minnow").stdout)
        installed = run(*dpkg, "-L", "minnow").stdout.split()
        self.assertIn("/usr/bin/minnow", installed)

        # One copy runs per program file name and user: the installed file under a name of
        # this test's own (a second link to it), so that no other player here stops it.
        program = os.path.join(root, f"usr/bin/minnow-{os.getpid()}")
        os.link(os.path.join(root, "usr/bin/minnow"), program)
        with Desktop() as d:
            clip = make_media(d.tmp, "clip.avi", seconds=8)
            with Player(d, binary=program) as p:
                transport = wait_transport(d)
                idle = crop(d, transport, POSITION)
                self.assertEqual(drop(d, transport, uri(clip)), "accepted")
                wait_until(lambda: differs(idle, crop(d, transport, POSITION)), 8, what="the clip to play")
                self.assertTrue(p.running(), p.output())
        os.remove(program)

        r = run(*dpkg, "-r", "minnow")
        self.assertEqual(r.returncode, 0, r.stderr)
        left = [os.path.relpath(os.path.join(folder, name), root)
                for folder, dirs, names in os.walk(root) for name in names + dirs]
        self.assertEqual([p for p in left if not p.startswith("var")], [])
        self.assertNotIn("ok installed", run(*dpkg, "-s", "minnow").stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
