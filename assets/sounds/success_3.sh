# Third star.
source "$(dirname "$0")/tone.inc"
chime "$1" 1.0 -3 0.06 $G5 $C6 $E6 $G6
