#!/usr/bin/env bash
# Soak and fault runs: AI races back to back for about DURATION seconds (default 3600), then the
# kill loop, the full save folder, the damaged saves and the damaged archive, all in the sanitizer build. Prints one
# table of the figures. Usage: tests/soak/run.sh [DURATION] (also: KILLS=N, FRAMES=N per race).
set -uo pipefail
cd "$(dirname "$0")/../.."
duration=${1:-3600}
kills=${KILLS:-200}
frames=${FRAMES:-600}
log=$(mktemp /tmp/korv-soak-XXXXXX.log)

cmake --preset ci -DKORV_SOAK=ON -DKORV_SOAK_RACES=100000 -DKORV_SOAK_FRAMES="$frames" \
  -DKORV_SOAK_SECONDS="$duration" -DKORV_SOAK_KILLS="$kills" >/dev/null || exit 1
cmake --build build/ci --target soak_race_tests soak_save_tests soak_start_tests >/dev/null || exit 1
start=$(date +%s)
ctest --test-dir build/ci -L soak -V >"$log" 2>&1
status=$?
# The damaged archive and maps at start-up have no long form: their short runs, once.
ctest --test-dir build/ci -R '^(Packages|Maps)/Damaged|^DamagedMapCorpusTest' -V >>"$log" 2>&1 || status=1
elapsed=$(( $(date +%s) - start ))
# The build goes back to its normal test list, so a later ctest --preset ci does not start the long runs.
cmake --preset ci -DKORV_SOAK=OFF >/dev/null

summary=$(grep 'soak: races' "$log" | tail -1)
field() { echo "$summary" | grep -o "$1 [^ ]*" | cut -d' ' -f2; }
kb_to_mb() { [ -n "$1" ] && awk "BEGIN { printf \"%.1f\", $1 / 1024 }" || echo "-"; }
# Resident memory after each race: the mean growth per race from the 10th on (the first races fill
# the caches), a figure that shows a slow leak before the check after race 100 can.
growth_per_race=$(grep -o 'soak: race [0-9]* .* rss [0-9]* kB' "$log" | awk '{ n = $3; r = $(NF - 1) }
  n == 10 { first = r } n > 10 { last = r; count = n - 10 }
  END { if (count > 0) printf "%.0f", (last - first) / count; else print "-" }')
# Resident memory after race N, "-" when the run did not get that far.
rss_after() { kb_to_mb "$(grep -o "soak: race $1 .* rss [0-9]* kB" "$log" | awk '{ print $(NF - 1) }' | head -1)"; }
races_run=$(field races)
leaks=$(grep -c 'ERROR: LeakSanitizer' "$log")
sanitizer=$(grep -c -E 'ERROR: AddressSanitizer|runtime error:' "$log")
kill_line=$(grep 'soak: kill loop' "$log" | tail -1)
growth=$(grep -c 'after race [0-9]' "$log")
saves_failed=$(grep -c -E '^\s*[0-9]+: \[  FAILED  \] (SaveFaultsTest|Saves/).*\([0-9]+ ms\)' "$log")
starts_failed=$(grep -c -E '^\s*[0-9]+: \[  FAILED  \] (Packages/|Maps/|DamagedMapCorpusTest).*\([0-9]+ ms\)' "$log")

printf '\n%-34s %s\n' "figure" "value"
printf '%-34s %s\n' "wall time s" "$elapsed" \
  "races completed" "$(field races)" \
  "frames (after the countdowns)" "$(field frames)" \
  "peak resident MB" "$(kb_to_mb "$(field peak_rss_kb)")" \
  "final resident MB" "$(kb_to_mb "$(field final_rss_kb)")" \
  "resident MB after race 10 / 50" "$(rss_after 10) / $(rss_after 50)" \
  "resident MB after race 100 / last" "$(rss_after 100) / $(rss_after "${races_run:-0}")" \
  "races over the margin of race 50" "$growth" \
  "growth per race after race 10 kB" "$growth_per_race" \
  "frame ms median / p99 / max" "$(field frame_ms_median) / $(field p99) / $(field max)" \
  "leak reports" "$leaks" \
  "other sanitizer reports" "$sanitizer" \
  "kill loop" "${kill_line#*soak: kill loop }" \
  "save fault tests failed" "$saves_failed" \
  "damaged archive and map starts failed" "$starts_failed" \
  "ctest status" "$status" \
  "log" "$log"
exit $status
