#!/bin/bash
# Chosen test functions, each run many times over beside a busy loop per core,
# as a loaded machine runs the suite: a test that asks right after an action,
# without waiting for what it checks, fails here. Every test function added or
# changed runs through this, 20 times, before it lands.
#
#   tests/repeat_tests.sh [build folder] <test program> <function>... [runs]
#
# A function is a test function's name, or "<test>:<function>" where two tests
# of the program hold the same name; a data-driven function may carry its row,
# "<function>:<row>". The last argument, when a number, is the runs (20).
# BW_REPEAT_BUSY=0 runs without the busy loops; BW_REPEAT_AT_ONCE=k runs k
# copies of a function at a time (1), a harder load still.
#
# Each function's runs are counted, the failed runs' output kept in the folder
# it names, and the time of a run given as min / median / max.
set -u
build=${1:-build}
program=${2:-}
shift 2 2>/dev/null || true
functions=("$@")
runs=20
if [ ${#functions[@]} -gt 0 ] && [[ "${functions[-1]}" =~ ^[0-9]+$ ]]; then
    runs=${functions[-1]}
    unset 'functions[-1]'
fi
if [ -z "$program" ] || [ ${#functions[@]} -eq 0 ]; then
    echo "usage: $0 [build folder] <test program> <function>... [runs]" >&2
    exit 2
fi
bin="$build/bin"
[ -x "$bin/$program" ] || { echo "no test program $bin/$program" >&2; exit 2; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The tests of the program, and the functions of each. Asked for its
# functions unnamed, a program of several tests lists them and runs none; a
# program of one test (which runs it unnamed) lists that test's functions.
declare -A functions_of
listing=$("$bin/$program" -functions 2>&1)
single=""
if grep -q "^usage: " <<<"$listing"; then
    tests=$(sed -n 's/^  //p' <<<"$listing")
    for test in $tests; do
        functions_of[$test]=$("$bin/$program" "$test" -functions 2>/dev/null | sed -n 's/()$//p')
    done
else
    single=1
    tests=$program
    functions_of[$program]=$(sed -n 's/()$//p' <<<"$listing")
fi

# "<test> <function>" for a name, or nothing when no test or two tests hold it.
find_test() {
    local name=$1 wanted_test="" found=""
    if [[ "$name" == *:* ]] && [ -n "${functions_of[${name%%:*}]+x}" ]; then
        wanted_test=${name%%:*}
        name=${name#*:}
    fi
    local bare=${name%%:*}
    for test in $tests; do
        [ -n "$wanted_test" ] && [ "$test" != "$wanted_test" ] && continue
        if grep -qxF "$bare" <<<"${functions_of[$test]}"; then
            [ -n "$found" ] && { echo "two tests hold $bare: name one as <test>:$bare" >&2; return 1; }
            found="$test $name"
        fi
    done
    [ -n "$found" ] || { echo "no test of $program holds $bare" >&2; return 1; }
    echo "$found"
}

chosen=()
for function in "${functions[@]}"; do
    found=$(find_test "$function") || exit 2
    chosen+=("$found")
done

busy=()
stop_busy() {
    [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
    wait 2>/dev/null
}
trap stop_busy EXIT
if [ "${BW_REPEAT_BUSY:-1}" != 0 ]; then
    for ((core = 0; core < $(nproc); core++)); do
        (while :; do :; done) &
        busy+=($!)
    done
fi

kept=$(mktemp -d "${TMPDIR:-/tmp}/repeat_tests.XXXXXX")
failed_functions=0
for pair in "${chosen[@]}"; do
    read -r test function <<<"$pair"
    passed=0
    failed=0
    times=()
    at_once=${BW_REPEAT_AT_ONCE:-1}
    for ((first = 1; first <= runs; first += at_once)); do
        pids=()
        for ((run = first; run < first + at_once && run <= runs; run++)); do
            out="$kept/${test}_${function//[:\/ ]/_}_run${run}.txt"
            ( start=$(date +%s%N)
              if [ -n "$single" ]; then
                  "$bin/$program" "$function"
              else
                  "$bin/$program" "$test" "$function"
              fi >"$out" 2>&1
              echo "$? $((($(date +%s%N) - start) / 1000000))" >"$out.status" ) &
            pids+=($!)
        done
        wait "${pids[@]}"
        for ((run = first; run < first + at_once && run <= runs; run++)); do
            out="$kept/${test}_${function//[:\/ ]/_}_run${run}.txt"
            read -r status ms <"$out.status"
            rm -f "$out.status"
            times+=("$ms")
            if [ "$status" -eq 0 ] && grep -q "^Totals: .*, 0 failed" "$out"; then
                passed=$((passed + 1))
                rm -f "$out"
            else
                failed=$((failed + 1))
            fi
        done
    done
    sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    echo "$test $function: $passed passed, $failed failed;" \
        "ms min ${sorted[0]} median ${sorted[$((${#sorted[@]} / 2))]} max ${sorted[-1]}"
    [ $failed -gt 0 ] && failed_functions=$((failed_functions + 1))
done
if [ $failed_functions -gt 0 ]; then
    echo "The failed runs' output: $kept"
    exit 1
fi
rmdir "$kept"
