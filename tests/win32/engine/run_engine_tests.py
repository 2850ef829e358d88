"""Runs the DirectShow engine's tests under Wine on a desktop of their own, on media that
make_media.sh makes with ffmpeg; then once more with DirectDraw switched off, where the
engine must refuse to start."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from wine_harness import WineDesktop  # noqa: E402

TESTS = os.environ["MINNOW_ENGINE_TESTS"]
HERE = os.path.dirname(os.path.abspath(__file__))


def run(desktop, *args, **env):
    """The tests' own output goes straight to ours, so that a hang shows where it is."""
    sys.stdout.flush()
    try:
        return subprocess.run(["wine", TESTS, *args], env={**desktop.env, **env},
                              timeout=240).returncode
    except subprocess.TimeoutExpired:
        print("the engine tests did not end in time")
        return 1


def main():
    with WineDesktop() as desktop:
        media = os.path.join(desktop.tmp, "media")
        subprocess.run([os.path.join(HERE, "make_media.sh"), media], check=True)
        status = run(desktop, MINNOW_TEST_MEDIA=media)
        overrides = desktop.env["WINEDLLOVERRIDES"] + ";ddraw=d"
        status |= run(desktop, "--gtest_filter=EngineWithoutDirectDraw.*",
                      MINNOW_TEST_NO_DIRECTDRAW="1", WINEDLLOVERRIDES=overrides)
    return 1 if status else 0


if __name__ == "__main__":
    sys.exit(main())
