#!/usr/bin/env bash
# Checks the module graph of the program on the #include lines of its sources:
#  1. the rules (every file outside ui/, */screens/ and app/) include nothing from ui/ and
#     nothing from a screens/ folder: whatever a test can reach without a window stays there;
#  2. the screen kit (ui/) includes no subsystem and no screens/ folder;
#  3. a folder's screens include the screens of no other subsystem; the one exception is
#     another folder's screens/Open.h, a header of plain request structs (ui/ScreenOpener.h).
# The shared layers are foundation/, reporting/, ledger/ and shell/ (the program's frame);
# every other folder of src/ except ui/ and app/ is a subsystem. app/ wires everything
# together and may include anything.
#
# Usage: scripts/check-includes.sh [source folder]   (default: src/ of this checkout)
# Prints every bad include as "file:line: what is wrong" and exits with 1 when there is one.
set -euo pipefail

src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
if [[ ! -d "$src" ]]; then
    echo "check-includes: no folder $src" >&2
    exit 2
fi
cd "$src"

shared="foundation reporting ledger shell"

find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' 2>/dev/null |
awk -v shared="$shared" '
BEGIN {
    n = split(shared, s, " ")
    for (i = 1; i <= n; ++i) isShared[s[i]] = 1
    bad = 0
}
{
    # file:line:#include "path"
    file = $0; sub(/:.*/, "", file); sub(/^\.\//, "", file)
    rest = $0; sub(/^[^:]*:/, "", rest)
    line = rest; sub(/:.*/, "", line)
    inc = rest; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)

    split(file, f, "/"); from = f[1]
    split(inc, t, "/"); to = t[1]
    fromScreens = (file ~ /(^|\/)screens\//)
    toScreens = (inc ~ /(^|\/)screens\//)
    toOpen = (inc ~ /(^|\/)screens\/Open\.h$/)
    if (from == "app") next
    # Includes that name no folder of src/ (beside the file, generated ones) are not rules of the graph.
    if (index(inc, "/") == 0) next

    why = ""
    if (from == "ui") {
        if (toScreens)
            why = "the screen kit includes a screen"
        else if (to != "ui" && !(to in isShared))
            why = "the screen kit includes the subsystem " to
    } else if (!fromScreens) {
        if (to == "ui")
            why = "a rule includes the screen kit"
        else if (toScreens)
            why = "a rule includes a screen"
    } else if (toScreens && to != from && !(to in isShared) && !toOpen) {
        why = "the screens of " from " include a screen of " to " (only its screens/Open.h may be)"
    }
    if (why != "") {
        print file ":" line ": " why ": " inc
        bad = 1
    }
}
END { exit bad }
'
