# Chain beep 9 of 12.
source "$(dirname "$0")/tone.inc"
beep 9 "$1"
