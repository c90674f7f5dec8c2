#!/usr/bin/env bash
# compare_products.sh BASE_BIN NEW_BIN [--quick|--full]
#
# Runs the same whole runs with two builds of ips-tomography and compares
# every product they write, byte for byte apart from each file's creation
# line (the "; <name> created on <date and time>" line that heads the T3D,
# 2D-array and body time-series files), at OMP_NUM_THREADS 1 and 8:
#   example      the example run (examples/example.answers on the data of
#                make_example_data, the words of scripts/example.sh)
#   bench        the benchmark's default run (bench/default_run.answers on
#                make_example_data 5000, the words of bench_whole_run: about
#                3 GB of magnetic-field files); skipped with --quick
#   run_*        every whole-run answer file of tests/main/reference on the
#                fixtures of tests/main/fixtures, with the words and
#                environment of tests/main/run_products_test.cpp
#   passes_*     the two runs of tests/main/run_passes_test.cpp
# Each run of each build is made in the same directory (so that paths in the
# products agree), reduced to one checksum per product file and removed, so
# no copy of the products is kept. Reports per run and thread count
# "identical" or the files that differ; exits 1 on any difference, 2 on bad
# arguments or a missing tool. The default is --full.
#
# make_example_data is taken from the build of NEW_BIN
# (<build>/main/ips-tomography -> <build>/examples/make_example_data), else
# from beside NEW_BIN or BASE_BIN, else from build/ of this source tree.
set -euo pipefail

usage() {
    echo "usage: scripts/compare_products.sh BASE_BIN NEW_BIN [--quick|--full]" >&2
    exit 2
}

[ "$#" -ge 2 ] && [ "$#" -le 3 ] || usage
mode="--full"
[ "$#" -eq 3 ] && mode="$3"
case "$mode" in
    --quick | --full) ;;
    *) usage ;;
esac

src=$(cd "$(dirname "$0")/.." && pwd)
base_bin=$(realpath -e -- "$1") || usage
new_bin=$(realpath -e -- "$2") || usage
for b in "$base_bin" "$new_bin"; do
    if [ ! -x "$b" ]; then
        echo "compare_products: not an executable: $b" >&2
        exit 2
    fi
done
maker=""
for m in "$(dirname "$new_bin")/../examples/make_example_data" "$(dirname "$new_bin")/make_example_data" \
    "$(dirname "$base_bin")/make_example_data" "$src/build/examples/make_example_data"; do
    if [ -x "$m" ]; then
        maker="$m"
        break
    fi
done
if [ -z "$maker" ]; then
    echo "compare_products: make_example_data not found (build the target make_example_data)" >&2
    exit 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/compare_products.XXXXXX")
trap 'rm -rf -- "$scratch"' EXIT

# ---------------------------------------------------------------- the data

# Example data: $scratch/<set>/data from make_example_data [count].
make_example() {
    local set="$1"
    shift
    mkdir -p "$scratch/$set/data"
    (cd "$scratch/$set/data" && "$maker" "$@" > make.log)
}

# Cambridge daily maps of MJD 49505 to 49576: a line of text, then 72 rows of
# 14 F8.3 g-levels, beams 4 and 5 set in six rows of the day.
write_cambridge_maps() {
    local dir="$1" mjd
    mkdir -p "$dir"
    for ((mjd = 49505; mjd <= 49576; mjd++)); do
        awk -v mjd="$mjd" 'BEGIN {
            print "EDITD g-levels"
            for (k = 1; k <= 72; k++) {
                line = ""
                for (i = 1; i <= 14; i++) {
                    g = 0
                    if (k % 12 == 6 && (i == 4 || i == 5)) g = 1 + 0.1 * sin(mjd + k)
                    line = line sprintf("%8.3f", g)
                }
                print line
            }
        }' > "$dir/e$mjd.dat"
    done
}

