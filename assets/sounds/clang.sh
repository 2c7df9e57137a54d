# Nothing left of a powerup: a dull, short knock on a low bar.
source "$(dirname "$0")/tone.inc"
"$SOX" -n -r $RATE -c 1 -b 16 "$1" synth 0.35 sine $A3 sine "$(calc "$A3*2.76")" sine "$(calc "$A3*5.4")" \
    remix 1v0.6,2v0.3,3v0.1 fade l 0.003 0.35 0.33 lowpass 2500 reverb 15 norm -4
