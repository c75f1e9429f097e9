"""history: one WatchHistory.record with the history full (200 entries),
awaited until the preference file holds it, the p99 of a run's records;
against setting and syncing the same text with QSettings directly."""
import tempfile
from pathlib import Path

import benchlib


def stored_history(folder):
    """The watch_history value the run left, as the file holds it."""
    for line in (Path(folder) / "quillo.ini").read_text(encoding="utf-8").splitlines():
        if line.startswith("watch_history="):
            return line
    raise RuntimeError(f"no history in {folder}")


def measure(ctx):
    program = ctx.build / "bench" / "history_record"
    left = {}
    counts = {}

    def side(name):
        def run():
            with tempfile.TemporaryDirectory(dir=ctx.work, prefix=f"history-{name}-") as folder:
                samples, _ = benchlib.run_harness([program, name, folder])
                left.setdefault(name, set()).add(stored_history(folder))
            counts[name] = len(samples)
            return benchlib.percentile(samples, 0.99)
        return run

    ours, reference = benchlib.alternate(ctx.runs, side("ours"), side("reference"))
    if left["ours"] != left["reference"] or len(left["ours"]) != 1:
        raise RuntimeError("the two sides left different histories")
    return [benchlib.Row(
        name="history", what=f"one record with 200 entries, write included, p99 of {counts['ours']} records",
        unit="ms", ours=ours, reference=reference, target=1.3,
        note="WatchHistory.record awaited to its end (the writer thread has encoded and synced the INI store); "
             "reference: QSettings::setValue and sync of the same text on a QSettings kept open")]
