"""startup: from starting the demo on a fresh profile to the first frame of
its login page, against a bare Qt Quick window with one line of text.

Both sides are timed alike: the scene graph's own log stamps every rendered
frame; the screen is read after each one; the figure is the first frame whose
picture stays until the window stands still. For the demo that is the login
page, after the loading view of the start-up checks.

Shader caches are warm, as on a machine where the program ran before: one
untimed start of each side fills them. Those first starts, with cold caches,
are in the note: llvmpipe compiles every shader on the CPU, which a graphics
card's driver does in a fraction of the time."""
import tempfile

import benchlib

QUIET = 1.5  # seconds without a frame: the window stands still


def measure(ctx):
    demo = lambda: benchlib.demo(ctx)  # noqa: E731 (a fresh profile each time)
    bare = lambda: benchlib.bench_program(ctx, "quillo-bench-bare", "BareText")  # noqa: E731
    with benchlib.FramebufferDisplay() as display:
        # The pointer stays off both windows (centred, 1100 wide).
        benchlib.run_quietly(["xdotool", "mousemove", "1279", "719"])

        def first_frame(command, name, env=None):
            return benchlib.first_frame_of_final_picture(display, command(), env or benchlib.window_env(ctx), QUIET,
                                                         log_path=ctx.work / f"startup-{name}.log")

        cold_demo = first_frame(demo, "demo-cold", _cold(ctx))
        cold_bare = first_frame(bare, "bare-cold", _cold(ctx))
        ours, theirs = benchlib.alternate(ctx.runs, lambda: first_frame(demo, "demo"), lambda: first_frame(bare, "bare"))
    return [benchlib.Row("startup", "start → first frame of the login page, fresh profile", "s", ours, theirs,
                         target=1.5,
                         note=f"with cold shader caches (a first start on the machine): {cold_demo:.2f} s "
                              f"against {cold_bare:.2f} s, {cold_demo / cold_bare:.2f}×")]


def _cold(ctx):
    return benchlib.window_env(ctx, tempfile.mkdtemp(prefix="cold-cache-", dir=ctx.work))
