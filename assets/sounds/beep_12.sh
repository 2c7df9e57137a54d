# Chain beep 12 of 12.
source "$(dirname "$0")/tone.inc"
beep 12 "$1"
