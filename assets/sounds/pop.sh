# A dot bursts: a tiny upward bubble blip.
source "$(dirname "$0")/tone.inc"
"$SOX" -n -r $RATE -c 1 -b 16 "$1" synth 0.08 sine 520-1250 sine 1040-2500 \
    remix 1v0.85,2v0.15 fade l 0.002 0.08 0.075 gain -7
