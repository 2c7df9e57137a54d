# A loop closes under the finger: one soft ring, two notes an octave apart.
source "$(dirname "$0")/tone.inc"
chime "$1" 0.9 -9 0.03 $G5 $G6
