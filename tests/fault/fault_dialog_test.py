#!/usr/bin/python3
"""The real fault trap and error dialog, driven as a user would under Xvfb with openbox.

Usage: fault_dialog_test.py FAULT_PROBE FAULT_PROBE_SOURCE

Each case starts the probe, waits for the "Error message" window, checks its size and the
report the probe wrote to stderr, tries the greyed buttons, then ends the dialog as a user
would and checks the exit code.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui"))
from harness import display_taken  # noqa: E402

PROBE, PROBE_SOURCE = sys.argv[1], sys.argv[2]

DIVIDE = ("C0000094", "Attempted division by zero")
ACCESS = ("C0000005",
          "An attemped read or write to/from an address to which that process isn't allowed")
OVERFLOW = ("C00000FD", "Stack overflow.Can occur during errant recursion, or when a function "
            "creates a particularly large array on the stack.")
ABORT = ("40000015", "UNKNOWN Error")
ILLEGAL = ("C000001D", "Try to execute an invalid instruction -such as MMX opcodes on a non MMX "
           "system")
BREAKPOINT = ("80000003", "BREAKPOINT A breakpoint was encountered.")
# What the probe's "registers" mode loads before its undefined instruction; the code segment
# of a 64-bit Linux program.
KNOWN_REGISTERS = {"EAX": "A1A1A1A1", "EBX": "B2B2B2B2", "ECX": "C3C3C3C3", "EDX": "D4D4D4D4",
                   "ESI": "5E5E5E5E", "EDI": "D1D1D1D1", "SegCS": "33"}


def marker_line(name):
    with open(PROBE_SOURCE, encoding="utf-8") as source:
        for number, text in enumerate(source, start=1):
            if f"// fault-line: {name}" in text:
                return number
    raise SystemExit(f"no fault-line marker {name!r} in {PROBE_SOURCE}")


class Desktop:
    """Xvfb with openbox on a display of its own."""

    def __init__(self):
        # A display no server holds (see the UI harness): Xvfb's own choice can take a number
        # whose socket another server still answers on.
        number = 1000 + os.getpid() % 20000
        for _ in range(50):
            while display_taken(number):
                number += 1
            self.xvfb = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            probe_env = dict(os.environ, DISPLAY=f":{number}")
            self.wait_for(lambda: self.xvfb.poll() is not None or subprocess.run(
                ["xdpyinfo"], env=probe_env, capture_output=True).returncode == 0, "Xvfb")
            if self.xvfb.poll() is None:
                break
            number += 1
        else:
            raise SystemExit("Xvfb did not start")
        self.runtime = tempfile.mkdtemp(prefix="minnow-fault-")
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=f":{number}", XDG_RUNTIME_DIR=self.runtime,
                        QT_QPA_PLATFORM="xcb")
        self.openbox = subprocess.Popen(["openbox"], env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_for(lambda: self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                       check=False).find("window id") >= 0, "openbox")

    @staticmethod
    def wait_for(condition, what, timeout=30.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if condition():
                return
            time.sleep(0.05)
        raise SystemExit(f"timed out waiting for {what}")

    def run(self, args, check=True):
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20,
                              check=False)
        if check and done.returncode != 0:
            raise AssertionError(f"{args} failed: {done.stderr.strip()}")
        return done.stdout

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *args], check=check).strip()

    def close(self):
        for process in (self.openbox, self.xvfb):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Probe:
    running = []

    def __init__(self, desktop, mode, *args):
        self.desktop = desktop
        Probe.running.append(self)
        self.stderr = tempfile.TemporaryFile(mode="w+", newline="")
        self.process = subprocess.Popen([PROBE, mode, *args], env=desktop.env,
                                        stdout=subprocess.PIPE, stderr=self.stderr, text=True)

    def report(self):
        """The report the probe wrote to stderr, once it is complete."""
        def complete():
            self.stderr.seek(0)
            return re.search("Register  FFlags[^\r]*\r\n", self.stderr.read()) is not None
        self.desktop.wait_for(complete, "the report on stderr")
        self.stderr.seek(0)
        text = self.stderr.read()
        start = text.index("Error: 0x")
        end = text.index("\r\n", text.index("Register  FFlags"))
        return text[start:end]

    def dialog(self):
        window = self.desktop.xdotool("search", "--sync", "--onlyvisible", "--name",
                                      "^Error message$").split()[0]
        return window

    def expect_running(self, seconds):
        time.sleep(seconds)
        assert self.process.poll() is None, f"ended early with {self.process.returncode}"

    def stderr_text(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def exit_code(self, timeout=10):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the probe did not end") from None


def md5_hex(text):
    return subprocess.run(["md5sum"], input=text.encode(), capture_output=True,
                          check=True).stdout.decode().split()[0]


def check_report(report, code, description, line, module):
    """line None: any line; module None: any source file of ours."""
    lines = report.split("\r\n")
    assert len(lines) == 16, f"report has {len(lines)} lines:\n{report}"
    assert lines[0] == f"Error: 0x{code}", lines[0]
    assert lines[1] == f"Error desription: {description}", lines[1]
    assert lines[2] == "" and lines[5] == "", lines
    if line is not None:
        assert lines[3] == f"Line: \t\t{line}", repr(lines[3])
    else:
        assert re.fullmatch(r"Line: \t\t[1-9][0-9]*", lines[3]), repr(lines[3])
    if module is None:
        module = module_of_report(report)
    assert lines[4] == f"Module ID: \t{md5_hex(module)}", repr(lines[4])
    labels = ["EIP", "EAX", "EBX", "ECX", "EDX", "EBP", "ESI", "EDI", "SegCS", "FFlags"]
    for label, text in zip(labels, lines[6:]):
        assert re.fullmatch(rf"Register  {label}\t=\t0x(0|[1-9A-F][0-9A-F]*)", text), repr(text)


def registers_of(report):
    return dict(re.fullmatch(r"Register  (\w+)\t=\t0x([0-9A-F]+)", line).groups()
                for line in report.split("\r\n")[6:])


def copied_report(desktop, window):
    """The report as the user copies it out of the dialog's box with the keyboard."""
    desktop.xdotool("windowactivate", "--sync", window)
    desktop.xdotool("mousemove", "--window", window, "200", "120", "click", "1")
    desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "ctrl+c")
    desktop.wait_for(lambda: selection(desktop, "clipboard").startswith("Error: 0x"),
                     "the report on the clipboard")
    return selection(desktop, "clipboard").replace("\n", "\r\n")


