#!/usr/bin/env bash
# The example run on a fresh Debian machine (as root): installs what the
# project needs, builds the program and the example tools, makes the example
# data from a known solar wind (build/example/data), runs one reconstruction
# on it with the committed answer file examples/example.answers
# (build/example/run) and lists the products with a summary of the wind at
# Earth and of how far the reconstruction is from the known wind.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends cmake make g++ libgtest-dev libcfitsio-dev zlib1g-dev pkg-config
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target ips-tomography make_example_data example_summary

rm -rf build/example
mkdir -p build/example/data build/example/run
cd build/example

start=$(date +%s%N)
(cd data && ../../examples/make_example_data > make_example_data.log)
tail -n 1 data/make_example_data.log
made=$(date +%s%N)

# The program ends a complete run with exit status 1. The "????" of the Wind
# template stands for the year (quoted: it is the program's pattern, not the
# shell's).
status=0
(cd run && DAT=../data TEMP=/tmp ../../main/ips-tomography nagoya=nagoya gen=ooty 'wind=../data/wind/wind_????.dat' \
    < ../../../examples/example.answers > run.log) || status=$?
done_at=$(date +%s%N)
if [ "$status" -ne 1 ]; then
    echo "The reconstruction ended with exit status $status (1 is a complete run); its console: build/example/run/run.log" >&2
    tail -n 20 run/run.log >&2
    exit 1
fi
tail -n 1 run/run.log
tenths() { local t=$(( $1 / 100000000 )); echo "$(( t / 10 )).$(( t % 10 ))"; }
echo " Data made in $(tenths $(( made - start ))) s, reconstruction in $(tenths $(( done_at - made ))) s" \
    "(build/example/run/run.log holds its console)"
echo
../examples/example_summary run data
