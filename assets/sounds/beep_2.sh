# Chain beep 2 of 12.
source "$(dirname "$0")/tone.inc"
beep 2 "$1"
