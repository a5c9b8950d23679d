#!/bin/sh
# Renders the pictures of the log-in scene, the level map and the placeholder level scenes (flat
# SVG written here) to PNG under content/sprites/login, content/sprites/map and content/sprites/ui.
# Needs rsvg-convert (Debian package librsvg2-bin). Run from anywhere: scripts/make_map_art.sh
set -eu
. "$(dirname "$0")/lib/render_svg.sh"

# tree <x> <y> <size>: a round tree whose trunk stands at (x, y)
tree() {
    echo "<rect x='$(($1 - 5))' y='$(($2 - $3 / 2))' width='10' height='$(($3 / 2))' fill='#8a6a4a'/>"
    echo "<circle cx='$1' cy='$(($2 - $3 / 2 - $3 / 3))' r='$(($3 / 2))' fill='#5aa36a'/>"
    echo "<circle cx='$(($1 - $3 / 5))' cy='$(($2 - $3 / 2 - $3 / 2))' r='$(($3 / 4))' fill='#6cb77c'/>"
}
# house <x> <y> <wall colour> <roof colour>: a small house whose lower-left corner is (x, y)
house() {
    echo "<rect x='$1' y='$(($2 - 50))' width='70' height='50' fill='$3'/>"
    echo "<path d='M$(($1 - 8)) $(($2 - 48)) L$(($1 + 35)) $(($2 - 86)) L$(($1 + 78)) $(($2 - 48)) Z' fill='$4'/>"
    echo "<rect x='$(($1 + 27))' y='$(($2 - 28))' width='16' height='28' fill='#7a5a3a'/>"
    echo "<rect x='$(($1 + 8))' y='$(($2 - 40))' width='14' height='14' fill='#fff7d6'/><rect x='$(($1 + 48))' y='$(($2 - 40))' width='14' height='14' fill='#fff7d6'/>"
}

# ---- the level map ----
# The town seen from above. The upper half (lake, houses) lies behind the preview panel, which
# opens across it; the winding path runs through the lower half and its five node places (screen
# points of the 1280 x 720 map, y down here: (160,590) (400,480) (640,585) (880,480) (1120,560)),
# so no open preview ever covers a node. Houses and trees keep clear of the node captions.
render map/background.png 1280 720 <<SVG
<rect width='1280' height='720' fill='#bfe6a8'/>
<path d='M0 450 Q320 390 640 460 T1280 430 V720 H0 Z' fill='#a9d98f'/>
<ellipse cx='330' cy='200' rx='150' ry='58' fill='#9fd3ef'/><ellipse cx='330' cy='200' rx='118' ry='40' fill='#b9e2f5'/>
<path d='M-20 690 C60 640 100 610 160 590 S320 490 400 480 S560 575 640 585 S800 490 880 480 S1040 550 1120 560 S1240 520 1300 500'
      fill='none' stroke='#f3e2b8' stroke-width='46' stroke-linecap='round'/>
<path d='M-20 690 C60 640 100 610 160 590 S320 490 400 480 S560 575 640 585 S800 490 880 480 S1040 550 1120 560 S1240 520 1300 500'
      fill='none' stroke='#e6cf98' stroke-width='4' stroke-dasharray='14 18' stroke-linecap='round'/>
$(house 600 250 '#f2d7b5' '#d9624a')
$(house 760 700 '#e8e0c8' '#4a78b8')
$(house 990 260 '#f5e6c8' '#c0504a')
$(house 70 390 '#efe3c9' '#5a9a6a')
$(tree 40 560 50) $(tree 490 700 50) $(tree 290 700 54) $(tree 1000 700 50) $(tree 1245 462 56)
$(tree 760 250 56) $(tree 1200 300 58) $(tree 520 380 44) $(tree 1160 380 40) $(tree 40 250 48)
<g fill='#f7a8b8'><circle cx='230' cy='470' r='7'/><circle cx='250' cy='482' r='6'/><circle cx='1020' cy='470' r='7'/><circle cx='700' cy='420' r='6'/></g>
<g fill='#fff3a0'><circle cx='242' cy='452' r='6'/><circle cx='1036' cy='488' r='6'/><circle cx='480' cy='150' r='7'/></g>
SVG

