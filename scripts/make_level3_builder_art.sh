#!/bin/sh
# Renders the pictures of level 3's sentence builder (the recorder view) to PNG under
# content/sprites/level3/builder: the microphone (one light picture that the builder tints white
# when idle and grey while recording), speaker, speed, redo, view-answer and mode-switch buttons,
# the blank slot and the recorder's panel. Needs rsvg-convert (librsvg2-bin).
# Run from anywhere: scripts/make_level3_builder_art.sh
set -eu
. "$(dirname "$0")/lib/render_svg.sh"

# The microphone: light on a coloured ring so that a grey tint reads as "busy".
render level3/builder/mic.png 128 128 <<'SVG'
<circle cx='64' cy='64' r='60' fill='#f2f7ff' stroke='#5b8fd6' stroke-width='6'/>
<rect x='48' y='22' width='32' height='52' rx='16' fill='#e0483e'/>
<path d='M36 60 Q36 92 64 92 Q92 92 92 60' stroke='#3a4a5e' stroke-width='7' fill='none' stroke-linecap='round'/>
<rect x='60' y='92' width='8' height='14' fill='#3a4a5e'/>
<rect x='44' y='104' width='40' height='7' rx='3' fill='#3a4a5e'/>
SVG

render level3/builder/speaker.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#3f9d6a'/>
<path d='M22 38 L34 38 L50 24 L50 72 L34 58 L22 58 Z' fill='#ffffff'/>
<path d='M58 36 Q68 48 58 60' stroke='#ffffff' stroke-width='5' fill='none' stroke-linecap='round'/>
<path d='M64 28 Q80 48 64 68' stroke='#ffffff' stroke-width='5' fill='none' stroke-linecap='round'/>
SVG

# The speed button carries its label ("x1", "x2", "x.5") on top: a plain dial.
render level3/builder/speed.png 80 80 <<'SVG'
<circle cx='40' cy='40' r='36' fill='#f0ad4e' stroke='#c77f17' stroke-width='4'/>
<circle cx='40' cy='40' r='26' fill='#fff3dc'/>
SVG

render level3/builder/redo.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#8a6fd1'/>
<path d='M30 52 A20 20 0 1 0 40 30' stroke='#ffffff' stroke-width='8' fill='none' stroke-linecap='round'/>
<path d='M30 18 L44 30 L28 40 Z' fill='#ffffff'/>
SVG

# View answer: an eye.
render level3/builder/view_answer.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#2e8fb8'/>
<path d='M16 48 Q48 18 80 48 Q48 78 16 48 Z' fill='#ffffff'/>
<circle cx='48' cy='48' r='12' fill='#2e8fb8'/>
<circle cx='48' cy='48' r='5' fill='#12384a'/>
SVG

# The mode switch: a wide pill the label sits on, arrows both ways.
render level3/builder/mode_switch.png 300 64 <<'SVG'
<rect x='2' y='2' width='296' height='60' rx='30' fill='#ffffff' stroke='#5b8fd6' stroke-width='4'/>
<path d='M14 32 L26 23 L26 41 Z' fill='#5b8fd6'/>
<path d='M286 32 L274 23 L274 41 Z' fill='#5b8fd6'/>
SVG

# A blank of the sentence line: a soft box with room for the underline.
render level3/builder/slot.png 100 120 <<'SVG'
<rect x='3' y='3' width='94' height='114' rx='14' fill='#fffdf7' stroke='#d8c9a3' stroke-width='3'/>
SVG

render level3/builder/panel.png 400 240 <<'SVG'
<rect x='8' y='10' width='388' height='226' rx='26' fill='#000000' opacity='0.12'/>
<rect x='4' y='4' width='388' height='226' rx='26' fill='#fffaf0' stroke='#e2cfa8' stroke-width='4'/>
SVG

render level3/builder/check.png 220 72 <<'SVG'
<rect x='2' y='2' width='216' height='68' rx='34' fill='#4caf6a'/>
SVG
render level3/builder/next.png 220 72 <<'SVG'
<rect x='2' y='2' width='216' height='68' rx='34' fill='#3f7fd9'/>
SVG
