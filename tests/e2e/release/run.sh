#!/usr/bin/env bash
# Makes the release zip from the Windows build, checks its SHA-256 file,
# unpacks it into an empty folder and runs the release tests there, on an X
# display (../run.sh).
# Usage: run.sh <Windows build folder> <work folder> <test program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
build=$1 work=$2 exe=$3
rm -rf "$work/zip" "$work/unpacked"
mkdir -p "$work/unpacked"
zip=$(VEL_BUILD_DIR="$build" "$top/scripts/release" "$work/zip" | tail -n1)
(cd "$(dirname "$zip")" && sha256sum -c --quiet "$(basename "$zip").sha256")
python3 -m zipfile -e "$zip" "$work/unpacked"
export VEL_RELEASE_DIR="$work/unpacked"
exec bash "$here/../run.sh" "$work" none "$exe"
