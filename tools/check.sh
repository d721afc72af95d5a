#!/usr/bin/env bash
# The checking builds, each in a tree of its own beside the release build:
#   build-tsan: ThreadSanitizer (gcc) on the stress test: audio, automation and state on three
#               threads; any data race fails it.
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer (clang) on the unit tests, the host
#               tests and the randomized sessions through the real wrappers, and the libFuzzer
#               targets, each fuzzed for a bounded time after its corpus replays.
# Fuzzing time per target: BRENMOOR_FUZZ_SECONDS (60); stress time: BRENMOOR_STRESS_SECONDS (10).
# The fuzzers start from BRENMOOR_FUZZ_SEED (1), so a run repeats the same inputs; fuzz longer, with
# other seeds, by hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tsan="${BRENMOOR_TSAN_DIR:-$root/build-tsan}"
asan="${BRENMOOR_ASAN_DIR:-$root/build-asan}"
fuzz_seconds="${BRENMOOR_FUZZ_SECONDS:-60}"
fuzz_seed="${BRENMOOR_FUZZ_SEED:-1}"
# ccache: paths relative to the checkout, so a fresh clone reuses what another clone compiled.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

configure() {
    local dir="$1"; shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENMOOR_BUILD_BENCH=OFF "$@"
    fi
}

echo "== ThreadSanitizer: stress test"
configure "$tsan" -DBRENMOOR_SANITIZE=thread -DBRENMOOR_BUILD_PLUGIN=OFF
cmake --build "$tsan" --target brenmoor_stress_test
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
    BRENMOOR_STRESS_SECONDS="${BRENMOOR_STRESS_SECONDS:-10}" "$tsan/tests/brenmoor_stress_test"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: unit, host and fuzz corpus tests"
configure "$asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBRENMOOR_SANITIZE=address,undefined -DBRENMOOR_FUZZ=ON
cmake --build "$asan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
# The stress test's job is done by the thread checker; here it would only repeat the unit tests.
# The editor-window tests drive real windows in real hosts with real input and wait on what a
# person would see: under the checkers' slowdown their waits would measure the checkers. The LV2
# bundle's check runs jalv, a program of its own that cannot load a checked library. They run in
# the release build; the editor's and the LV2 layer's code runs here in the panel, shell and host
# tests.
# The whole-bank tables (a loudness match and a render for every preset) and the hour-long render
# measure sound and memory over minutes of audio: under the checkers they would take ten minutes
# and reach no code that the shorter match, delivery and report tests do not. They too run in the
# release build.
slow='EveryBankPresetOnTwoMaterials|^BankFigures\.|EveryPresetLandsOnItsTarget|HourKeepsItsMemoryFlat'
ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" -E "^Stress\.|EditorWindow|^Lv2Bundle\.|$slow"

echo "== Fuzzing, ${fuzz_seconds} s a target"
crashes="$asan/fuzz-crashes"
mkdir -p "$crashes"
for target in state preset parameter-text; do
    binary="$asan/tests/fuzz/brenmoor_fuzz_${target//-/_}"
    work="$asan/fuzz-corpus/$target"
    mkdir -p "$work"
    # New inputs go to a working corpus in the build tree; the repo's corpus is only read.
    dict=()
    if [ "$target" != parameter-text ]; then dict=(-dict="$root/tests/fuzz/xml.dict"); fi
    if ! "$binary" "${dict[@]}" -seed="$fuzz_seed" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
            -artifact_prefix="$crashes/$target-" -print_final_stats=1 \
            "$work" "$root/tests/fuzz/corpus/$target" > "$asan/fuzz-$target.log" 2>&1; then
        tail -n 60 "$asan/fuzz-$target.log"
        echo "fuzzing $target failed: the input is in $crashes; add it to tests/fuzz/corpus/$target once fixed" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "$asan/fuzz-$target.log" | sed "s/^/$target: /" || true
done
