"""The set-up program under Wine: a silent install puts the program, its notice and its
uninstaller into Program Files, a shortcut into the Start menu of all users and an entry into
the list of installed programs; the installed program starts; a silent uninstall leaves
nothing of it behind."""
import os
import subprocess
import unittest

from wine_harness import EXE, WineDesktop, WinePlayer, wait_transport, wait_until

SETUP = os.path.join(os.path.dirname(EXE), "minnow-setup.exe")
FOLDER = r"C:\Program Files\Minnow Player"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Minnow Player"


def unix_path(desktop, windows_path):
    drive, rest = windows_path.split(":", 1)
    assert drive.upper() == "C", windows_path
    return os.path.join(desktop.prefix, "drive_c", *rest.strip("\\").split("\\"))


def registry_values(desktop, key):
    """The key's values as name -> text, or None when there is no such key."""
    r = subprocess.run(["wine", "reg", "query", key], env=desktop.env, capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        return None
    values = {}
    for line in r.stdout.replace("\r\n", "\n").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def shortcut(desktop):
    return unix_path(desktop, r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Minnow Player.lnk")


class InstallerTest(unittest.TestCase):
    def test_silent_install_start_and_uninstall(self):
        with open(EXE, "rb") as f:
            program = f.read()
        with WineDesktop() as d:
            setup = subprocess.run(["wine", SETUP, "/S"], env=d.env, capture_output=True, timeout=180)
            self.assertEqual(setup.returncode, 0, setup.stderr[-2000:])

            # The files in Program Files: the program as built, its notice, the uninstaller.
            folder = unix_path(d, FOLDER)
            self.assertEqual(sorted(os.listdir(folder)), ["COPYRIGHT.txt", "minnow.exe", "uninstall.exe"])
            with open(os.path.join(folder, "minnow.exe"), "rb") as f:
                self.assertTrue(f.read() == program, "the installed program is not the one built")
            with open(os.path.join(folder, "COPYRIGHT.txt")) as f:
                self.assertIn("Minnow Works", f.read())

            # The Start-menu shortcut of all users, to the installed program.
            with open(shortcut(d), "rb") as f:
                link = f.read()
            self.assertTrue(FOLDER.encode() + b"\\minnow.exe" in link
                            or (FOLDER + "\\minnow.exe").encode("utf-16-le") in link,
                            "the shortcut does not lead to the installed program")

            # The uninstall entry, with the version block's version and company and the
            # program's icon.
            entry = registry_values(d, UNINSTALL_KEY)
            self.assertIsNotNone(entry, "no uninstall entry")
            expected = {
                "DisplayName": "Minnow Player",
                "DisplayVersion": "1.00.01",
                "Publisher": "Minnow Works",
                "DisplayIcon": FOLDER + r"\minnow.exe,0",
                "InstallLocation": FOLDER,
                "UninstallString": f'"{FOLDER}\\uninstall.exe"',
                "QuietUninstallString": f'"{FOLDER}\\uninstall.exe" /S',
            }
            self.assertEqual({k: entry.get(k) for k in expected}, expected)
            self.assertIn("EstimatedSize", entry)

            # The installed program starts, as the shortcut would start it.
            with WinePlayer(d, FOLDER + r"\minnow.exe"):
                wait_transport(d)

            # The silent uninstall, as the system runs it; the uninstaller goes on from a
            # copy in the temporary folder, so wait for its work to show.
            subprocess.run(["wineserver", "-w"], env=d.env, timeout=60)
            program, arguments = expected["QuietUninstallString"][1:].split('" ', 1)
            quiet = subprocess.run(["wine", program, *arguments.split()], env=d.env,
                                   capture_output=True, timeout=120)
            self.assertEqual(quiet.returncode, 0, quiet.stderr[-2000:])
            wait_until(lambda: not os.path.exists(folder) and not os.path.exists(shortcut(d)),
                       120, step=0.5, what="the folder and the shortcut removed")
            self.assertIsNone(registry_values(d, UNINSTALL_KEY))


if __name__ == "__main__":
    unittest.main(verbosity=2)
