#!/usr/bin/python3
# PyChess as a user meets it: its "add engine" check on the bare program, and an analysis of a book
# position that must show a line. Exit 77 (skipped) without PyChess.
import asyncio
import os
import sys
import tempfile

program = sys.argv[1]
try:
    import gi
    gi.require_version("Gtk", "3.0")
    from pychess.Players.engineNest import is_uci
    from pychess.Players.UCIEngine import UCIEngine
    from pychess.System.SubProcess import SubProcess
    from pychess.Utils.Board import Board
    from pychess.Utils.const import ANALYZING, WHITE
except Exception as error:  # PyChess or its GTK bindings are missing
    print("skipped: PyChess cannot be imported:", error)
    sys.exit(77)


def fail(text):
    print("FAIL:", text)
    sys.stdout.flush()
    os._exit(1)


# The dialog runs the file with no arguments and sends "uci".
if not is_uci(program):
    fail("PyChess does not see a UCI engine in " + program)


async def analyse():
    work = tempfile.mkdtemp(prefix="velmarik-pychess-")
    process = SubProcess(program, args=[], cwd=work)
    await process.start()
    if os.environ.get("VELMARIK_PYCHESS_TRACE"):
        process.connect("line", lambda _p, line: print("<", line))
    engine = UCIEngine(process, WHITE, 2, "")
    engine.setName("Velmarik")
    lines = []
    shown = asyncio.Event()

    def on_analyze(_engine, analysis):
        for entry in analysis:
            if entry and len(entry) >= 2 and entry[1]:
                lines.append(entry[1])
                shown.set()

    engine.connect("analyze", on_analyze)
    engine.connect("readyForOptions", lambda e: e.setOptionAnalyzing(ANALYZING))
    engine.prestart()
    started = asyncio.Event()
    dead = set()
    engine.start(started, dead)
    await asyncio.wait_for(started.wait(), 20)
    if dead:
        fail("the engine died while starting")
    engine.setBoard(Board(setup=True))  # the initial position: in the book
    try:
        await asyncio.wait_for(shown.wait(), 20)
    except asyncio.TimeoutError:
        fail("no line shown in 20 s of analysis")
    engine.kill(0)
    return lines


loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
lines = loop.run_until_complete(analyse())
print("PyChess shows the line", " ".join(str(move) for move in lines[-1]))
sys.stdout.flush()
# PyChess's own tasks do not take the loop's shutdown: leave without it.
os._exit(0)
