#!/bin/bash
# The roads where two things meet, run many times over, each run with other
# timing: BW_JITTER_MS lets the event loop turn a random while where the two
# things meet (a question open and the station stopping, a save and its
# sync, a build and its end), so that repeated runs meet them in other
# orders. Not part of CI, which runs each once without it: run it by hand
# after a change to the connection, the dock, the pages' saving or the
# question hook.
#
#   tests/repeat_roads.sh [build folder] [runs] [most jitter in ms] [pattern]
#
# A pattern runs only the roads whose line holds it.
#
# Each road's runs are counted, the failed runs' output kept in the folder it
# names, and the time of a run given as min / median / max.
set -u
build=${1:-build}
runs=${2:-20}
most=${3:-400}
only=${4:-}
bin="$build/bin"
kept=$(mktemp -d "${TMPDIR:-/tmp}/repeat_roads.XXXXXX")

roads=(
    "tests_window test_road_under_a_question"
    "tests_window test_bw_dock a_page_no_longer_offered_asks_about_its_edit"
    "tests_window test_bw_dock a_page_holding_an_edit_keeps_it_through_a_rebuild"
    "tests_connection test_bw_connect_station a_change_unanswered_when_the_connection_goes"
    "tests_connection test_bw_connect_station changes_kept_while_the_station_is_down"
    "tests_connection test_bw_connect_station a_save_waiting_for_the_socket_is_kept_at_quit"
    "tests_connection test_bw_connect_station a_change_on_the_wire_goes_once_when_the_session_ends"
    "tests_connection test_bw_connect_station a_log_off_whose_socket_closes_ends_the_session"
    "tests_connection test_bw_connect_station a_kept_change_outlives_an_editor_killed_after_connect"
    "tests_window test_road_session_end a_save_reaches_the_station_once_by_every_road"
    "tests_window test_road_session_end what_was_said_of_a_lost_station_goes_once_logged_on_again"
    "tests_pages test_bw_page_me_station home_page_says_when_contact_is_lost"
    "tests_exam_editor test_bw_edit_build every_end_of_a_build_frees_the_editor"
    "tests_exam_editor test_bw_edit_build a_build_that_quits_without_result"
    "tests_exam_editor test_bw_edit_build a_publication_waits_for_its_upload"
)

failed_roads=0
for road in "${roads[@]}"; do
    [[ -n "$only" && "$road" != *"$only"* ]] && continue
    read -r program test slot <<<"$road"
    passed=0
    failed=0
    times=()
    for ((run = 1; run <= runs; run++)); do
        # From none to the most, spread over the runs.
        jitter=$(((run - 1) * most / (runs > 1 ? runs - 1 : 1)))
        start=$(date +%s%N)
        output=$(BW_JITTER_MS=$jitter QT_QPA_PLATFORM=offscreen "$bin/$program" "$test" ${slot:+"$slot"} 2>&1)
        status=$?
        times+=($((($(date +%s%N) - start) / 1000000)))
        if [ $status -eq 0 ] && grep -q "^Totals: .*, 0 failed" <<<"$output"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            printf '%s\n' "$output" >"$kept/${test}_${slot:-all}_run${run}.txt"
        fi
    done
    sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    echo "$test ${slot:-(all)}: $passed passed, $failed failed;" \
        "ms min ${sorted[0]} median ${sorted[$((${#sorted[@]} / 2))]} max ${sorted[-1]}"
    [ $failed -gt 0 ] && failed_roads=$((failed_roads + 1))
done
if [ $failed_roads -gt 0 ]; then
    echo "The failed runs' output: $kept"
    exit 1
fi
rmdir "$kept"
