"""history: one WatchHistory.record with the history full (200 entries),
awaited until the preference file holds it, the p99 of a run's records;
against setting and syncing the same text with QSettings directly. The two
sides take turns record by record, so the disk treats them alike."""
import tempfile
from pathlib import Path

import benchlib


def stored_history(folder):
    """The watch_history line the run left in the store's file."""
    for line in (Path(folder) / "quillo.ini").read_text(encoding="utf-8").splitlines():
        if line.startswith("watch_history="):
            return line
    raise RuntimeError(f"no history in {folder}")


def measure(ctx):
    program = ctx.build / "bench" / "history_record"
    ours, reference = [], []
    for _ in range(ctx.runs):
        with tempfile.TemporaryDirectory(dir=ctx.work, prefix="history-") as folder:
            mine, theirs = Path(folder) / "ours", Path(folder) / "reference"
            values = benchlib.run_harness([program, mine, theirs])
            if stored_history(mine) != stored_history(theirs):
                raise RuntimeError("the two sides left different histories")
        ours.append(benchlib.p99(values, "ours"))
        reference.append(benchlib.p99(values, "reference"))
    return [benchlib.Row(
        name="history", what=f"one record with 200 entries, write included, p99 of {len(values['ours'])} records",
        unit="ms", ours=ours, reference=reference, target=1.3,
        note="WatchHistory.record awaited to its end (the writer thread has encoded the list and synced the INI "
             "store); reference: QSettings::setValue and sync of the same text on a QSettings kept open, "
             "the two in turn record by record")]
