#!/usr/bin/env bash
# Fails, showing the difference, when a C++ source differs from what
# clang-format makes of it with the project's .clang-format. With --fix it
# formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian 12's clang-format; other versions break some lines differently.
FORMAT=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z $FORMAT ]]; then
    echo "clang-format is not installed: run scripts/setup.sh --tests" >&2
    exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi

if [[ ${1:-} == --fix ]]; then
    for file in "${files[@]}"; do
        [[ -f $file ]] && "$FORMAT" -i "$file"
    done
    exit 0
fi

differing=0
for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    if ! "$FORMAT" "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - ; then
        differing=$((differing + 1))
    fi
done
if ((differing > 0)); then
    echo "$differing file(s) differ from .clang-format: scripts/check-format.sh --fix formats them" >&2
    exit 1
fi
