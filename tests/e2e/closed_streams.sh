#!/usr/bin/env bash
# Started with standard error closed (as some launchers and wrappers do), the keypad shows, composes, hands the
# password over and closes as usual, also after lines it wrote to standard error: they must not land in its
# connection to the X server, which takes the free descriptor 2 otherwise, and which they would break.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
startXdndTarget liar 700 600 --want none
startTarget plain 700 800
step "starting the keypad with its standard error closed, and no XDG_RUNTIME_DIR (Qt warns of that)"
env -u XDG_RUNTIME_DIR bash -c 'cd "$1" && exec "$2" 2>&-' keypad "$e2eTmp" "$keypadDir/glyphward" &
keypadPid=$!
startedPids+=("$keypadPid")
keypadWid=$(waitWindow "$keypadPid" "the keypad") || exit 1
keypadOrigin=$(clientOrigin "$keypadWid")

# A drop that hands nothing over makes the keypad say so on standard error.
clickKeys cmdS cmdE cmdC cmdR cmdE cmdT
dragToTarget liar
sleep 0.5
clickKeys cmd2
dragToTarget plain
expectDropped plain secret2
pressKeys F2 Escape
waitKeypadExit
expectSetting "$keypadDir" caps.dd TRUE
