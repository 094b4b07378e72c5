#!/usr/bin/env python3
"""Best wall-clock time of commands over several rounds, in milliseconds.

    walltime.py ROUNDS OUTPUT COMMAND... [-- OUTPUT COMMAND...]...

Several commands run in turn in every round, so a slow moment of the machine falls on
all of them alike; one line of output per command. OUTPUT is removed before each run,
so no tool pays for replacing the last one's file ("-" for none). A command's standard
output and error go to /dev/null. Timed from spawning to reaping the process, so the
figure holds the tool's own start-up and nothing of the shell's (timing with `date` in
a shell script adds several milliseconds to every tool).
"""
import os
import sys
import time


def run_once(output, command):
    if output != "-" and os.path.lexists(output):
        os.unlink(output)
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=[
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    os.waitpid(pid, 0)
    return (time.perf_counter() - start) * 1000


def main():
    rounds = int(sys.argv[1])
    groups = [[]]
    for word in sys.argv[2:]:
        if word == "--":
            groups.append([])
        else:
            groups[-1].append(word)
    best = [None] * len(groups)
    for _ in range(rounds):
        for i, (output, *command) in enumerate(groups):
            took = run_once(output, command)
            best[i] = took if best[i] is None else min(best[i], took)
    for ms in best:
        print("%.1f" % ms)


if __name__ == "__main__":
    main()