# WSO text maps of rotations 2097 to 2104 from longitude 360, 73 groups 5
# degrees apart of 29 values (8 to a record, the first record after "CT",
# rotation and longitude), smooth in longitude and latitude; base value 2
# for the radial field (rr/), 5 for the tangential field (tc/).
write_wso_maps() {
    local dir="$1" sub base R
    for sub in rr tc; do
        base=2
        [ "$sub" = tc ] && base=5
        mkdir -p "$dir/$sub"
        for ((R = 2097; R <= 2104; R++)); do
            awk -v R0="$R" -v b="$base" 'BEGIN {
                for (g = 0; g < 73; g++) {
                    R = R0; L = 360 - 5 * g
                    while (L < 0) { L += 360; R++ }
                    line = sprintf("CT%4d:%03d", R, L)
                    k = 1
                    for (rec = 1; rec <= 4; rec++) {
                        for (m = 0; m < 8 && k <= 29; m++) {
                            line = line sprintf(rec == 1 ? "%8.4f" : "%10.4f", b * (1 + 0.1 * sin(g / 10)) + 0.01 * k)
                            k++
                        }
                        print line
                        line = ""
                    }
                }
            }' > "$dir/$sub/wso$R.txt"
        done
    done
}

# The test world: the fixtures, Cambridge and WSO maps, a temporary directory.
make_world() {
    local w="$scratch/world/data"
    mkdir -p "$w/tmp"
    cp -R "$src/tests/main/fixtures/dat" "$src/tests/main/fixtures/general" "$src/tests/main/fixtures/insitu" "$w/"
    write_cambridge_maps "$w/cam"
    write_wso_maps "$w/wso"
}

# An answer file of the run-pass tests: `count` lines, those from `no_from`
# on "NO", the others empty, then the given "k=answer" lines put in place.
write_pass_answers() {
    local file="$1" no_from="$2"
    shift 2
    local -a a=()
    local k n=$((no_from + 40)) pair
    for ((k = 1; k <= n; k++)); do
        if ((k >= no_from)); then a[k]="NO"; else a[k]=""; fi
    done
    for pair in "$@"; do
        a[${pair%%=*}]="${pair#*=}"
    done
    : > "$file"
    for ((k = 1; k <= n; k++)); do printf '%s\n' "${a[k]}" >> "$file"; done
}

# ---------------------------------------------------------------- the runs

# A checksum per product of the run directory (every file but the console),
# the creation line emptied after " created on ", and the exit status.
summarize() {
    local dir="$1" status="$2" f
    echo "exit status $status"
    (cd "$dir" && find . -type f ! -name run.log -print0 | LC_ALL=C sort -z) |
        while IFS= read -r -d '' f; do
            printf '%s %s\n' \
                "$(LC_ALL=C sed -E 's/^(; .* created on ).*$/\1/' -- "$dir/$f" | sha256sum | cut -d' ' -f1)" "$f"
        done
}

failures=0

# run_one NAME SET ANSWERS WORDS... -- VAR=VALUE...
#   Runs both builds at 1 and 8 threads in $scratch/SET/run (SET holds the
#   data), standard input from ANSWERS, with the words and on top of a clean
#   environment the variables given; compares the summaries.
run_one() {
    local name="$1" set="$2" answers="$3"
    shift 3
    local -a words=() vars=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
        words+=("$1")
        shift
    done
    [ "$#" -gt 0 ] && shift
    vars=("$@")
    local top="$scratch/$set" threads which bin status
    for threads in 1 8; do
        for which in base new; do
            bin="$base_bin"
            [ "$which" = new ] && bin="$new_bin"
            rm -rf -- "$top/run" "$top/tmp"
            mkdir -p "$top/run" "$top/tmp"
            status=0
            (cd "$top/run" && env -i PATH="$PATH" HOME="$top/run" TZ=UTC TEMP="$top/tmp" \
                OMP_NUM_THREADS="$threads" OMP_WAIT_POLICY=PASSIVE "${vars[@]}" \
                "$bin" "${words[@]}" < "$answers" > run.log 2>&1) || status=$?
            summarize "$top/run" "$status" > "$scratch/$which.sum"
        done
        rm -rf -- "$top/run" "$top/tmp"
        if cmp -s "$scratch/base.sum" "$scratch/new.sum"; then
            printf '%-28s %d thread(s): identical (%d files, %s)\n' "$name" "$threads" \
                "$(($(wc -l < "$scratch/new.sum") - 1))" "$(head -n 1 "$scratch/new.sum")"
        else
            failures=$((failures + 1))
            printf '%-28s %d thread(s): DIFFER\n' "$name" "$threads"
            diff "$scratch/base.sum" "$scratch/new.sum" |
                sed -nE 's/^[<>] [0-9a-f]{64} \.\/(.*)$/    \1/p; s/^[<>] (exit status .*)$/    \1/p' |
                LC_ALL=C sort -u
        fi
    done
}

