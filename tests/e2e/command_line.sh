#!/usr/bin/env bash
# The command line: --help and --version answer and exit without needing a display, anything else of ours is
# refused with the usage, the toolkit's own options still work, and a missing or wrong display is said in one
# line with status 1 rather than an abort.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# run NAME ARG...: runs the keypad with the environment and arguments given, sets status, out and err.
run()
{
    local name=$1
    shift
    status=0
    timeout 10 "$@" >"$e2eTmp/$name.out" 2>"$e2eTmp/$name.err" || status=$?
    out=$(<"$e2eTmp/$name.out")
    err=$(<"$e2eTmp/$name.err")
}

noDisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
cases=(
    # name | expected status | what stdout starts with | what stderr starts with | command
    "version|0|glyphward ${GLYPHWARD_VERSION:-}||${noDisplay[*]} $keypadExe --version"
    "short version|0|glyphward ||${noDisplay[*]} $keypadExe -v"
    "help|0|Usage: glyphward [OPTION]||${noDisplay[*]} $keypadExe --help"
    "unknown option|2||glyphward: unknown option '--bogus'|$keypadExe -platform offscreen --bogus"
    "argument|2||glyphward: unknown argument 'file.txt'|$keypadExe -platform offscreen file.txt"
    "no display|1||glyphward: cannot open a display|${noDisplay[*]} QT_QPA_PLATFORM=xcb $keypadExe"
    "wrong display|1||glyphward: cannot open a display|env DISPLAY=:4095 $keypadExe"
    "unknown platform|1||glyphward: cannot open a display|env QT_QPA_PLATFORM=nonsense $keypadExe"
    # The option given is what the line names, not the environment it overrides.
    "display option|1||glyphward: cannot open a display to show the keypad on (-display \":4095\"|$keypadExe -display :4095"
    "platform option|1||glyphward: cannot open a display to show the keypad on (DISPLAY|$keypadExe -platform nonsense"
    # A platform that comes up without a screen.
    "no frame buffer|1||glyphward: cannot open a display|env QT_QPA_PLATFORM=linuxfb QT_QPA_FB_DISABLE_INPUT=1 $keypadExe"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name expected outStart errStart command <<<"$entry"
    # The command's words are plain: no blanks inside one.
    read -ra words <<<"$command"
    run "${name// /_}" "${words[@]}"
    ((status == expected)) || fail "$name: status $status, expected $expected; stderr: $err"
    [[ $out == "$outStart"* ]] || fail "$name: stdout '$out' does not start with '$outStart'"
    [[ $err == "$errStart"* ]] || fail "$name: stderr '$err' does not start with '$errStart'"
    if ((expected == 1)); then
        (($(wc -l <<<"$err") == 1)) || fail "$name: more than one line on stderr: $err"
    fi
    step "$name: status $status"
done

run platform "$keypadExe" -platform nonsense
[[ $err == *'-platform "nonsense")' ]] || fail "the line does not name the -platform option: $err"

# An argument is shown with its control characters escaped: it cannot retitle or clear the terminal.
run escapes "$keypadExe" -platform offscreen $'\e]0;owned\a\u009b2J'
((status == 2)) || fail "escapes: status $status"
grep -qF "unknown argument '\x1b]0;owned\x07\x9b2J'" "$e2eTmp/escapes.err" ||
    fail "escapes: not shown escaped: $(od -c "$e2eTmp/escapes.err" | head -3)"
if grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$e2eTmp/escapes.err"; then
    fail "escapes: a control character reached the terminal"
fi
step "control characters escaped"

# A logging configuration file that turns the toolkit's debug output on is not heeded: the refusal alone (without
# the override, 44 lines of the toolkit's plug-in search came first). The user's own QT_LOGGING_RULES still are.
mkdir -p "$e2eTmp/config/QtProject"
printf '[Rules]\n*.debug=true\n' >"$e2eTmp/config/QtProject/qtlogging.ini"
run logging env XDG_CONFIG_HOME="$e2eTmp/config" "$keypadExe" -platform offscreen --bogus
((status == 2)) || fail "logging: status $status"
[[ $err == "glyphward: unknown option '--bogus'"* ]] || fail "a logging configuration file was heeded: $(head -3 <<<"$err")"
run loggingRules env QT_LOGGING_RULES=qt.qpa.plugin.debug=true "$keypadExe" -platform offscreen --bogus
[[ $err == qt.qpa.plugin:* ]] || fail "QT_LOGGING_RULES was not heeded: $(head -3 <<<"$err")"
step "a logging configuration file is not heeded, QT_LOGGING_RULES is"

# An X server that refuses us: our line comes first, Xlib's reason on it, nothing else.
if command -v xauth >/dev/null && command -v mcookie >/dev/null; then
    xauth -f "$e2eTmp/xauthority" add :0 . "$(mcookie)" 2>/dev/null
    : >"$e2eTmp/refusing.display"
    Xvfb -displayfd 3 -auth "$e2eTmp/xauthority" -nolisten tcp 3>"$e2eTmp/refusing.display" >/dev/null 2>&1 &
    startedPids+=("$!")
    numbered() { [[ $(<"$e2eTmp/refusing.display") == *[0-9]* ]]; }
    poll 10 numbered || fail "the second X server did not start"
    run refused env XAUTHORITY="$e2eTmp/none" DISPLAY=":$(tr -dc 0-9 <"$e2eTmp/refusing.display")" "$keypadExe"
    ((status == 1)) || fail "refused: status $status"
    [[ $err == "glyphward: cannot open a display"*": Authorization required"* ]] || fail "refused: stderr '$err'"
    (($(wc -l <<<"$err") == 1)) || fail "refused: more than one line on stderr: $err"
    step "refused: $err"
fi

# The toolkit's own options are taken by the toolkit: the keypad starts on the platform asked for.
prepareKeypad
launch platform "$keypadDir/glyphward" -platform offscreen
sleep 1
kill -0 "$launchedPid" || fail "the keypad did not run with -platform offscreen: $(cat "$e2eTmp/platform.stderr")"
kill -TERM "$launchedPid"
waitExit "$launchedPid" "the keypad on the offscreen platform"
