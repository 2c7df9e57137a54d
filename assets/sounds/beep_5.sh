# Chain beep 5 of 12.
source "$(dirname "$0")/tone.inc"
beep 5 "$1"
