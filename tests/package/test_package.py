"""The Debian package as a user meets it: `cpack -G DEB` makes it from this build; its
Depends are met on this machine; it holds the program, the desktop entry, the icon at every
size, the manual page, the D-Bus service that starts it for the desktop and the AppStream
metainfo that software centres read; the program is hardened as Debian's default flags make
it; lintian finds no error and none of the hardening or desktop-entry complaints; it installs into a private root with
dpkg (its own database there, so the machine's package state stays as it was), the program
installed there plays a dropped clip, and removing the package leaves nothing behind."""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from xml.etree import ElementTree

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "ui"))
from harness import Desktop, Player, make_media, wait_transport, wait_until  # noqa: E402
from test_desktop import POSITION, crop, drop, uri  # noqa: E402
from test_playback import differs  # noqa: E402

BUILD = os.environ.get("MINNOW_BUILD_DIR", os.path.join(os.path.dirname(__file__), "../../build"))
VERSION = os.environ.get("MINNOW_FILE_VERSION", "1.00.01")
APP_ID = os.environ.get("MINNOW_APP_ID", "example.minnow_player.Minnow")
ENTRY = f"usr/share/applications/{APP_ID}.desktop"
SERVICE = f"usr/share/dbus-1/services/{APP_ID}.service"
METAINFO = f"usr/share/metainfo/{APP_ID}.metainfo.xml"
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

    def extracted(self):
        root = os.path.join(self.tmp, "contents")
        if not os.path.isdir(root):
            run("dpkg-deb", "-x", self.deb, root, check=True)
        return root

    def read(self, path):
        with open(os.path.join(self.extracted(), path)) as f:
            return f.read()

    def test_contents(self):
        listing = run("dpkg-deb", "-c", self.deb, check=True).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines() if not line.endswith("/")}
        for path in ("/usr/bin/minnow", "/" + ENTRY, "/" + SERVICE, "/" + METAINFO,
                     "/usr/share/man/man1/minnow.1.gz", "/usr/share/doc/minnow/copyright"):
            self.assertIn(path, files)
        root = self.extracted()
        for size in ICON_SIZES:
            with Image.open(os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/minnow.png")) as icon:
                self.assertEqual(icon.size, (size, size))
        page = run("man", "-l", os.path.join(root, "usr/share/man/man1/minnow.1.gz"),
                   env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": ""}).stdout
        self.assertIn("minnow - a small skinned audio and video player", page)
        with gzip.open(os.path.join(root, "usr/share/man/man1/minnow.1.gz"), "rt") as f:
            self.assertTrue(f.read().startswith(".TH MINNOW 1"))

    def test_detached_debug_file_is_where_debuggers_look_by_build_id(self):
        root = os.path.join(self.tmp, "debug-contents")
        run("dpkg-deb", "-x", self.deb, root, check=True)

        def build_id(path):
            notes = run("readelf", "-n", path, check=True).stdout
            ids = [line.split(":", 1)[1].strip() for line in notes.splitlines() if "Build ID:" in line]
            self.assertEqual(len(ids), 1, notes)
            return ids[0]

        program = os.path.join(root, "usr/bin/minnow")
        wanted = build_id(program)
        debug = os.path.join(root, "usr/lib/debug/.build-id", wanted[:2], wanted[2:] + ".debug")
        found = [os.path.relpath(os.path.join(folder, name), root)
                 for folder, _, names in os.walk(os.path.join(root, "usr/lib/debug")) for name in names]
        self.assertTrue(os.path.isfile(debug), f"no {os.path.relpath(debug, root)}; found {found}")
        self.assertEqual(build_id(debug), wanted)
        # The program itself is stripped; its line table is in the debug file.
        sections = run("readelf", "-S", "-W", debug, check=True).stdout
        self.assertIn(".debug_line", sections)
        self.assertNotIn(".debug_line", run("readelf", "-S", "-W", program, check=True).stdout)

    def test_desktop_entry_and_service_start_the_program_for_the_desktop(self):
        entry = self.read(ENTRY)
        r = run("desktop-file-validate", os.path.join(self.extracted(), ENTRY))
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        fields = dict(line.split("=", 1) for line in entry.splitlines() if "=" in line)
        # The program reads no command line: files come through D-Bus activation.
        self.assertEqual(fields["Exec"], "minnow")
        self.assertEqual(fields["Icon"], "minnow")
        self.assertEqual(fields["DBusActivatable"], "true")
        mime = fields["MimeType"].split(";")
        for kind in ("video/x-msvideo", "video/mpeg", "video/x-ms-asf", "audio/mpeg", "audio/x-wav",
                     "video/mp4"):
            self.assertIn(kind, mime)
        self.assertIn("video", fields["Keywords"].split(";"))
        service = dict(line.split("=", 1) for line in self.read(SERVICE).splitlines() if "=" in line)
        self.assertEqual(service, {"Name": APP_ID, "Exec": "/usr/bin/minnow"})

    def test_appstream_metainfo_is_valid_and_names_the_entry(self):
        r = run("appstreamcli", "validate", "--no-net", os.path.join(self.extracted(), METAINFO))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        component = ElementTree.fromstring(self.read(METAINFO))
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), APP_ID)
        self.assertEqual(component.findtext("name"), "Minnow Player")
        self.assertEqual(component.find("launchable").get("type"), "desktop-id")
        self.assertEqual(component.findtext("launchable"), os.path.basename(ENTRY))
        self.assertEqual([r.get("version") for r in component.iter("release")], [VERSION])
        self.assertIsNotNone(component.find("content_rating"))
        self.assertTrue(component.findtext("screenshots/screenshot/image").startswith("https://"))
        self.assertIn("video/x-msvideo", [m.text for m in component.iter("mediatype")])

    def test_program_is_hardened(self):
        program = os.path.join(self.extracted(), "usr/bin/minnow")
        dynamic = run("readelf", "--wide", "--dynamic", program, check=True).stdout
        self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW")
        self.assertRegex(dynamic, r"\(FLAGS_1\)\s+Flags:.*\bNOW\b.*\bPIE\b")
        headers = run("readelf", "--wide", "--program-headers", program, check=True).stdout
        self.assertIn("GNU_RELRO", headers)
        symbols = run("nm", "--dynamic", "--undefined-only", program, check=True).stdout
        names = {line.split()[-1].split("@")[0] for line in symbols.splitlines()}
        # The stack guard's trap, and at least one buffer function checked by its size.
        self.assertIn("__stack_chk_fail", names)
        self.assertTrue([n for n in names if n.startswith("__") and n.endswith("_chk")], sorted(names))

    def test_lintian_finds_no_error_nor_hardening_or_entry_complaints(self):
        r = run("lintian", "--pedantic", "-I", "--show-overrides", "--fail-on", "error", self.deb)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        tags = [line.split()[:3] for line in r.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:", "O:")]
        self.assertEqual([t for t in tags if t[0] == "E:"], [])
        reported = {t[2] for t in tags if t[0] != "O:"}
        for tag in ("hardening-no-bindnow", "hardening-no-fortify-functions", "hardening-no-relro",
                    "desktop-entry-lacks-keywords-entry", "desktop-mime-but-no-exec-code",
                    "appstream-metadata-invalid"):
            self.assertNotIn(tag, reported, r.stdout)
        # Expected for an entry whose program takes its files over D-Bus: overridden, with
        # the reason in the override file.
        self.assertIn(["O:", "minnow:", "desktop-mime-but-no-exec-code"], tags, r.stdout)
        overrides = self.read("usr/share/lintian/overrides/minnow")
        self.assertIn("D-Bus", overrides)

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
