"""search: one keystroke's match over 10,000 curated titles, the p99 of a run's
keystrokes, against a plain loop of case-insensitive contains over the same
titles."""
import benchlib


def measure(ctx):
    program = ctx.build / "bench" / "search_keystroke"
    found = {}
    counts = {}

    def side(name):
        def run():
            samples, facts = benchlib.run_harness([program, name])
            found.setdefault(name, set()).add(facts["results"])
            counts[name] = len(samples)
            return benchlib.percentile(samples, 0.99)
        return run

    ours, reference = benchlib.alternate(ctx.runs, side("ours"), side("reference"))
    if found["ours"] != found["reference"] or len(found["ours"]) != 1:
        raise RuntimeError(f"the two sides found different videos: {found}")
    return [benchlib.Row(
        name="search", what=f"one keystroke's match over 10,000 titles, p99 of {counts['ours']} keystrokes",
        unit="ms", ours=ours, reference=reference, target=1.2,
        note="SearchController.setQuery with the catalogue loaded through Library from the simulated service, "
             "results model updated (no view attached); reference: QString::contains(query, "
             "Qt::CaseInsensitive) over the same titles, collecting the matching videos")]
