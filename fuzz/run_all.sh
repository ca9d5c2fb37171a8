#!/bin/sh
# Runs every fuzz target (or those named) one after another for SECONDS each, on its
# working corpus BUILD/corpus/<target> seeded from fuzz/corpus/<target>.
#   fuzz/run_all.sh BUILD SECONDS [target ...]
# An input that crashes, trips a sanitizer, leaks, runs over 2 s or over 1024 MB fails the
# target; its input is kept as BUILD/artifacts/<target>/crash-* (or leak-, timeout-, oom-).
# Every target runs even after one failed; the run fails when any did. The figures of
# each run go to BUILD/fuzz-summary.txt, its whole output to BUILD/logs/<target>.log.
set -u
build=$(cd "${1:?build folder}" && pwd) || exit 1
seconds=${2:?seconds per target}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=${*:-"dbf_reader persons_file foreign_persons tax_file_import version_one archive layout settings backup_manifest backup_check"}
summary=$build/fuzz-summary.txt
mkdir -p "$build/logs"
printf '%-16s %8s %10s %8s %8s %8s  %s\n' target seconds execs exec/s cov ft result > "$summary"
failed=""
for t in $targets; do
    corpus=$build/corpus/$t
    artifacts=$build/artifacts/$t
    # The targets' scratch files live here and go with the run, whatever way it ends: in
    # memory when the machine has /dev/shm (the targets write and flush files at every input).
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        scratch=/dev/shm/zvit-fuzz-$$-$t
    else
        scratch=$build/tmp/$t
    fi
    log=$build/logs/$t.log
    mkdir -p "$corpus" "$artifacts" "$scratch"
    echo "== $t: $seconds s"
    TMPDIR=$scratch "$build/fuzz/${t}_fuzz" "$corpus" "$here/corpus/$t" \
        -max_total_time="$seconds" -timeout=2 -rss_limit_mb=1024 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" > "$log" 2>&1
    status=$?
    rm -rf "$scratch"
    result=ok
    if [ $status -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$log"; then
        result="FAILED (exit $status)"
        failed="$failed $t"
        grep -E 'ERROR:|runtime error:|SUMMARY:|Test unit written|fuzz target:' "$log" | head -20
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    printf '%-16s %8s %10s %8s %8s %8s  %s\n' "$t" "$seconds" "${execs:--}" "${rate:--}" "${cov:--}" "${ft:--}" \
        "$result" >> "$summary"
done
cat "$summary"
if [ -n "$failed" ]; then
    echo "fuzzing found faults in:$failed (inputs under $build/artifacts)"
    exit 1
fi
