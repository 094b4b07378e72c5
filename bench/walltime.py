#!/usr/bin/env python3
"""Best wall-clock time of a command over several runs, in milliseconds.

    walltime.py RUNS OUTPUT COMMAND...

OUTPUT is removed before each run, so no tool pays for replacing the last one's file
("-" for none). The command's standard output goes to /dev/null. Timed from spawning to
reaping the process, so the figure holds the tool's own start-up and nothing of the
shell's (timing with `date` in a shell script adds several milliseconds to every tool).
"""
import os
import sys
import time


def main():
    runs = int(sys.argv[1])
    output = sys.argv[2]
    command = sys.argv[3:]
    best = None
    for _ in range(runs):
        if output != "-" and os.path.lexists(output):
            os.unlink(output)
        start = time.perf_counter()
        pid = os.posix_spawnp(command[0], command, os.environ, file_actions=[
            (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
            (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
        os.waitpid(pid, 0)
        took = (time.perf_counter() - start) * 1000
        best = took if best is None else min(best, took)
    print("%.1f" % best)


if __name__ == "__main__":
    main()
