# Something grows into view: a soft rising spread chord.
source "$(dirname "$0")/tone.inc"
chime "$1" 1.2 -5 0.07 $C5 $E5 $G5 $C6 $E6 $G6
