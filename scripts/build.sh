#!/usr/bin/env bash
# Configures and builds into build/ (ccache and Ninja, all cores unless HENGTU_JOBS says); arguments name targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HENGTU_BUILD_DIR:-$root/build}
export CCACHE_SLOPPINESS=pch_defines,time_macros
# Paths under the checkout hash alike, so several checkouts share one cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Debug builds hash their folder too unless told not to: several build folders share.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${HENGTU_BUILD_TYPE:-RelWithDebInfo} \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DHENGTU_SANITIZE=${HENGTU_SANITIZE:-OFF} >/dev/null
# Targets given as arguments build only those.
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# HENGTU_JOBS caps the jobs where several checkouts build on one machine.
cmake --build "$build" -j "${HENGTU_JOBS:-$(nproc)}" "${targets[@]}"
