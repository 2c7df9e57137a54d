# The background loop: a calm pad under a marimba arpeggio, four chords of six
# seconds (C, Am, F, G) in the same pentatonic voice as the effects. Mono, at the
# mixer's 44.1 kHz: a loop at another rate is resampled whole when it loads, which
# held the title's first frame back; it loops seamlessly because every part ends on
# its own decay.
source "$(dirname "$0")/tone.inc"
RATE=44100
tmp=$(mktemp -d)
bar=6
beat=0.375   # 160 eighth notes a minute

# pad CHORD_INDEX ROOT THIRD FIFTH
pad() {
    "$SOX" -n -r $RATE -c 1 -b 16 "$tmp/pad$1.wav" synth $bar sine "$2" sine "$3" sine "$4" sine "$(calc "$2*2")" \
        remix 1v0.3,2v0.25,3v0.25,4v0.1 tremolo 0.25 20 fade q 1.2 $bar 1.8 lowpass 1200 gain -20
}
pad 1 $C3 $E3 $G3
pad 2 $A3 $C4 $E4
pad 3 $F3 $A3 $C4
pad 4 $G3 "$(calc "$G3*1.26")" $D4
"$SOX" "$tmp/pad1.wav" "$tmp/pad2.wav" "$tmp/pad3.wav" "$tmp/pad4.wav" "$tmp/pads.wav"

# Sixteen eighth notes a bar, one pattern per chord, rests as 0.
patterns=(
    "$C5 $E5 $G5 $E5 $C6 0 $G5 $E5 $D5 $E5 $G5 0 $A5 $G5 $E5 0"
    "$A4 $C5 $E5 $C5 $A5 0 $E5 $C5 $D5 $E5 $A5 0 $G5 $E5 $C5 0"
    "$A4 $C5 $A5 $C5 $G5 0 $E5 $C5 $A4 $C5 $E5 0 $D5 $C5 $A4 0"
    "$G4 $D5 $G5 $D5 $A5 0 $G5 $E5 $D5 $G5 $A5 0 $G5 $E5 $D5 0"
)
notes=()
n=0
for pattern in "${patterns[@]}"; do
    for f in $pattern; do
        if [ "$f" = 0 ]; then
            "$SOX" -n -r $RATE -c 1 -b 16 "$tmp/m$n.wav" trim 0 $beat
        else
            "$SOX" -n -r $RATE -c 1 -b 16 "$tmp/m$n.wav" synth $beat sine "$f" sine "$(calc "$f*3.99")" \
                remix 1v0.85,2v0.15 fade l 0.005 $beat "$(calc "$beat-0.01")" gain -12
        fi
        notes+=("$tmp/m$n.wav")
        n=$((n + 1))
    done
done
"$SOX" "${notes[@]}" "$tmp/melody.wav"
"$SOX" -m "$tmp/pads.wav" "$tmp/melody.wav" "$tmp/mix.wav"
"$SOX" "$tmp/mix.wav" "$1" reverb 35 50 70 norm -6
rm -rf "$tmp"