def check_dialog(desktop, probe):
    window = probe.dialog()
    geometry = desktop.xdotool("getwindowgeometry", window)
    assert "Geometry: 400x270" in geometry, geometry
    # Shown without taking the focus.
    focus = desktop.xdotool("getwindowfocus", check=False)
    assert focus != window, "the dialog took the focus"
    # The greyed buttons do nothing: "&Send bug report" at 140, "&Continue" at 270.
    for x in (200, 330):
        desktop.xdotool("mousemove", "--window", window, str(x), "243", "click", "1")
    probe.expect_running(0.5)
    return window


def end_with_alt_e(desktop, window):
    desktop.xdotool("windowactivate", "--sync", window)
    desktop.xdotool("key", "--clearmodifiers", "alt+e")


def ends_at_once(probe):
    """After Alt+E: the exit code, once the probe has ended, which it must within a second."""
    start = time.monotonic()
    code = probe.exit_code(timeout=15)
    elapsed = time.monotonic() - start
    assert elapsed < 1.0, f"ending took {elapsed:.1f} s"
    return code


def end_with_close_box(desktop, window):
    desktop.xdotool("windowactivate", "--sync", window)
    desktop.xdotool("key", "--clearmodifiers", "alt+F4")  # openbox: Close


def case_divide_end(desktop):
    probe = Probe(desktop, "divide")
    window = check_dialog(desktop, probe)
    check_report(probe.report(), *DIVIDE, marker_line("divide"), "fault_probe.cpp")
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_divide_close_box(desktop):
    probe = Probe(desktop, "divide")
    window = check_dialog(desktop, probe)
    end_with_close_box(desktop, window)
    assert probe.exit_code() == 0