ex="$scratch/example"
make_example example
run_one example example "$src/examples/example.answers" \
    nagoya=nagoya gen=ooty "wind=$ex/data/wind/wind_????.dat" -- DAT="$ex/data"
rm -rf -- "$ex"

if [ "$mode" = --full ]; then
    b="$scratch/bench"
    make_example bench 5000
    run_one bench bench "$src/bench/default_run.answers" \
        nagoya=nagoya gen=ooty "wind=$b/data/wind/wind_????.dat" "wso_rr=$b/data/wso/rr/*" \
        "wso_tc=$b/data/wso/tc/*" -- DAT="$b/data"
    rm -rf -- "$b"
fi

make_world
w="$scratch/world/data"
ref="$src/tests/main/reference"
run_one run_nagoya_both world "$ref/run_nagoya_both.answers" nagoya=nagoya -- DAT="$w/dat"
run_one run_ooty_wind world "$ref/run_ooty_wind.answers" ooty=ooty "wind=$w/insitu/wind_????.dat" -- DAT="$w/dat"
run_one run_general_nagoya world "$ref/run_general_nagoya.answers" gen=nagoya -- DAT="$w/general"
run_one run_cambridge world "$ref/run_cambridge.answers" nagoya=nagoya -- DAT="$w/dat" CAM="$w/cam"
run_one run_forecast world "$ref/run_forecast.answers" nagoya=nagoya -- DAT="$w/dat"
run_one run_velocity_off_nagoya_both world "$ref/run_velocity_off_nagoya_both.answers" nagoya=nagoya -- \
    DAT="$w/dat"
run_one run_every_nagoya_both world "$ref/run_every_nagoya_both.answers" \
    nagoya=nagoya "wso_rr=$w/wso/rr/*" "wso_tc=$w/wso/tc/*" -- DAT="$w/dat"
run_one run_no_sources_nagoya_both world "$ref/run_no_sources_nagoya_both.answers" nagoya=nagoya -- DAT="$w/dat"
run_one run_too_few_nagoya_both world "$ref/run_too_few_nagoya_both.answers" nagoya=nagoya -- DAT="$w/dat"

write_pass_answers "$scratch/world/passes_nagoya.answers" 74 2=2 8=Wind 69=2100 72=YES 73=YES
run_one passes_nagoya world "$scratch/world/passes_nagoya.answers" \
    nagoya=nagoya "wind=$w/insitu/wind_????.dat" -- DAT="$w/dat"
write_pass_answers "$scratch/world/passes_general.answers" 69 2=1 5=Gen 7=NO 10=NO 64=2100 67=YES 68=YES
run_one passes_general world "$scratch/world/passes_general.answers" gen=KSWC gen=MEXART -- DAT="$w/dat"

# Every run_*.answers of the tests is one of the runs above.
for f in "$ref"/run_*.answers; do
    case "$(basename "$f" .answers)" in
        run_nagoya_both | run_ooty_wind | run_general_nagoya | run_cambridge | run_forecast | \
            run_velocity_off_nagoya_both | run_every_nagoya_both | run_no_sources_nagoya_both | \
            run_too_few_nagoya_both) ;;
        *)
            echo "compare_products: $f is not among the compared runs" >&2
            failures=$((failures + 1))
            ;;
    esac
done

if [ "$failures" -gt 0 ]; then
    echo "compare_products: $failures difference(s)"
    exit 1
fi
echo "compare_products: every product identical"
