# First star.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.8 -4 0.06 $C5 $E5 $G5
