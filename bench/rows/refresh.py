"""refresh: Library.refresh of 10 folders of 3 pages against the simulated
service (it answers at once), on the real clock, against the pacing floor:
the pauses the service's rules make the app take between requests."""
import benchlib

# Both pauses are 300 ms: between the pages of one folder, and between the
# folders of one refresh.
PAGE_PAUSE_MS = 300
FOLDER_PAUSE_MS = 300


def measure(ctx):
    program = ctx.build / "bench" / "library_refresh"
    ours, floors = [], []
    for _ in range(ctx.runs):
        values = benchlib.run_harness([program])
        folders, pages = int(values["folders"][0]), int(values["pages"][0])
        if (folders, pages) != (10, 30):
            raise RuntimeError(f"expected 10 folders of 3 pages, the service saw {folders} and {pages} pages")
        ours.append(float(values["sample"][0]))
        floors.append((folders - 1) * FOLDER_PAUSE_MS + (pages - folders) * PAGE_PAUSE_MS)
    return [benchlib.Row(
        name="refresh", what="Library.refresh of 10 folders × 3 pages, zero-latency simulated service",
        unit="ms", ours=ours, reference=floors, target=1.05,
        note=f"reference: the pacing floor, {floors[0]} ms = 9 pauses of {FOLDER_PAUSE_MS} ms between folders "
             f"+ 20 of {PAGE_PAUSE_MS} ms between pages (counted from the requests the service saw)")]
