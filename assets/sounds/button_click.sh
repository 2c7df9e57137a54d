# A button is pressed.
source "$(dirname "$0")/tone.inc"
tone $C6 0.05 "$1" -8
