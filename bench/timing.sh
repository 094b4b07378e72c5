# Timing helpers the shell benchmarks share (sourced from the repository root, not run).

# Best of five wall-clock runs, in milliseconds to a tenth. The output named first is
# removed before each run, so no tool pays for replacing the last one's file.
best_ms() { # output command...
    python3 bench/walltime.py 5 "$@"
}

# Total wall-clock milliseconds of N runs in a row: small inputs, where starting the
# program is most of the work.
many_ms() { # n command...
    n=$1
    shift
    start=$(date +%s%N)
    i=0
    while [ "$i" -lt "$n" ]; do
        "$@" >/dev/null 2>&1
        i=$((i + 1))
    done
    echo $((($(date +%s%N) - start) / 1000000))
}

peak_kib() { # command...
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}

ratio() { # slower-ms faster-ms
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / (b > 0 ? b : 1) }'
}

ratio2() { # slower-ms faster-ms, to two decimals
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }'
}
