# Chain beep 11 of 12.
source "$(dirname "$0")/tone.inc"
beep 11 "$1"
