#!/usr/bin/env bash
# The include-rule check (scripts/check-includes.sh) on a copy of the sources: the copy as it is
# passes; each bad include injected into it fails the check, named by file and line; an include
# of another subsystem's screens/Open.h passes.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
check="$root/scripts/check-includes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fresh_copy() {
    rm -rf "$work/src"
    cp -R "$root/src" "$work/src"
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

fresh_copy
if ! out="$("$check" "$work/src" 2>&1)"; then
    fail "the sources as they are do not pass:"
    echo "$out"
fi

# file | include added as its last line | expected: "bad" or "good"
cases=(
    "stock/StockCard.cpp|ui/DataGrid.h|bad"
    "ledger/Ledger.h|documents/screens/Tfrm_fatura.h|bad"
    "ui/DataGrid.cpp|stock/StockCard.h|bad"
    "ui/RecordScreen.h|accounts/screens/Open.h|bad"
    "documents/screens/Tfrm_fatura.cpp|stock/screens/Tfrm_stok_girisi.h|bad"
    "shell/screens/Tfrm_menu.cpp|accounts/screens/Tfrm_firma_girisi.h|bad"
    "documents/screens/Tfrm_fatura.cpp|stock/screens/Open.h|good"
    "stock/screens/Tfrm_stok_girisi.cpp|reporting/screens/ReportTemplateLoad.h|good"
    "app/AllScreens.cpp|documents/screens/Tfrm_fatura.h|good"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$c"
    fresh_copy
    if [[ ! -f "$work/src/$file" ]]; then
        fail "$file is not part of the sources any more; choose another file for this case"
        continue
    fi
    printf '#include "%s"\n' "$include" >>"$work/src/$file"
    line="$(wc -l <"$work/src/$file" | tr -d ' ')"
    if out="$("$check" "$work/src" 2>&1)"; then status=0; else status=$?; fi
    if [[ "$expected" == bad ]]; then
        [[ $status -eq 1 ]] || fail "$file including $include: exit $status, expected 1"
        grep -q "^$file:$line: .*$include" <<<"$out" || fail "$file including $include is not reported at $file:$line: $out"
        [[ "$(wc -l <<<"$out")" -eq 1 ]] || fail "$file including $include: more than the injected include reported: $out"
    else
        [[ $status -eq 0 ]] || fail "$file including $include is refused: $out"
    fi
done

if [[ $failures -gt 0 ]]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "include rules: ${#cases[@]} injected includes judged as expected"
