#!/bin/sh
# Renders the pictures of the vocabulary review ("ResultScene": list cards, the detail card, its
# reading chips and usage panels, the speaker icon) to PNG under content/sprites/result.
# Needs rsvg-convert (Debian package librsvg2-bin). Run from anywhere: scripts/make_review_art.sh
set -eu
. "$(dirname "$0")/lib/render_svg.sh"

# A list card: a paper card with a soft shadow and a red seal corner.
render result/card.png 200 130 <<'SVG'
<rect x='6' y='8' width='190' height='118' rx='16' fill='#000000' opacity='0.12'/>
<rect x='2' y='2' width='190' height='118' rx='16' fill='#fffaf0' stroke='#e2cfa8' stroke-width='3'/>
<path d='M152 2 L176 2 Q192 2 192 18 L192 42 Z' fill='#d9534f'/>
SVG

# The detail card and the panels inside it.
render result/detail_card.png 760 540 <<'SVG'
<rect x='10' y='12' width='746' height='524' rx='28' fill='#000000' opacity='0.15'/>
<rect x='4' y='4' width='746' height='524' rx='28' fill='#fffaf0' stroke='#e2cfa8' stroke-width='4'/>
<rect x='4' y='4' width='746' height='96' rx='28' fill='#f3e3c0'/>
<rect x='4' y='70' width='746' height='30' fill='#f3e3c0'/>
SVG
render result/chip.png 160 60 <<'SVG'
<rect x='2' y='2' width='156' height='56' rx='28' fill='#e8f1fb' stroke='#8fb3da' stroke-width='3'/>
SVG
render result/pos_panel.png 700 120 <<'SVG'
<rect x='2' y='2' width='696' height='116' rx='18' fill='#ffffff' stroke='#e6dcc6' stroke-width='3'/>
<rect x='2' y='2' width='12' height='116' rx='6' fill='#f0ad4e'/>
SVG
render result/speaker.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#3f7fd9'/>
<path d='M24 38 L36 38 L52 24 L52 72 L36 58 L24 58 Z' fill='#ffffff'/>
<path d='M60 36 Q70 48 60 60' stroke='#ffffff' stroke-width='5' fill='none' stroke-linecap='round'/>
<path d='M66 28 Q82 48 66 68' stroke='#ffffff' stroke-width='5' fill='none' stroke-linecap='round'/>
SVG
