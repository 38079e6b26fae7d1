#!/usr/bin/env bash
# A click logger that knows the keypad's published layout, and nothing else, recovers every character composed
# on the keypad as it comes; with the keys shuffled (--shuffle) it recovers no more than chance would. What it
# decodes from the places of the presses is compared with what the keypad really composed, which a drop target
# receives.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

[[ -x ${GLYPHWARD_PRESS_RECORDER:-} ]] || fail "GLYPHWARD_PRESS_RECORDER does not name the press_recorder executable"

# The published layout with both locks off: key name -> glyph.
declare -A glyphOf
names=(cmd1 cmd2 cmd3 cmd4 cmd5 cmd6 cmd7 cmd8 cmd9 cmd0 cmdDash cmdEquals cmdFSlash cmdBSlash cmdLBracket
    cmdRBracket cmdComma cmdPeriod)
glyphs=(1 2 3 4 5 6 7 8 9 0 - = / '\' '[' ']' , .)
for ((i = 0; i < ${#names[@]}; i++)); do
    glyphOf[${names[i]}]=${glyphs[i]}
done
for letter in {a..z}; do
    glyphOf[cmd${letter^^}]=$letter
done

# decode X Y: the glyph that the published layout puts where the pointer was pressed; "?" off every key.
decode()
{
    local name
    for name in "${!glyphOf[@]}"; do
        controlRect "$name"
        if (($1 >= rectLeft && $1 < rectLeft + rectWidth && $2 >= rectTop && $2 < rectTop + rectHeight)); then
            printf '%s' "${glyphOf[$name]}"
            return
        fi
    done
    printf '?'
}

# attack NAME [ARG...]: composes ten characters by clicking keys chosen at random on a keypad started with ARGs,
# while the logger records; drops them on a target; sets recovered to how many the logger's guess got right.
attack()
{
    local name=$1 key x y i guess=
    shift
    prepareKeypad menu.dd=FALSE caps.dd=FALSE shift.dd=FALSE
    startTarget "$name" 700 700
    startKeypad "$@"
    launch "$name-logger" "$GLYPHWARD_PRESS_RECORDER"
    local logger=$launchedPid
    listening() { grep -q ready "$e2eTmp/$name-logger.stderr"; }
    poll 5 listening || fail "the click logger did not start"
    local keys=("${!glyphOf[@]}") chosen=()
    for ((i = 0; i < 10; i++)); do
        chosen+=("${keys[RANDOM % ${#keys[@]}]}")
    done
    # One at a time, with time between: under load a quick synthetic click can be lost, which would shift the
    # comparison by one.
    for key in "${chosen[@]}"; do
        clickKeys "$key"
        sleep 0.05
    done
    sleep 0.3
    kill "$logger"
    while read -r x y; do
        guess+=$(decode "$x" "$y")
    done <"$e2eTmp/$name-logger.stdout"
    dragToTarget "$name"
    arrived() { [[ -e ${targetOut[$name]} ]]; }
    poll 5 arrived || fail "nothing arrived at the target"
    local composed
    composed=$(<"${targetOut[$name]}")
    ((${#composed} == 10)) || fail "$name: composed '$composed', not ten characters"
    ((${#guess} == 10)) || fail "$name: the logger recorded '$guess', not ten presses"
    recovered=0
    for ((i = 0; i < 10; i++)); do
        [[ ${guess:i:1} != "${composed:i:1}" ]] || recovered=$((recovered + 1))
    done
    step "$name: composed '$composed', the logger guessed '$guess': $recovered of 10"
    kill -TERM "$keypadPid"
    waitKeypadExit
}

attack published
((recovered == 10)) || fail "the logger recovered $recovered of 10 characters from the published layout"

# Chance is one in 44 for each character: 0.23 of 10 on average; 4 or more would come once in 18,000 runs.
attack shuffled --shuffle
((recovered <= 3)) || fail "with the keys shuffled the logger still recovered $recovered of 10 characters"
