#!/usr/bin/env bash
# Builds the program, creates the demo installation on first run and starts the program there.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)" --target quintarelo quintarelo-cli quintarelo-demo
if [ ! -d demo ]; then
    ./build/tools/quintarelo-demo "$PWD/demo" "$PWD/tests/fixtures/xsd"
fi
install -m 755 build/src/app/quintarelo demo/program/quintarelo
install -m 755 build/src/app/cli/quintarelo-cli demo/program/quintarelo-cli
exec demo/program/quintarelo "$@"