def case_null_end(desktop):
    probe = Probe(desktop, "null")
    window = check_dialog(desktop, probe)
    check_report(probe.report(), *ACCESS, marker_line("null"), "fault_probe.cpp")
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_stack_overflow(desktop):
    probe = Probe(desktop, "overflow")
    window = check_dialog(desktop, probe)
    check_report(probe.report(), "C00000FD",
                 "Stack overflow.Can occur during errant recursion, or when a function creates a "
                 "particularly large array on the stack.", None, "fault_probe.cpp")
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_sent_segv(desktop, mode="idle"):
    probe = Probe(desktop, mode)
    assert probe.process.stdout.readline().strip() == "ready"
    probe.process.send_signal(signal.SIGSEGV)
    window = check_dialog(desktop, probe)
    check_report(probe.report(), *ACCESS, None, None)
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_sent_segv_event_loop_stuck(desktop):
    case_sent_segv(desktop, "idle-stuck")


def module_of_report(report):
    """For a sent signal the module is whichever of our files was running; any will do as
    long as the digest is that of one of our source file names."""
    digest = report.split("\r\n")[4].split("\t")[-1]
    sources = os.path.join(os.path.dirname(PROBE_SOURCE), "..", "..")
    for folder, _, files in os.walk(sources):
        if "/build" in folder or "/.git" in folder:
            continue
        for name in files:
            if name.endswith(".cpp"):
                module = "Main Module" if name == "main.cpp" else name
                if md5_hex(module) == digest:
                    return module
    raise AssertionError(f"Module ID {digest} is no source file of ours")


def case_close_other_window(desktop):
    probe = Probe(desktop, "other-window")
    probe.dialog()
    other = desktop.xdotool("search", "--onlyvisible", "--name", "^Probe window$").split()[0]
    probe.expect_running(0.3)
    desktop.xdotool("windowactivate", "--sync", other)
    desktop.xdotool("key", "--clearmodifiers", "alt+F4")
    assert probe.exit_code() == 0


def case_close_window_a_modal_box_blocks(desktop):
    """The toolkit drops a close request for a window that a modal box blocks; the error
    dialog's own watch must still see it."""
    probe = Probe(desktop, "modal")
    assert probe.process.stdout.readline().strip() == "ready"
    desktop.wait_for(lambda: desktop.xdotool("search", "--onlyvisible", "--name", "^Probe box$",
                                             check=False), "the modal box")
    probe.process.send_signal(signal.SIGSEGV)
    probe.dialog()
    other = desktop.xdotool("search", "--onlyvisible", "--name", "^Probe window$").split()[0]
    probe.expect_running(0.3)
    desktop.xdotool("windowactivate", "--sync", other, check=False)
    desktop.xdotool("key", "--clearmodifiers", "alt+F4")
    assert probe.exit_code() == 0


def case_fault_on_streaming_thread(desktop):
    """The fault parks the streaming thread inside the media framework; ending must not wait
    for it. The probe's window covers the screen meanwhile."""
    clip = os.path.join(desktop.runtime, "clip.avi")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc=size=160x120:rate=25:duration=5", clip], check=True)
    probe = Probe(desktop, "stream", clip)
    window = probe.dialog()
    check_report(probe.report(), *ACCESS, marker_line("stream"), "fault_probe.cpp")
    # Over the full-screen window: on top, and with the keys without a click.
    other = desktop.xdotool("search", "--name", "^Probe window$").split()[0]
    desktop.wait_for(lambda: stacked_above(desktop, window, other), "the dialog on top")
    desktop.xdotool("key", "--clearmodifiers", "alt+e")
    assert ends_at_once(probe) == 0


def stacked_above(desktop, upper, lower):
    out = desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
    order = [int(w, 16) for w in out.split("#")[-1].replace(",", " ").split()]
    return int(upper) in order and int(lower) in order and \
        order.index(int(upper)) > order.index(int(lower))


