#!/usr/bin/env bash
# glyphward.exe's command line as Windows users meet it. Redirected to files, --version and an unknown argument
# answer there; started from a console program's prompt, in its console. Started with no stream at all, as from
# Explorer or a shortcut, each answer is a message box (titled "Glyphward OSK") that the program waits on, and
# the keypad does not start: --version ends with status 0 after OK, an unknown option or argument (a file
# dropped on the program) with status 2.
#
#   command_line.sh GLYPHWARD_EXE WINE_PREFIX CONSOLE_PARENT_EXE
#
# Runs under tests/e2e/with-display, with GLYPHWARD_VERSION set.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
(($# == 3)) || {
    echo "usage: ${0##*/} GLYPHWARD_EXE WINE_PREFIX CONSOLE_PARENT_EXE" >&2
    exit 2
}
exe=$1 consoleParent=$3
export WINEPREFIX=${WINEPREFIX:-$2}
for tool in wine xdotool; do
    command -v "$tool" >/dev/null || {
        echo "${0##*/}: $tool is not installed; skipping" >&2
        exit 77
    }
done
version=${GLYPHWARD_VERSION:?must hold the version}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/glyphward-cl.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail()
{
    echo "FAIL (${0##*/}): $*" >&2
    exit 1
}
run() { WINEDEBUG=-all "$here/wine-run" "$WINEPREFIX" "$exe" "$@"; }

# --- redirected ------------------------------------------------------------------------------------------------

run --version >"$tmp/out" 2>"$tmp/err"
status=$?
[[ $status == 0 && $(tr -d '\r' <"$tmp/out") == "glyphward $version" ]] ||
    fail "--version: status $status, printed '$(<"$tmp/out")'"
run --bogus >"$tmp/out" 2>"$tmp/err"
status=$?
((status == 2)) || fail "--bogus: status $status"
grep -q "unknown option '--bogus'" "$tmp/err" && grep -q "^Usage: glyphward" "$tmp/err" ||
    fail "--bogus: standard error holds: $(<"$tmp/err")"
# A logging configuration in C:\ProgramData, which any user of a Windows machine may create, that turns the
# toolkit's debug output on is not heeded: standard error holds what it held without.
programData="$WINEPREFIX/drive_c/ProgramData"
mkdir -p "$programData/QtProject"
trap 'rm -rf "$tmp" "$programData/QtProject"' EXIT
printf '[Rules]\r\n*.debug=true\r\n' >"$programData/QtProject/qtlogging.ini"
run --bogus >"$tmp/out" 2>"$tmp/configured.err"
status=$?
rm -rf "$programData/QtProject"
((status == 2)) || fail "--bogus with a logging configuration: status $status"
cmp -s "$tmp/err" "$tmp/configured.err" ||
    fail "a logging configuration in ProgramData was heeded: $(diff "$tmp/err" "$tmp/configured.err" | head -5)"
echo "redirected: --version and --bogus answered in the files, a logging configuration in ProgramData not heeded"

# --- started from a console -------------------------------------------------------------------------------------

# Typed at cmd's prompt: no standard handle, but the console of cmd to write into. (Wine attaches the program
# to that console by itself; Windows leaves it to the program.) The answer comes there, after the prompt, and no
# box holds the program up.
for case in "--version 0 glyphward $version" "--bogus 2 glyphward: unknown option '--bogus'"; do
    read -r argument expected line <<<"$case"
    WINEDEBUG=-all "$here/wine-run" "$WINEPREFIX" "$consoleParent" "$exe" "$argument" >"$tmp/console" 2>"$tmp/err" ||
        fail "$argument from a console: $(<"$tmp/err")"
    tr -d '\r' <"$tmp/console" >"$tmp/shown"
    [[ $(head -1 "$tmp/shown") == "status $expected" ]] ||
        fail "$argument from a console: $(head -1 "$tmp/shown"), expected status $expected"
    grep -qxF "$line" "$tmp/shown" || fail "$argument from a console: the console shows: $(tail -n +2 "$tmp/shown")"
    echo "from a console: '$argument' answered in the console, status $expected"
done

# --- no stream at all -------------------------------------------------------------------------------------------

# Started as Explorer starts a program (start, through ShellExecute): no console and no standard handles. (With
# the Unix descriptors merely closed, Wine hands the program handles of its own.) start /wait ends with the
# program's status.

boxWindow() { xdotool search --name '^Glyphward OSK$' 2>/dev/null | head -1; }
for case in "--version 0" "--bogus 2" "C:\\Users\\me\\Desktop\\notes.txt 2"; do
    expected=${case##* } argument=${case% *}
    WINEDEBUG=-all "$here/wine-run" "$WINEPREFIX" start /wait /unix "$exe" "$argument" </dev/null >"$tmp/start.out" 2>&1 &
    pid=$!
    box=
    for _ in $(seq 1 300); do
        box=$(boxWindow)
        [[ -n $box ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    [[ -n $box ]] || fail "$argument: no message box (the program $(kill -0 "$pid" 2>/dev/null && echo runs || echo ended))"
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "$argument: the program did not wait for its message box"
    if xdotool search --name '^Glyphward OSK [0-9]' >/dev/null 2>&1; then
        fail "$argument: the keypad started"
    fi
    xdotool windowactivate --sync "$box" key Return 2>/dev/null || fail "$argument: could not answer the box"
    wait "$pid"
    status=$?
    ((status == expected)) || fail "$argument: status $status after the box, expected $expected"
    echo "no stream: '$argument' shown in a message box, status $status"
done
