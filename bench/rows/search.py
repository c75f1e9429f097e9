"""search: one keystroke's match over 10,000 curated titles, the p99 of a run's
keystrokes, against a plain loop of case-insensitive contains over the same
titles, timed in turn keystroke by keystroke in one process."""
import benchlib


def measure(ctx):
    program = ctx.build / "bench" / "search_keystroke"
    ours, reference = [], []
    for _ in range(ctx.runs):
        values = benchlib.run_harness([program])
        ours.append(benchlib.p99(values, "ours"))
        reference.append(benchlib.p99(values, "reference"))
    return [benchlib.Row(
        name="search", what=f"one keystroke's match over 10,000 titles, p99 of {len(values['ours'])} keystrokes",
        unit="ms", ours=ours, reference=reference, target=1.2,
        note="SearchController.setQuery with the catalogue loaded through Library from the simulated service, "
             "its results model updated (no view attached); reference: QString::contains(query, "
             "Qt::CaseInsensitive) over the same titles, collecting the matching videos; both find the same "
             "videos at every keystroke")]