def case_stack_overflow_on_other_thread(desktop):
    probe = Probe(desktop, "thread-overflow")
    window = check_dialog(desktop, probe)
    check_report(probe.report(), *OVERFLOW, None, "fault_probe.cpp")
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_abort(desktop):
    probe = Probe(desktop, "abort")
    window = check_dialog(desktop, probe)
    check_report(probe.report(), *ABORT, marker_line("abort"), "fault_probe.cpp")
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_heap_check(desktop):
    probe = Probe(desktop, "heap-check")
    window = check_dialog(desktop, probe)
    check_report(probe.report(), *ABORT, marker_line("heap-check"), "fault_probe.cpp")
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_fault_kinds_and_registers_as_the_dialog_shows_them(desktop):
    """What the user reads in the dialog for each kind of fault a program can meet here:
    the code, its description, the line, and the registers as they were at the fault."""
    kinds = [("divide", DIVIDE, "divide"), ("null", ACCESS, "null"),
             ("overflow", OVERFLOW, None), ("abort", ABORT, "abort"),
             ("registers", ILLEGAL, "registers"), ("breakpoint", BREAKPOINT, None)]
    for mode, fault, marker in kinds:
        probe = Probe(desktop, mode)
        window = probe.dialog()
        shown = copied_report(desktop, window)
        check_report(shown, *fault, marker_line(marker) if marker else None, "fault_probe.cpp")
        assert shown == probe.report(), (mode, shown)
        if mode == "registers":
            registers = registers_of(shown)
            assert {k: registers[k] for k in KNOWN_REGISTERS} == KNOWN_REGISTERS, registers
        probe.process.send_signal(signal.SIGTERM)
        assert probe.exit_code() == 0, mode


def case_uncaught_exception_on_other_thread(desktop):
    probe = Probe(desktop, "uncaught")
    window = check_dialog(desktop, probe)
    check_report(probe.report(), *ABORT, None, None)
    end_with_alt_e(desktop, window)
    assert probe.exit_code() == 0


def case_quit_requests(desktop):
    """SIGTERM, SIGINT and SIGHUP end the program at once with 0 and without the dialog."""
    for sent in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        probe = Probe(desktop, "idle")
        assert probe.process.stdout.readline().strip() == "ready"
        probe.process.send_signal(sent)
        assert ends_at_once(probe) == 0, sent
        assert "Error: 0x" not in probe.stderr_text(), sent


def case_quit_request_while_the_dialog_is_up(desktop):
    probe = Probe(desktop, "divide")
    probe.dialog()
    probe.report()
    probe.process.send_signal(signal.SIGTERM)
    assert ends_at_once(probe) == 0


def client_origin(desktop, window):
    out = desktop.run(["xwininfo", "-id", window])
    values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])


def screenshot(desktop, window):
    """The dialog's client area as the screen shows it."""
    from PIL import Image  # python3-pil, only where a case needs pixels
    x, y = client_origin(desktop, window)
    png = subprocess.run(["import", "-display", desktop.env["DISPLAY"], "-window", "root",
                          "png:-"], env=desktop.env, capture_output=True, check=True).stdout
    path = os.path.join(desktop.runtime, "shot.png")
    with open(path, "wb") as shot:
        shot.write(png)
    return Image.open(path).convert("RGB").crop((x, y, x + 400, y + 270))


def darkest(image, box):
    return min(sum(image.getpixel((x, y))) // 3 for y in range(box[1], box[3])
               for x in range(box[0], box[2]))


def text_runs(image, top, bottom, left, right, gap=14):
    """The left edges of the pieces of text in a band of rows: dark pixels closer than gap
    columns belong to one piece."""
    columns = [x for x in range(left, right)
               if any(sum(image.getpixel((x, y))) < 3 * 110 for y in range(top, bottom))]
    runs = []
    for x in columns:
        if not runs or x - runs[-1][1] > gap:
            runs.append([x, x])
        else:
            runs[-1][1] = x
    return [start for start, _ in runs]


