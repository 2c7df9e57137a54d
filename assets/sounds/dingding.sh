# Every objective met.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.9 -3 0.16 $G5 $C6
