#!/usr/bin/env bash
# Runs one fuzz target of the fuzz preset for SECONDS over a working corpus in WORKDIR (default
# build/fuzz/campaign/TARGET), which starts as a copy of the seed corpus tests/fuzz/corpus/TARGET
# and keeps what the runs add; the seed corpus itself is only read. Prints the final stats and the
# inputs of the findings (crashes, leaks, timeouts, out-of-memory) of this run, kept in
# WORKDIR/findings; fails when there are any. Arguments after WORKDIR go to libFuzzer
# (-fork=N, -jobs=N, ...). ORBIVIEW_FUZZ_BUILD names the build folder (default build/fuzz).
#   tests/fuzz/campaign.sh containerFuzz|jpegFuzz|kernelFuzz|multiresIndexFuzz SECONDS [WORKDIR [LIBFUZZER-OPTION...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
target="${1:?usage: tests/fuzz/campaign.sh TARGET SECONDS [WORKDIR [LIBFUZZER-OPTION...]]}"
seconds="${2:?usage: tests/fuzz/campaign.sh TARGET SECONDS [WORKDIR [LIBFUZZER-OPTION...]]}"
build="${ORBIVIEW_FUZZ_BUILD:-$root/build/fuzz}"
work="${3:-$build/campaign/$target}"
shift $(($# < 3 ? $# : 3))
fuzzer="$build/tests/fuzz/$target"
seeds="$root/tests/fuzz/corpus/$target"
[ -x "$fuzzer" ] || { echo "$fuzzer is missing: build the fuzz preset first" >&2; exit 2; }
[ -d "$seeds" ] || { echo "no seed corpus $seeds" >&2; exit 2; }

mkdir -p "$work/corpus" "$work/findings"
cp -n "$seeds"/* "$work/corpus/"
run="$(date +%Y%m%d-%H%M%S)"
log="$work/$run.log"
# Undefined behaviour stops the run with a stack trace (the build does not recover from it).
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The targets that read JPEGs get libjpeg's markers, whose comparisons the fuzzer does not see.
case "$target" in
  containerFuzz|jpegFuzz) set -- -dict="$root/tests/fuzz/jpeg.dict" "$@" ;;
esac
status=0
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$work/findings/$run-" "$@" "$work/corpus" >"$log" 2>&1 || status=$?

grep -E '^#[0-9]+' "$log" | tail -n 1 || true
grep '^stat::' "$log" || true
findings=("$work/findings/$run-"*)
if [ "$status" -ne 0 ] || [ -e "${findings[0]}" ]; then
  echo "--- $target: finding (exit status $status); the end of $log:"
  tail -n 60 "$log"
  for file in "${findings[@]}"; do [ -e "$file" ] && echo "finding: $file"; done
  exit 1
fi
