# Timing helpers the shell benchmarks share (sourced, not run).

# Best of three wall-clock runs, in milliseconds. The output named first is removed
# before each run, so no tool pays for truncating the last one's file.
best_ms() { # output command...
    output=$1
    shift
    best=
    for _ in 1 2 3; do
        rm -f "$output"
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        ms=$((($(date +%s%N) - start) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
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