def text_lines(image, box):
    """The bands of rows with text in them, top to bottom."""
    left, top, right, bottom = box
    rows = [y for y in range(top, bottom)
            if any(sum(image.getpixel((x, y))) < 3 * 110 for x in range(left, right))]
    bands = []
    for y in rows:
        if not bands or y - bands[-1][1] > 1:
            bands.append([y, y])
        else:
            bands[-1][1] = y
    return [(a, b + 1) for a, b in bands]


def selection(desktop, which):
    return desktop.run(["xclip", "-o", "-selection", which], check=False)


def case_dialog_content(desktop):
    """What the user sees and can copy: the message naming the program, the report, the
    greyed buttons, the report's columns."""
    probe = Probe(desktop, "divide")
    window = probe.dialog()
    report = probe.report()
    desktop.xdotool("windowactivate", "--sync", window)
    time.sleep(0.3)
    shot = screenshot(desktop, window)
    # The buttons: "&End" in dark text, the other two greyed.
    end, send, cont = darkest(shot, (15, 235, 125, 252)), darkest(shot, (145, 235, 255, 252)), \
        darkest(shot, (275, 235, 385, 252))
    assert end < 80 and send > 110 and cont > 110, (end, send, cont)
    # The report's columns: the line number, the digest and every "=" start at one x, the
    # register values at the next.
    box = (14, 54, 370, 200)
    lines = text_lines(shot, box)
    runs = [text_runs(shot, top, bottom, box[0], box[2]) for top, bottom in lines]
    # Lines on screen: Error, description, Line, Module ID, then the registers.
    line, module, registers = runs[2], runs[3], runs[4:]
    assert len(line) == 2 and len(module) == 2 and registers, runs
    assert all(len(r) == 3 for r in registers), runs
    equals = {r[1] for r in registers}
    values = {r[2] for r in registers}
    assert len(equals) == 1 and len(values) == 1, runs
    assert abs(line[1] - module[1]) <= 1 and abs(line[1] - min(equals)) <= 1, runs
    # The report, copied out of the box with the keyboard.
    copied = copied_report(desktop, window)
    assert copied == report, repr(copied)
    # The message, selected with the mouse.
    desktop.xdotool("mousemove", "--window", window, "60", "20")
    time.sleep(0.1)
    desktop.xdotool("mousedown", "1")
    for step in range(1, 6):  # a hand's drag, not a jump
        desktop.xdotool("mousemove", "--window", window, str(60 + 279 * step // 5),
                        str(20 + 26 * step // 5))
        time.sleep(0.05)
    desktop.xdotool("mouseup", "1")
    desktop.wait_for(lambda: selection(desktop, "primary").startswith("An error"),
                     "the message as the primary selection")
    message = selection(desktop, "primary")
    assert message == f"An error occured while running {os.path.basename(PROBE)}", repr(message)
    probe.process.send_signal(signal.SIGTERM)
    assert probe.exit_code() == 0


CASES = [case_divide_end, case_divide_close_box, case_null_end, case_stack_overflow,
         case_sent_segv, case_sent_segv_event_loop_stuck, case_close_other_window,
         case_close_window_a_modal_box_blocks, case_fault_on_streaming_thread,
         case_stack_overflow_on_other_thread, case_abort, case_heap_check,
         case_uncaught_exception_on_other_thread, case_fault_kinds_and_registers_as_the_dialog_shows_them,
         case_quit_requests, case_quit_request_while_the_dialog_is_up, case_dialog_content]


def main():
    only = sys.argv[3:]
    desktop = Desktop()
    failures = 0
    try:
        for case in CASES:
            if only and case.__name__ not in only:
                continue
            try:
                case(desktop)
                print(f"PASS {case.__name__}")
            except AssertionError as error:
                failures += 1
                print(f"FAIL {case.__name__}: {error}")
            for probe in Probe.running:
                if probe.process.poll() is None:
                    probe.process.kill()
                    probe.process.wait()
            Probe.running.clear()
    finally:
        desktop.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
