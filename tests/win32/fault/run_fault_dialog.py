"""The fault trap and the error dialog of the Windows build under Wine, driven as a user
would: the probe faults, the "Error message" window shows the report, and every way out of
it ends the program with exit code 0.

Usage: run_fault_dialog.py PROBE_EXE PROBE_SOURCE
"""
import hashlib
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from wine_harness import WineDesktop, wait_until  # noqa: E402

PROBE, PROBE_SOURCE = sys.argv[1], sys.argv[2]
TITLE = "Error message"
DIVIDE = ("C0000094", "Attempted division by zero")
ACCESS = ("C0000005",
          "An attemped read or write to/from an address to which that process isn't allowed")
OVERFLOW = ("C00000FD", "Stack overflow.Can occur during errant recursion, or when a function "
            "creates a particularly large array on the stack.")
ILLEGAL = ("C000001D", "Try to execute an invalid instruction -such as MMX opcodes on a non MMX "
           "system")
BREAKPOINT = ("80000003", "BREAKPOINT A breakpoint was encountered.")
# What the probe's "registers" mode loads before its undefined instruction; the code segment
# of a 32-bit program under Wine.
KNOWN_REGISTERS = {"EAX": "A1A1A1A1", "EBX": "B2B2B2B2", "ECX": "C3C3C3C3", "EDX": "D4D4D4D4",
                   "ESI": "5E5E5E5E", "EDI": "D1D1D1D1", "SegCS": "23"}
END_BUTTON = (10 + 60, 230 + 13)  # the middle of "&End", in the dialog's client area


def marker_line(name):
    with open(PROBE_SOURCE, encoding="utf-8") as source:
        for number, text in enumerate(source, start=1):
            if f"// fault-line: {name}" in text:
                return number
    raise SystemExit(f"no fault-line marker {name!r}")


class Probe:
    def __init__(self, desktop, mode):
        self.desktop = desktop
        self.log_path = os.path.join(desktop.tmp, f"probe-{mode}.log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(["wine", PROBE, mode], env=desktop.env, stdout=self.log,
                                     stderr=self.log)

    def report(self):
        def complete():
            with open(self.log_path, errors="replace", newline="") as f:
                text = f.read()
            return text if re.search("Register  FFlags[^\r]*\r\n", text) else None
        text = wait_until(complete, 30, what="the report on stderr")
        start = text.index("Error: 0x")
        return text[start:text.index("\r\n", text.index("Register  FFlags"))]

    def exit_code(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("the probe did not end") from None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def check_report(report, code, description, line):
    lines = report.split("\r\n")
    assert lines[0] == f"Error: 0x{code}", lines[0]
    assert lines[1] == f"Error desription: {description}", lines[1]
    if line is not None:
        assert lines[3] == f"Line: \t\t{line}", lines[3]
        digest = hashlib.md5(b"fault_probe.cpp").hexdigest()
        assert lines[4] == f"Module ID: \t{digest}", lines[4]
    assert lines[6].startswith("Register  EIP"), lines[6]
    assert len(lines) == 16, report


def registers_of(report):
    return dict(re.fullmatch(r"Register  (\w+)\t=\t0x([0-9A-F]+)", line).groups()
                for line in report.split("\r\n")[6:])


def check_dialog(desktop, report):
    """The dialog as shown: its size, texts, buttons and the report in its box."""
    window = desktop.wait_window(TITLE, 30)
    texts = wait_until(lambda: desktop.window_texts(TITLE), 10, what="the dialog's texts")
    shown = "\n".join(texts)
    assert texts[0] == TITLE, texts
    assert "An error occured while running win32_fault_probe.exe" in shown, shown
    for caption in ("&End", "&Send bug report", "&Continue"):
        assert caption in texts, (caption, texts)
    # The box's text in one piece (the texts tool's line ends come doubled).
    def lines(text):
        return re.sub("[\r\n]+", "\n", text)
    assert lines(report) in lines(shown), shown
    x, y, w, h = desktop.geometry(window)
    assert (w, h) == (400, 270), (w, h)
    # Shown without taking the focus.
    focus = desktop.xdotool("getwindowfocus", check=False)
    assert focus != str(window), "the dialog took the focus"
    # The greyed buttons do nothing: "&Send bug report" at 140, "&Continue" at 270.
    for bx in (200, 330):
        click_in(desktop, window, bx, 243)
    time.sleep(0.5)
    return window


def click_in(desktop, window, x, y):
    """A click at a point of the window's client area."""
    desktop.xdotool("mousemove", "--window", window, x, y, "click", 1)


def end_by_button(desktop, window):
    click_in(desktop, window, *END_BUTTON)


def end_by_alt_e(desktop, window):
    desktop.xdotool("windowactivate", "--sync", window, check=False)
    desktop.xdotool("key", "--clearmodifiers", "alt+e")


def end_by_close(desktop, window):
    desktop.xdotool("windowactivate", "--sync", window, check=False)
    desktop.key("alt+F4")


CASES = [
    # mode, fault, marker, the way out
    ("divide", DIVIDE, "divide", end_by_button),
    ("null", ACCESS, "null", end_by_close),
    ("overflow", OVERFLOW, None, end_by_button),
    ("thread", DIVIDE, "divide", end_by_alt_e),
    ("thread-overflow", OVERFLOW, None, end_by_button),
    ("registers", ILLEGAL, "registers", end_by_alt_e),
    ("breakpoint", BREAKPOINT, "breakpoint", end_by_button),
]


def run_case(mode, fault, marker, end):
    with WineDesktop() as desktop:
        probe = Probe(desktop, mode)
        try:
            report = probe.report()
            check_report(report, fault[0], fault[1], marker_line(marker) if marker else None)
            if mode == "registers":
                registers = registers_of(report)
                assert {k: registers[k] for k in KNOWN_REGISTERS} == KNOWN_REGISTERS, registers
            window = check_dialog(desktop, report)
            time.sleep(0.5)
            assert probe.proc.poll() is None, "the dialog did not wait"
            end(desktop, window)
            assert probe.exit_code() == 0
        finally:
            probe.close()


def close_other_window():
    """A close request for another of the program's windows ends it as well."""
    with WineDesktop() as desktop:
        probe = Probe(desktop, "other-window")
        try:
            probe.report()
            desktop.wait_window(TITLE, 30)
            other = desktop.wait_window("Probe window", 10)
            desktop.xdotool("windowactivate", "--sync", other, check=False)
            desktop.key("alt+F4")
            assert probe.exit_code() == 0
        finally:
            probe.close()


def main():
    failed = 0
    for case in CASES:
        try:
            run_case(*case)
            print(f"ok   {case[0]}")
        except Exception as error:  # report every case, then fail
            failed += 1
            print(f"FAIL {case[0]}: {error!r}")
    try:
        close_other_window()
        print("ok   other-window")
    except Exception as error:
        failed += 1
        print(f"FAIL other-window: {error!r}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
