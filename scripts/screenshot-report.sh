#!/usr/bin/env bash
# Pictures of the print preview and of a rendered report page for the docs:
# docs/screenshots/report-preview.png and docs/screenshots/report-page.png.
# Runs the preview test on a virtual X display, which saves both pictures when
# SC_SCREENSHOT_DIR names a folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
shots=$root/docs/screenshots

cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tst_reportpreview -j2
mkdir -p "$shots"
SC_SCREENSHOT_DIR=$shots QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/tests/reports/tst_reportpreview" navigatesPagesAndZooms
echo "Saved $shots/report-preview.png and $shots/report-page.png"