# A level node: a round stone with a white rim; the number is a label drawn over it.
render map/node.png 140 140 <<'SVG'
<circle cx='70' cy='76' r='60' fill='#c9733a'/>
<circle cx='70' cy='68' r='60' fill='#f29b4b'/>
<circle cx='70' cy='68' r='52' fill='none' stroke='#ffffff' stroke-width='6'/>
SVG
# The trophy's node, in gold, with a cup as its "number".
render map/node_trophy.png 140 140 <<'SVG'
<circle cx='70' cy='76' r='60' fill='#c99a1a'/>
<circle cx='70' cy='68' r='60' fill='#f5c33b'/>
<circle cx='70' cy='68' r='52' fill='none' stroke='#ffffff' stroke-width='6'/>
SVG
render map/trophy.png 80 80 <<'SVG'
<path d='M22 12 H58 V30 Q58 52 40 54 Q22 52 22 30 Z' fill='#ffffff'/>
<path d='M22 18 H10 Q10 38 24 40' fill='none' stroke='#ffffff' stroke-width='6'/>
<path d='M58 18 H70 Q70 38 56 40' fill='none' stroke='#ffffff' stroke-width='6'/>
<rect x='35' y='52' width='10' height='12' fill='#ffffff'/><rect x='24' y='62' width='32' height='8' rx='3' fill='#ffffff'/>
SVG
# The finished mark: a green badge with a white tick.
render map/complete.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#4caf63'/><circle cx='48' cy='48' r='44' fill='none' stroke='#ffffff' stroke-width='5'/>
<path d='M26 50 L42 66 L72 32' fill='none' stroke='#ffffff' stroke-width='11' stroke-linecap='round' stroke-linejoin='round'/>
SVG
# The open arrow above a node, pointing down at it.
render map/arrow.png 56 64 <<'SVG'
<path d='M16 4 H40 V30 H54 L28 60 L2 30 H16 Z' fill='#e8453c' stroke='#ffffff' stroke-width='4' stroke-linejoin='round'/>
SVG
# The preview panel and its start button: a wide, low card across the top of the map.
render map/preview_panel.png 900 210 <<'SVG'
<rect x='6' y='12' width='888' height='194' rx='28' fill='#000000' opacity='0.18'/>
<rect x='6' y='4' width='888' height='194' rx='28' fill='#fffaf0'/>
<rect x='6' y='4' width='888' height='194' rx='28' fill='none' stroke='#f29b4b' stroke-width='6'/>
SVG
render map/number_badge.png 72 72 <<'SVG'
<circle cx='36' cy='36' r='33' fill='#f29b4b'/><circle cx='36' cy='36' r='28' fill='none' stroke='#ffffff' stroke-width='4'/>
SVG
render ui/button_green.png 240 76 <<'SVG'
<rect x='2' y='8' width='236' height='66' rx='33' fill='#3f8f50'/>
<rect x='2' y='2' width='236' height='66' rx='33' fill='#5cb86e'/>
SVG
# The top bar behind the nickname and the usage time: dark, so that the grey "Time Cost:" reads.
render map/top_bar.png 520 76 <<'SVG'
<rect x='0' y='0' width='520' height='76' rx='38' fill='#2f4a66' opacity='0.88'/>
<circle cx='38' cy='38' r='28' fill='#4a90d9'/><circle cx='38' cy='30' r='11' fill='#ffffff'/>
<path d='M18 56 Q38 34 58 56' fill='#ffffff'/>
SVG
# Sound and language buttons: white symbols on a blue disc (the game tints the sound one grey when off).
render map/sound.png 80 80 <<'SVG'
<circle cx='40' cy='40' r='37' fill='#4a90d9'/>
<path d='M18 32 H28 L42 20 V60 L28 48 H18 Z' fill='#ffffff'/>
<path d='M50 30 Q57 40 50 50' fill='none' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>
<path d='M56 23 Q68 40 56 57' fill='none' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>
SVG
render map/language.png 80 80 <<'SVG'
<circle cx='40' cy='40' r='37' fill='#4a90d9'/>
<circle cx='40' cy='40' r='22' fill='none' stroke='#ffffff' stroke-width='4'/>
<ellipse cx='40' cy='40' rx='9' ry='22' fill='none' stroke='#ffffff' stroke-width='4'/>
<line x1='18' y1='40' x2='62' y2='40' stroke='#ffffff' stroke-width='4'/>
<path d='M22 29 H58 M22 51 H58' stroke='#ffffff' stroke-width='3'/>
SVG

# ---- the log-in scene ----
# Room on both sides of the card for 林阿姨 and 徐爷爷 (the scene places their pictures).
render login/background.png 1280 720 <<SVG
<rect width='1280' height='720' fill='#cfeaf7'/>
<circle cx='1090' cy='130' r='64' fill='#ffe27a'/>
<g fill='#ffffff'><ellipse cx='220' cy='120' rx='90' ry='30'/><ellipse cx='280' cy='100' rx='60' ry='30'/>
<ellipse cx='860' cy='180' rx='80' ry='26'/><ellipse cx='910' cy='162' rx='50' ry='26'/></g>
<path d='M0 560 Q260 440 560 540 T1280 500 V720 H0 Z' fill='#a9d98f'/>
<path d='M0 620 Q360 540 760 630 T1280 610 V720 H0 Z' fill='#8cc973'/>
$(house 20 600 '#f2d7b5' '#d9624a') $(house 1190 590 '#e8e0c8' '#4a78b8')
$(tree 330 610 70) $(tree 950 600 64) $(tree 1240 680 40)
SVG
render login/card.png 560 400 <<'SVG'
<rect x='6' y='12' width='548' height='382' rx='30' fill='#000000' opacity='0.15'/>
<rect x='6' y='4' width='548' height='382' rx='30' fill='#ffffff'/>
SVG
render ui/input.png 420 68 <<'SVG'
<rect x='2' y='2' width='416' height='64' rx='14' fill='#f7f7f7' stroke='#9ab8d6' stroke-width='3'/>
SVG
render ui/button_blue.png 260 76 <<'SVG'
<rect x='2' y='8' width='256' height='66' rx='33' fill='#356fae'/>
<rect x='2' y='2' width='256' height='66' rx='33' fill='#4a90d9'/>
SVG

echo "pictures written under $OUT"
