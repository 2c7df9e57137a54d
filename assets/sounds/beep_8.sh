# Chain beep 8 of 12.
source "$(dirname "$0")/tone.inc"
beep 8 "$1"
