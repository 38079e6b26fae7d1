#!/usr/bin/env bash
# The Windows program under Wine, as a user gets it: the portable zip unpacked into a scratch folder and started
# from another folder. Its window carries the exact title and the topmost band, clicks compose, F2 then Esc
# leaves caps.dd beside the executable and the next start has Caps lock on, the F.A.Q. viewer shows the
# document and gives the band back when it closes, a drag into a Qt password box in the same Wine hands
# the password over through OLE and empties the field, a session lock or a suspend empties it too, and every
# window asks to be left out of screen captures unless --allow-screen-capture is given.
#
#   keypad.sh ZIP DROP_TARGET_EXE WINE_PREFIX WINDOW_AFFINITY_EXE
#
# Runs under tests/e2e/with-display, inside tests/wine/run-suite (which keeps a Wine server running).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
(($# == 5)) || {
    echo "usage: ${0##*/} ZIP DROP_TARGET_EXE WINE_PREFIX WINDOW_AFFINITY_EXE OLE_TARGET_EXE" >&2
    exit 2
}
zip=$1 dropTargetWindowsExe=$2 windowAffinityExe=$4 oleTargetExe=$5
export WINEPREFIX=${WINEPREFIX:-$3}
for tool in wine unzip import convert; do
    command -v "$tool" >/dev/null || {
        echo "${0##*/}: $tool is not installed; skipping" >&2
        exit 77
    }
done
[[ -f $zip ]] || {
    echo "${0##*/}: no zip at $zip: run make windows" >&2
    exit 1
}

# lib.sh's drop target runs its executable directly: a small launcher puts Wine in front.
launcherDir=$(mktemp -d "${TMPDIR:-/tmp}/glyphward-wine.XXXXXX")
trap 'rm -rf "$launcherDir"' EXIT
printf '#!/bin/sh\nexec "%s" "%s" "%s" "$@"\n' "$here/wine-run" "$WINEPREFIX" "$dropTargetWindowsExe" \
    >"$launcherDir/drop_target"
printf '#!/bin/sh\nexec "%s" "%s" "%s" "$@"\n' "$here/wine-run" "$WINEPREFIX" "$oleTargetExe" \
    >"$launcherDir/ole_target"
chmod +x "$launcherDir/drop_target" "$launcherDir/ole_target"
source "$here/../e2e/lib.sh" "$launcherDir/glyphward.exe" "$launcherDir/drop_target" "$launcherDir"
trap 'rm -rf "$launcherDir"; cleanup' EXIT

title="Glyphward OSK ${GLYPHWARD_VERSION:?must hold the version} - - by: Ansel Verrick - - glyphward.example"

# A scratch copy of the unpacked zip, as a user would have it.
unpackKeypad()
{
    keypadCount=$((keypadCount + 1))
    keypadDir="$e2eTmp/keypad$keypadCount"
    mkdir "$keypadDir"
    unzip -q "$zip" -d "$keypadDir" || fail "cannot unpack $zip"
    step "unpacked into $keypadDir: $(cd "$keypadDir" && echo *)"
}

# The keypad from its folder, started from another one with the options ARG; sets keypadPid, keypadWid,
# keypadOrigin, and keypadLog, its standard error, where Wine's fixme messages of window calls go too.
keypadStarts=0
startWindowsKeypad()
{
    keypadStarts=$((keypadStarts + 1))
    keypadLog="$e2eTmp/glyphward$keypadStarts.stderr"
    step "starting glyphward.exe $*"
    launch "glyphward$keypadStarts" env WINEDEBUG=-all,fixme+win bash -c 'cd "$1" && shift && exec "$@"' keypad \
        "$e2eTmp" "$here/wine-run" "$WINEPREFIX" "$keypadDir/glyphward.exe" "$@"
    keypadPid=$launchedPid
    keypadWid=$(waitWindow "$keypadPid" "glyphward.exe") || exit 1
    keypadOrigin=$(clientOrigin "$keypadWid")
    step "keypad window $keypadWid, client area at $keypadOrigin"
}

# Screen captures. Wine 8 implements neither SetWindowDisplayAffinity nor GetWindowDisplayAffinity: the first
# refuses every value (error 8), the second reads WDA_NONE, and both say so on Wine's fixme channel with the
# window and the value. So what the keypad asked for a window is read there, for the window's handle as
# window_affinity.exe finds it from the X window; a system that keeps the value reads back 0x11 instead.
refusal="glyphward: the system does not keep the keypad out of screen captures: they can show the keys clicked"
affinityCalls() { grep -c ':fixme:win:SetWindowDisplayAffinity ' "$keypadLog" || true; }

# expectExcluded WID WHAT: the window asked to be left out of captures (17), then, refused, to be shown black in
# them (1).
expectExcluded()
{
    local wid=$1 what=$2 answer hwnd read handle value asked=()
    answer=$("$here/wine-run" "$WINEPREFIX" "$windowAffinityExe" "$wid") ||
        fail "no window of Wine's is drawn as X window $wid ($what)"
    read -r hwnd read <<<"$answer"
    while read -r handle value; do
        if ((16#$handle == 16#$hwnd)); then
            asked+=("$value")
        fi
    done < <(sed -n 's/.*:fixme:win:SetWindowDisplayAffinity (\([0-9a-fA-F]*\), \([0-9]*\)): stub.*/\1 \2/p' "$keypadLog")
    if [[ $read == 11 ]]; then
        step "$what (window $hwnd) is left out of screen captures"
    elif [[ ${asked[*]-} == "17 1" ]]; then
        step "$what (window $hwnd) asked to be left out of captures, then to be shown black; Wine refused both"
    else
        fail "$what (window $hwnd): GetWindowDisplayAffinity reads $read, and the values asked were: ${asked[*]-none}"
    fi
}

unpackKeypad
startTarget target 700 600
startTarget copyOnly 700 800 --copy
# Native Windows drop targets (ole_target.c): a rich edit control, and IDropTargets that choose as programs do.
launchTarget richEdit "OLE target" "$launcherDir/ole_target" 20 650 --mode richedit
launchTarget preferCopy "OLE target" "$launcherDir/ole_target" 20 800 --mode prefer-copy
launchTarget keyState "OLE target" "$launcherDir/ole_target" 360 650 --mode key-state
launchTarget nativeCopyOnly "OLE target" "$launcherDir/ole_target" 360 800 --mode copy-only
startWindowsKeypad

actual=$(xprop -id "$keypadWid" -notype _NET_WM_NAME)
[[ $actual == "_NET_WM_NAME = \"$title\"" ]] || fail "title: $actual; expected: \"$title\""
poll 2 isAbove "$keypadWid" || fail "the keypad is not in the topmost band: $(xprop -id "$keypadWid" _NET_WM_STATE)"
step "title and topmost band"
expectExcluded "$keypadWid" "the keypad"

# The F.A.Q. viewer shows the document and hands the band back when it closes.
caption="Glyphward OSK F.A.Q."
openViewer f "$caption"
expectExcluded "$viewerWid" "$caption"
poll 2 isAbove "$viewerWid" || fail "$caption is not in the topmost band"
poll 2 isNotAbove "$keypadWid" || fail "the keypad kept the topmost band while $caption is open"
# The document is black text on white: a view that shows it has many dark pixels, an empty one none.
sleep 0.5
import -window "$viewerWid" "$e2eTmp/viewer.png" || fail "cannot take a picture of $caption"
dark=$(convert "$e2eTmp/viewer.png" -colorspace gray -threshold 50% -format '%[fx:1-mean]' info:) ||
    fail "cannot measure the picture of $caption"
awk -v d="$dark" 'BEGIN { exit !(d > 0.01) }' || fail "$caption shows no text (dark share $dark)"
step "$caption shows text (dark share $dark)"
closeViewer "$caption"
poll 2 isAbove "$keypadWid" || fail "the keypad did not take the topmost band back from $caption"
step "the keypad has the topmost band back"

# The About window takes the band while it is up, closes itself after five seconds and gives it back.
xdotool windowactivate --sync "$keypadWid" key alt+h key a
aboutWid=
aboutShown()
{
    aboutWid=$(xdotool search --onlyvisible --pid "$keypadPid" 2>/dev/null | grep -vx "$keypadWid" | head -n 1)
    [[ -n $aboutWid ]]
}
poll 5 aboutShown || fail "no About window after Help, About"
expectExcluded "$aboutWid" "the About window"
poll 2 isAbove "$aboutWid" || fail "the About window is not in the topmost band"
poll 2 isNotAbove "$keypadWid" || fail "the keypad kept the topmost band while the About window is up"
aboutGone() { ! aboutShown; }
poll 8 aboutGone || fail "the About window did not close by itself"
poll 2 isAbove "$keypadWid" || fail "the keypad did not take the topmost band back from the About window"
step "the About window came and went, and the keypad has the band back"

# Clicks compose; the drop hands the password over through OLE as a move and empties the field. The menu bar
# is hidden first (F4), which puts the keys where lib.sh expects them.
pressKeys F4
clickKeys cmdH cmdU cmdN cmdT cmdE cmdR cmd2
# A box that takes copies only is offered none: the drop is refused and the password stays in the field.
dragToTarget copyOnly
sleep 1
[[ ! -e ${targetOut[copyOnly]} ]] || fail "a box that takes only copies received: $(showBytes <"${targetOut[copyOnly]}")"
step "a box that takes only copies got nothing"
dragToTarget target
expectDropped target 'hunter2'
# Native programs take the move-only drag, each emptying the field: a rich edit control (as WordPad's), a target
# that would rather copy, one that follows the keys held. One that takes copies only refuses it, and the keypad
# says so at the field.
for drop in richEdit:W preferCopy:X keyState:Y; do
    name=${drop%:*} key=${drop#*:}
    if grep -q "not a drop target" "$e2eTmp/$name.stdout"; then
        step "$name: Wine's rich edit control takes no drops (Windows's does): not tried"
        continue
    fi
    clickKeys "cmd$key"
    dragToTarget "$name"
    expectDropped "$name" "${key,,}"
done
clickKeys cmdZ
dragToTarget nativeCopyOnly
expectNotice "Not taken: the password is still in the field"
[[ ! -e ${targetOut[nativeCopyOnly]} ]] || fail "a native target that takes only copies received: $(showBytes <"${targetOut[nativeCopyOnly]}")"
dragToTarget target
expectDropped target 'z'
step "native targets took the move, the field emptied each time; one for copies only refused it, and was told"
clickKeys cmdQ
dragToTarget target
expectDropped target 'q'
step "the field had emptied after the first drop"

# Windows's word that the user left (the session locked, the machine about to suspend) empties the field, as Clear
# does; the unlock and the resume change nothing. session_message posts each to the keypad's window.
[[ -n ${GLYPHWARD_SESSION_MESSAGE:-} ]] || fail "GLYPHWARD_SESSION_MESSAGE does not name the session_message program"
for kind in lock:cleared unlock:kept suspend:cleared resume:kept; do
    clickKeys cmdA cmdB
    "$here/wine-run" "$WINEPREFIX" "$GLYPHWARD_SESSION_MESSAGE" "$title" "${kind%:*}" ||
        fail "could not post the ${kind%:*} message to the keypad's window"
    sleep 0.5
    clickKeys cmdC
    dragToTarget target
    if [[ ${kind#*:} == cleared ]]; then
        expectDropped target 'c'
    else
        expectDropped target 'abc'
    fi
    step "${kind%:*}: ${kind#*:}"
done

# F2 then Esc: caps.dd beside the executable, and the next start has Caps lock on.
pressKeys F2
pressKeys Escape
waitKeypadExit
expectSetting "$keypadDir" caps.dd TRUE
expectSetting "$keypadDir" menu.dd FALSE
expectSetting "$keypadDir" shift.dd FALSE
[[ -z $(find "$e2eTmp" -maxdepth 1 -name '*.dd') ]] || fail "settings were written to the working directory"
refusals=$(grep -cF "$refusal" "$keypadLog" || true)
((refusals == 1)) || fail "the refused exclusion was told $refusals times on standard error, not once"

# --allow-screen-capture: no window asks, the keypad's nor one opened later.
startWindowsKeypad --allow-screen-capture
clickKeys cmdA
dragToTarget target
expectDropped target 'A'
pressKeys F4
openViewer f "$caption"
closeViewer "$caption"
calls=$(affinityCalls)
((calls == 0)) || fail "with --allow-screen-capture, $calls SetWindowDisplayAffinity calls"
! grep -qF "$refusal" "$keypadLog" || fail "with --allow-screen-capture, the refusal was told"
step "with --allow-screen-capture no window asked to be left out of captures"
pressKeys Escape
waitKeypadExit

# Windows ends the session with the keypad open (the user logs off), asking every window of the keypad at once,
# the hidden one that hears the question while the window thread is busy among them. Its question saves the
# settings as they are and is answered yes, the keypad running on (Qt holds back the user's input until the
# session's end is decided); a session end called off leaves it running. A forced end (shutdown /f, an update's restart) comes
# without the question: Qt closes the keypad's windows while it handles the message, before Windows may end the
# process, so its settings are saved all the same.
startWindowsKeypad
pressKeys F3
sessionMessage() { "$here/wine-run" "$WINEPREFIX" "$GLYPHWARD_SESSION_MESSAGE" "$title" "$1" | tr -d '\r'; }
answer=$(sessionMessage queryend) || fail "could not ask the keypad whether the session may end"
[[ $answer == 1 ]] || fail "the keypad answered '$answer' to whether the session may end"
expectSetting "$keypadDir" shift.dd TRUE
sessionMessage endcancelled || fail "could not tell the keypad that the session goes on"
sleep 0.5
kill -0 "$keypadPid" 2>/dev/null || fail "the keypad ended, though the session did not"
step "the question of the session's end saved the settings; called off, the keypad runs on"
pressKeys F2
sleep 0.5
sessionMessage endsession || fail "could not tell the keypad that the session ends"
waitKeypadExit
expectSetting "$keypadDir" caps.dd FALSE
expectSetting "$keypadDir" shift.dd TRUE
step "a forced end of the session ended the keypad, its settings saved"

# The Contact box, made while the keypad runs (the menu bar is shown since the F4 above). The keypad is ended
# while the box is up, so that no mail program is started.
startWindowsKeypad
xdotool windowactivate --sync "$keypadWid" key alt+h key c
poll 5 viewerShown "Contact Brivex" || fail "no Contact box after Help, Contact"
expectExcluded "$viewerWid" "the Contact box"
kill -KILL "$keypadPid"
wait "$keypadPid" 2>/dev/null || true
step "passed"
