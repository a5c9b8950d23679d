#!/bin/sh
# Renders the pictures of level 4's town (the fork road to the hospital and the square, the square
# itself, the place cards, the banner and the warning panel) to PNG under content/sprites/level4.
# Needs rsvg-convert (Debian package librsvg2-bin). Run from anywhere: scripts/make_town_art.sh
set -eu
. "$(dirname "$0")/lib/render_svg.sh"

# The fork road: a road from the bottom that splits left (to the hospital) and right (to the square).
render level4/fork_road.png 1280 720 <<'SVG'
<rect width='1280' height='720' fill='#bfe3f5'/>
<circle cx='1120' cy='110' r='60' fill='#ffe27a'/>
<ellipse cx='230' cy='120' rx='110' ry='34' fill='#ffffff' opacity='0.9'/>
<ellipse cx='760' cy='80' rx='90' ry='28' fill='#ffffff' opacity='0.8'/>
<path d='M0 330 Q320 280 640 320 T1280 300 L1280 720 L0 720 Z' fill='#9fd08a'/>
<path d='M0 420 Q400 380 760 420 T1280 410 L1280 720 L0 720 Z' fill='#8cc476'/>
<path d='M540 720 L612 440 L668 440 L740 720 Z' fill='#d9c7a3'/>
<path d='M612 446 L350 336 L384 322 L640 420 Z' fill='#d9c7a3'/>
<path d='M668 446 L930 336 L896 322 L640 420 Z' fill='#d9c7a3'/>
<path d='M640 710 L640 470' stroke='#ffffff' stroke-width='8' stroke-dasharray='30 26'/>
<g transform='translate(160 190)'>
  <rect x='0' y='40' width='200' height='120' fill='#f4f4f4' stroke='#c9c9c9' stroke-width='4'/>
  <rect x='70' y='0' width='60' height='44' fill='#f4f4f4' stroke='#c9c9c9' stroke-width='4'/>
  <rect x='82' y='16' width='36' height='12' fill='#e04b4b'/><rect x='94' y='4' width='12' height='36' fill='#e04b4b'/>
  <rect x='84' y='110' width='32' height='50' fill='#8fb3da'/>
  <rect x='20' y='62' width='36' height='30' fill='#bcd7ef'/><rect x='144' y='62' width='36' height='30' fill='#bcd7ef'/>
</g>
<g transform='translate(930 200)'>
  <rect x='0' y='120' width='220' height='18' fill='#c9b48a'/>
  <circle cx='110' cy='100' r='36' fill='#8fc9ef' stroke='#7a99b5' stroke-width='6'/>
  <rect x='104' y='40' width='12' height='60' fill='#7a99b5'/>
  <circle cx='30' cy='80' r='28' fill='#5aa36a'/><rect x='26' y='100' width='8' height='26' fill='#8a6a4a'/>
  <circle cx='190' cy='80' r='28' fill='#5aa36a'/><rect x='186' y='100' width='8' height='26' fill='#8a6a4a'/>
</g>
SVG

# The square: paving, a fountain at the back, benches at the sides and a tree at each edge. The
# trees stand low and far out, clear of the back button (top left) and of the tap hints beside the
# people's heads: the button's green is the leaves' green.
render level4/square.png 1280 720 <<'SVG'
<rect width='1280' height='720' fill='#cdeaf7'/>
<rect x='0' y='200' width='1280' height='520' fill='#e8dcc3'/>
<g stroke='#d6c7a6' stroke-width='3'>
  <path d='M0 300 L1280 300 M0 420 L1280 420 M0 560 L1280 560'/>
  <path d='M160 200 L0 720 M480 200 L400 720 M800 200 L880 720 M1120 200 L1280 720'/>
</g>
<ellipse cx='640' cy='250' rx='170' ry='40' fill='#b9d8ea' stroke='#9ab3c4' stroke-width='8'/>
<rect x='628' y='150' width='24' height='100' fill='#9ab3c4'/>
<path d='M640 150 Q600 170 590 230 M640 150 Q680 170 690 230' stroke='#8fc9ef' stroke-width='8' fill='none'/>
<g fill='#8a6a4a'><rect x='55' y='290' width='14' height='64'/><rect x='1211' y='290' width='14' height='64'/></g>
<g fill='#5aa36a'><circle cx='62' cy='262' r='52'/><circle cx='1218' cy='262' r='52'/></g>
<g fill='#b07a4a'><rect x='180' y='270' width='140' height='14' rx='4'/><rect x='960' y='270' width='140' height='14' rx='4'/></g>
SVG

# A place card on the fork road and the banner above it.
render level4/place_card.png 260 220 <<'SVG'
<rect x='8' y='10' width='248' height='206' rx='26' fill='#000000' opacity='0.14'/>
<rect x='2' y='2' width='248' height='206' rx='26' fill='#fffaf0' stroke='#e0b85a' stroke-width='5'/>
SVG
render level4/banner.png 760 90 <<'SVG'
<path d='M30 10 L730 10 L700 45 L730 80 L30 80 L60 45 Z' fill='#d9534f'/>
<rect x='60' y='10' width='640' height='70' fill='#e8625e'/>
SVG
render level4/warning.png 760 140 <<'SVG'
<rect x='6' y='8' width='750' height='128' rx='24' fill='#000000' opacity='0.15'/>
<rect x='2' y='2' width='750' height='128' rx='24' fill='#fff4e0' stroke='#f0ad4e' stroke-width='5'/>
<circle cx='64' cy='66' r='34' fill='#f0ad4e'/><rect x='60' y='40' width='8' height='34' fill='#ffffff'/><circle cx='64' cy='86' r='5' fill='#ffffff'/>
SVG
render level4/top_ornament.png 1280 96 <<'SVG'
<rect width='1280' height='96' fill='#2f5d86' opacity='0.88'/>
<path d='M0 90 L1280 90' stroke='#e0b85a' stroke-width='6'/>
SVG

# Level 3's speech bubble: room for a Chinese and an English line, the tail pointing down.
render level3/speech_bubble.png 360 170 <<'SVG'
<path d='M24 6 L336 6 Q354 6 354 24 L354 122 Q354 140 336 140 L200 140 L170 166 L160 140 L24 140 Q6 140 6 122 L6 24 Q6 6 24 6 Z' fill='#ffffff' stroke='#5b7fa6' stroke-width='5'/>
SVG
