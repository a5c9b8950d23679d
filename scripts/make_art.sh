#!/bin/sh
# Renders the game's own flat pictures (SVG written here) to PNG under content/sprites/.
# Needs rsvg-convert (Debian package librsvg2-bin). Run from anywhere: scripts/make_art.sh
set -eu
. "$(dirname "$0")/lib/render_svg.sh"

# person <file> <skin> <hair colour> <hair: long|short|bun|grey> <top colour> <lower colour> <lower: skirt|trousers|bare>
person() {
    case "$4" in
    long) hair="<path d='M78 92 Q128 30 178 92 L186 232 Q128 250 70 232 Z' fill='$3'/>" ;;
    short) hair="<path d='M82 100 Q128 36 174 100 L170 80 Q128 50 86 80 Z' fill='$3'/><path d='M82 104 Q128 40 174 104 Q170 70 128 62 Q86 70 82 104 Z' fill='$3'/>" ;;
    bun) hair="<circle cx='128' cy='52' r='22' fill='$3'/><path d='M82 104 Q128 44 174 104 Q170 70 128 64 Q86 70 82 104 Z' fill='$3'/>" ;;
    grey) hair="<path d='M84 100 Q128 52 172 100 Q166 80 128 74 Q90 80 84 100 Z' fill='$3'/>" ;;
    esac
    if [ "$7" = bare ]; then
        lower="<path d='M92 262 L164 262 L162 292 L94 292 Z' fill='$6'/><rect x='98' y='290' width='18' height='78' fill='$2'/><rect x='140' y='290' width='18' height='78' fill='$2'/>"
    elif [ "$7" = skirt ]; then
        lower="<path d='M92 262 L164 262 L184 318 L72 318 Z' fill='$6'/><rect x='98' y='318' width='18' height='50' fill='$2'/><rect x='140' y='318' width='18' height='50' fill='$2'/>"
    else
        lower="<path d='M92 262 L164 262 L166 368 L134 368 L128 300 L122 368 L90 368 Z' fill='$6'/>"
    fi
    render "$1" 256 384 <<SVG
$( [ "$4" = long ] && echo "$hair" )
<rect x='114' y='150' width='28' height='26' fill='$2'/>
<path d='M84 176 Q128 160 172 176 L168 266 L88 266 Z' fill='$5'/>
<rect x='64' y='180' width='22' height='82' rx='11' fill='$5'/><rect x='170' y='180' width='22' height='82' rx='11' fill='$5'/>
$lower
<rect x='92' y='364' width='30' height='12' rx='6' fill='#3a3a3a'/><rect x='134' y='364' width='30' height='12' rx='6' fill='#3a3a3a'/>
<circle cx='128' cy='108' r='46' fill='$2'/>
$( [ "$4" != long ] && echo "$hair" )
$( [ "$4" = long ] && echo "<path d='M82 100 Q128 48 174 100 Q166 72 128 66 Q90 72 82 100 Z' fill='$3'/>" )
<circle cx='112' cy='110' r='5' fill='#2b2b2b'/><circle cx='144' cy='110' r='5' fill='#2b2b2b'/>
<path d='M114 130 Q128 140 142 130' stroke='#8a3b2e' stroke-width='4' fill='none' stroke-linecap='round'/>
SVG
}

SKIN='#f2c9a0'
person people/lin_ayi.png "$SKIN" '#1d1d1d' long '#3f7fd9' '#d93f3f' skirt
person people/xu_yeye.png "$SKIN" '#c8c8c8' grey '#8a6a4a' '#4a4a5a' trousers
person people/xiao_wen.png "$SKIN" '#2a2a2a' short '#f0b63a' '#3a6ea8' trousers
person people/wang_nainai.png "$SKIN" '#d9d9d9' bun '#7fae5a' '#5a5a7a' trousers
person people/li_shushu.png "$SKIN" '#2a2a2a' short '#555555' '#2f3f5f' trousers

# Level 1 step pictures: 林阿姨 in the outfit of the sentence, on a soft ground.
person level1/red_skirt_figure.png "$SKIN" '#1d1d1d' long '#ffffff' '#d93f3f' skirt
person level1/blue_shirt_figure.png "$SKIN" '#1d1d1d' long '#3f7fd9' '#ffffff' skirt

# Step 3 is about her hair: it falls in front of her shoulders down to her waist, so it shows.
render level1/long_hair_figure.png 256 384 <<SVG
<path d='M78 92 Q128 30 178 92 L186 232 Q128 250 70 232 Z' fill='#1d1d1d'/>
<rect x='114' y='150' width='28' height='26' fill='$SKIN'/>
<path d='M84 176 Q128 160 172 176 L168 266 L88 266 Z' fill='#9fc7a0'/>
<rect x='64' y='180' width='22' height='82' rx='11' fill='#9fc7a0'/><rect x='170' y='180' width='22' height='82' rx='11' fill='#9fc7a0'/>
<path d='M92 262 L164 262 L166 368 L134 368 L128 300 L122 368 L90 368 Z' fill='#5a6a8a'/>
<rect x='92' y='364' width='30' height='12' rx='6' fill='#3a3a3a'/><rect x='134' y='364' width='30' height='12' rx='6' fill='#3a3a3a'/>
<circle cx='128' cy='108' r='46' fill='$SKIN'/>
<path d='M80 112 Q78 58 128 58 Q178 58 176 112 Q168 82 128 80 Q88 82 80 112 Z' fill='#1d1d1d'/>
<path d='M82 96 Q76 170 88 250 Q98 256 106 248 Q96 180 96 120 Z' fill='#1d1d1d'/>
<path d='M174 96 Q180 170 168 250 Q158 256 150 248 Q160 180 160 120 Z' fill='#1d1d1d'/>
<circle cx='112' cy='110' r='5' fill='#2b2b2b'/><circle cx='144' cy='110' r='5' fill='#2b2b2b'/>
<path d='M114 130 Q128 140 142 130' stroke='#8a3b2e' stroke-width='4' fill='none' stroke-linecap='round'/>
SVG

# Level 1 step nodes: a step still to come or done (plain) and the step being played.
render level1/step_node.png 64 64 <<'SVG'
<circle cx='32' cy='32' r='26' fill='#ffffff' stroke='#b8c4d0' stroke-width='6'/>
SVG
render level1/step_node_current.png 64 64 <<'SVG'
<circle cx='32' cy='32' r='28' fill='#f0a63a' stroke='#ffffff' stroke-width='4'/>
<path d='M32 14 L37 27 L51 27 L40 36 L44 50 L32 41 L20 50 L24 36 L13 27 L27 27 Z' fill='#ffffff'/>
SVG

# The level summary: panel, the side speaker's bubble and the word and sentence cards. All are
# drawn sliced (corners kept, middle stretched), so their borders are noted beside them.
render ui/summary_panel.png 128 128 <<'SVG'
<rect x='4' y='4' width='120' height='120' rx='36' fill='#fffaf0' stroke='#e6b65c' stroke-width='6'/>
SVG
# border 44
render ui/summary_bubble.png 96 96 <<'SVG'
<rect x='3' y='3' width='90' height='90' rx='26' fill='#ffffff' stroke='#9cc3e6' stroke-width='4'/>
SVG
# border 32
render ui/summary_word_card.png 64 64 <<'SVG'
<rect x='2' y='2' width='60' height='60' rx='18' fill='#eaf4ff' stroke='#4a90d9' stroke-width='3'/>
SVG
# border 22
render ui/summary_sentence_card.png 64 64 <<'SVG'
<rect x='2' y='2' width='60' height='60' rx='18' fill='#fff6d8' stroke='#e0a030' stroke-width='3'/>
SVG
# border 22

# The learner, as a speaker of the dialogues (drawn facing the other way by the game).
person people/learner.png "$SKIN" '#6b4a2e' short '#5aa36a' '#4a5a7a' trousers

# Dress-up: a base figure with bare legs, and light layers of the same size, which the game
# tints. The base's hair is her skin, so the head is bare. The hair layer lies above the clothes:
# long hair frames the face and falls in front of the shoulders in two locks, narrow enough to
# leave the sleeves and the collar in view, so it reads long over any top.
person level2/aunt_lin_base.png "$SKIN" "$SKIN" grey '#eeeeee' '#f6f6f6' bare
LONG_HAIR="<path d='M128 46 Q74 46 76 110 C76 150 84 168 86 190 L86 242 Q88 256 98 256 Q110 256 108 242 L106 172 L114 172 L114 151.8 A46 46 0 0 1 83 100 Q128 82 173 100 A46 46 0 0 1 142 151.8 L142 172 L150 172 L148 242 Q146 256 158 256 Q168 256 170 242 L170 190 C172 168 180 150 180 110 Q182 46 128 46 Z'"
SHORT_HAIR="<path d='M80 112 Q128 36 176 112 Q172 70 128 60 Q84 70 80 112 Z'"
SHIRT="<path d='M84 176 Q128 160 172 176 L168 266 L88 266 Z'/><rect x='64' y='180' width='22' height='82' rx='11'/><rect x='170' y='180' width='22' height='82' rx='11'/>"
SHIRT_LINES="<path d='M112 168 L128 190 L144 168' fill='none'/><line x1='128' y1='190' x2='128' y2='262'/>"
TSHIRT="<path d='M84 176 Q128 160 172 176 L168 266 L88 266 Z'/><rect x='66' y='180' width='22' height='36' rx='8'/><rect x='168' y='180' width='22' height='36' rx='8'/>"
TSHIRT_LINES="<path d='M114 170 Q128 182 142 170' fill='none'/>"
SKIRT="<path d='M92 262 L164 262 L184 318 L72 318 Z'/>"
TROUSERS="<path d='M92 262 L164 262 L166 368 L134 368 L128 300 L122 368 L90 368 Z'/>"
LAYER="fill='#f4f4f4' stroke='#bdbdbd' stroke-width='3'"
render level2/hair_long.png 256 384 <<SVG
$LONG_HAIR $LAYER/>
SVG
render level2/hair_short.png 256 384 <<SVG
$SHORT_HAIR $LAYER/>
SVG
render level2/upper_shirt.png 256 384 <<SVG
<g $LAYER>$SHIRT $SHIRT_LINES</g>
SVG
render level2/upper_tshirt.png 256 384 <<SVG
<g $LAYER>$TSHIRT $TSHIRT_LINES</g>
SVG
render level2/lower_short_skirt.png 256 384 <<SVG
<g $LAYER>$SKIRT</g>
SVG
render level2/lower_trousers.png 256 384 <<SVG
<g $LAYER>$TROUSERS</g>
SVG

# The style cards' small pictures: the layer in a neutral ink on a faint figure, cropped to it.
# card <file> <viewBox x y size> (SVG body on stdin, in the figure's coordinates)
card() {
    {
        printf '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="%s %s %s %s">\n' "$2" "$3" "$4" "$4"
        cat
        printf '</svg>\n'
    } >"$TMP/card.svg"
    rsvg-convert -w 128 -h 128 -o "$OUT/$1" "$TMP/card.svg"
}
GHOST_HEAD="<circle cx='128' cy='108' r='46' fill='#e9e2da'/>"
GHOST_BODY="<path d='M84 176 Q128 160 172 176 L168 266 L88 266 Z' fill='#e9e2da'/>"
INK="fill='#7d8aa0' stroke='#4f5a6e' stroke-width='3'"
card level2/card_hair_long.png 20 42 216 <<SVG
$GHOST_BODY<rect x='114' y='140' width='28' height='40' fill='#e9e2da'/>$GHOST_HEAD$LONG_HAIR $INK/>
SVG
card level2/card_hair_short.png 48 24 160 <<SVG
$GHOST_HEAD$SHORT_HAIR $INK/>
SVG
card level2/card_upper_shirt.png 40 140 176 <<SVG
<g $INK>$SHIRT $SHIRT_LINES</g>
SVG
card level2/card_upper_tshirt.png 40 140 176 <<SVG
<g $INK>$TSHIRT $TSHIRT_LINES</g>
SVG
card level2/card_lower_short_skirt.png 48 236 160 <<SVG
<g $INK>$SKIRT</g>
SVG
card level2/card_lower_trousers.png 48 236 160 <<SVG
<g $INK>$TROUSERS</g>
SVG

# The dress-up card frames (plain, chosen, right, wrong), tabs and the chosen colour's tick.
frame() {
    render "level2/$1" 160 200 <<SVG
<rect x='5' y='5' width='150' height='190' rx='18' fill='$2' stroke='$3' stroke-width='$4'/>
SVG
}
frame frame_normal.png '#ffffff' '#c9ced6' 4
frame frame_selected.png '#eef5ff' '#3f7fd9' 8
frame frame_right.png '#eefaf0' '#3fae5a' 8
frame frame_wrong.png '#fff0f0' '#d9493f' 8
render level2/tab_normal.png 220 80 <<'SVG'
<rect x='3' y='3' width='214' height='74' rx='22' fill='#e6ebf2' stroke='#b8c2d0' stroke-width='3'/>
SVG
render level2/tab_selected.png 220 80 <<'SVG'
<rect x='4' y='4' width='212' height='72' rx='22' fill='#dcebff' stroke='#3f7fd9' stroke-width='6'/>
SVG
render level2/tick.png 64 64 <<'SVG'
<circle cx='32' cy='32' r='28' fill='#3fae5a' stroke='#ffffff' stroke-width='4'/>
<path d='M18 33 L28 43 L46 22' fill='none' stroke='#ffffff' stroke-width='7' stroke-linecap='round' stroke-linejoin='round'/>
SVG
render level2/figure_stage.png 340 520 <<'SVG'
<rect x='4' y='4' width='332' height='512' rx='28' fill='#fffaf0' stroke='#e3d6bd' stroke-width='4'/>
<ellipse cx='170' cy='470' rx='120' ry='22' fill='#efe3cc'/>
SVG
render level2/clue_card.png 760 110 <<'SVG'
<rect x='3' y='3' width='754' height='104' rx='24' fill='#fff7df' stroke='#e9c46a' stroke-width='4'/>
SVG
render level2/detail_popup.png 540 260 <<'SVG'
<rect x='3' y='3' width='534' height='254' rx='22' fill='#ffffff' stroke='#e9c46a' stroke-width='4'/>
SVG
render level2/category_panel.png 760 186 <<'SVG'
<rect x='2' y='2' width='756' height='182' rx='18' fill='#f7f9fc' stroke='#dbe1ea' stroke-width='3'/>
SVG

# The dialogue: the panel, the speech bubbles of the other speaker and of the learner, the
# answer button, and the line's icon buttons.
render ui/dialogue_panel.png 1040 620 <<'SVG'
<rect x='4' y='4' width='1032' height='612' rx='30' fill='#fdfbf6' stroke='#d9cfbf' stroke-width='5'/>
SVG
render ui/bubble.png 780 158 <<'SVG'
<rect x='14' y='3' width='763' height='152' rx='26' fill='#ffffff' stroke='#c9d3e0' stroke-width='3'/>
<path d='M16 30 L2 44 L16 56 Z' fill='#ffffff' stroke='#c9d3e0' stroke-width='3' stroke-linejoin='round'/>
<rect x='15' y='30' width='6' height='26' fill='#ffffff'/>
SVG
render ui/bubble_learner.png 780 158 <<'SVG'
<rect x='3' y='3' width='763' height='152' rx='26' fill='#e4f4e6' stroke='#9fcfa8' stroke-width='3'/>
<path d='M764 30 L778 44 L764 56 Z' fill='#e4f4e6' stroke='#9fcfa8' stroke-width='3' stroke-linejoin='round'/>
<rect x='759' y='30' width='6' height='26' fill='#e4f4e6'/>
SVG
render ui/choice_button.png 370 110 <<'SVG'
<rect x='3' y='3' width='364' height='104' rx='22' fill='#ffffff' stroke='#5aa36a' stroke-width='4'/>
SVG
render ui/choice_indicator.png 370 110 <<'SVG'
<rect x='3' y='3' width='364' height='104' rx='22' fill='none' stroke='#f0b63a' stroke-width='8'/>
<circle cx='340' cy='28' r='16' fill='#f0b63a'/>
<path d='M332 28 L338 34 L349 21' fill='none' stroke='#ffffff' stroke-width='5' stroke-linecap='round' stroke-linejoin='round'/>
SVG
render icons/speak.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#4a90d9'/>
<path d='M24 40 H36 L52 26 V70 L36 56 H24 Z' fill='#ffffff'/>
<path d='M60 36 Q70 48 60 60 M66 28 Q82 48 66 68' fill='none' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>
SVG
render icons/speed.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#f0b63a'/>
SVG
render icons/translate.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#7fae5a'/>
<path d='M24 30 H50 M37 24 V30 M28 48 Q40 44 46 30 M32 36 Q38 48 50 52' fill='none' stroke='#ffffff' stroke-width='5' stroke-linecap='round'/>
<path d='M52 74 L62 46 L72 74 M56 66 H68' fill='none' stroke='#ffffff' stroke-width='5' stroke-linecap='round' stroke-linejoin='round'/>
SVG
render icons/details.png 96 96 <<'SVG'
<rect x='10' y='10' width='76' height='76' rx='18' fill='#e9c46a'/>
<rect x='26' y='30' width='44' height='7' rx='3' fill='#ffffff'/><rect x='26' y='45' width='44' height='7' rx='3' fill='#ffffff'/><rect x='26' y='60' width='30' height='7' rx='3' fill='#ffffff'/>
SVG
render icons/collapse.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='40' fill='#d9493f'/>
<path d='M32 32 L64 64 M64 32 L32 64' stroke='#ffffff' stroke-width='9' stroke-linecap='round'/>
SVG
render icons/reset.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='44' fill='#8a94a6'/>
<path d='M68 40 A22 22 0 1 0 70 56' fill='none' stroke='#ffffff' stroke-width='8' stroke-linecap='round'/>
<path d='M72 24 L72 44 L52 44 Z' fill='#ffffff'/>
SVG

# Level 3: the street and the speech bubbles.
render level3/street.png 1024 512 <<'SVG'
<rect width='1024' height='512' fill='#bfe3f5'/>
<circle cx='880' cy='90' r='44' fill='#ffe27a'/>
<rect x='40' y='150' width='180' height='230' fill='#e8b27d'/><rect x='250' y='110' width='150' height='270' fill='#c97f5f'/>
<rect x='430' y='170' width='200' height='210' fill='#e0d3a8'/><rect x='660' y='130' width='160' height='250' fill='#9bb7a0'/>
<rect x='850' y='190' width='150' height='190' fill='#d9a0a0'/>
<g fill='#fff7d6'>
<rect x='70' y='190' width='40' height='40'/><rect x='150' y='190' width='40' height='40'/><rect x='70' y='270' width='40' height='40'/><rect x='150' y='270' width='40' height='40'/>
<rect x='280' y='150' width='36' height='40'/><rect x='340' y='150' width='36' height='40'/><rect x='280' y='230' width='36' height='40'/><rect x='340' y='230' width='36' height='40'/>
<rect x='470' y='210' width='44' height='40'/><rect x='550' y='210' width='44' height='40'/>
<rect x='690' y='170' width='36' height='40'/><rect x='760' y='170' width='36' height='40'/><rect x='690' y='250' width='36' height='40'/><rect x='760' y='250' width='36' height='40'/>
<rect x='880' y='230' width='36' height='40'/><rect x='940' y='230' width='36' height='40'/>
</g>
<rect y='380' width='1024' height='40' fill='#d8d8d8'/><rect y='420' width='1024' height='92' fill='#7a7a7a'/>
<g fill='#f2f2f2'><rect x='40' y='462' width='80' height='8'/><rect x='240' y='462' width='80' height='8'/><rect x='440' y='462' width='80' height='8'/><rect x='640' y='462' width='80' height='8'/><rect x='840' y='462' width='80' height='8'/></g>
SVG
render level3/bubble_ellipsis.png 96 96 <<'SVG'
<path d='M12 14 H84 Q90 14 90 20 V62 Q90 68 84 68 H40 L24 86 L26 68 H12 Q6 68 6 62 V20 Q6 14 12 14 Z' fill='#ffffff' stroke='#4a4a4a' stroke-width='3'/>
<circle cx='28' cy='41' r='6' fill='#4a4a4a'/><circle cx='48' cy='41' r='6' fill='#4a4a4a'/><circle cx='68' cy='41' r='6' fill='#4a4a4a'/>
SVG
render level3/bubble_exclamation.png 96 96 <<'SVG'
<path d='M12 14 H84 Q90 14 90 20 V62 Q90 68 84 68 H40 L24 86 L26 68 H12 Q6 68 6 62 V20 Q6 14 12 14 Z' fill='#fff2b3' stroke='#4a4a4a' stroke-width='3'/>
<rect x='43' y='22' width='10' height='28' rx='5' fill='#d9493f'/><circle cx='48' cy='58' r='5' fill='#d9493f'/>
SVG
render level3/bubble_tap.png 96 96 <<'SVG'
<circle cx='48' cy='48' r='40' fill='none' stroke='#ffffff' stroke-width='6' opacity='0.9'/>
<circle cx='48' cy='48' r='24' fill='#ffffff' opacity='0.75'/>
<circle cx='48' cy='48' r='10' fill='#4a90d9'/>
SVG

# Level 1: the owl that checks the sentence (at rest and four jump frames), slots, cards, the
# hint panel and the builder's buttons.
# owl <file> <body y-scale> <wing angle> <eyes: open|closed>
owl() {
    if [ "$4" = closed ]; then
        eyes="<path d='M30 38 Q37 44 44 38' stroke='#2b2b2b' stroke-width='3' fill='none'/><path d='M52 38 Q59 44 66 38' stroke='#2b2b2b' stroke-width='3' fill='none'/>"
    else
        eyes="<circle cx='37' cy='38' r='10' fill='#ffffff'/><circle cx='59' cy='38' r='10' fill='#ffffff'/><circle cx='38' cy='39' r='5' fill='#2b2b2b'/><circle cx='58' cy='39' r='5' fill='#2b2b2b'/>"
    fi
    render "$1" 96 96 <<SVG
<g transform='translate(48 50) scale(0.86) translate(-48 -50)'><g transform='translate(48 92) scale(1 $2) translate(-48 -92)'>
<g transform='rotate($3 28 44)'><ellipse cx='20' cy='60' rx='10' ry='19' fill='#6e5238'/></g>
<g transform='rotate(-$3 68 44)'><ellipse cx='76' cy='60' rx='10' ry='19' fill='#6e5238'/></g>
<path d='M24 20 L30 8 L38 18 Z' fill='#6e5238'/><path d='M72 20 L66 8 L58 18 Z' fill='#6e5238'/>
<ellipse cx='48' cy='54' rx='28' ry='36' fill='#8a6a4a'/>
<ellipse cx='48' cy='64' rx='18' ry='22' fill='#ecd9b8'/>
$eyes
<path d='M44 46 L52 46 L48 54 Z' fill='#f0a030'/>
<rect x='36' y='86' width='8' height='6' rx='3' fill='#f0a030'/><rect x='52' y='86' width='8' height='6' rx='3' fill='#f0a030'/>
</g></g>
SVG
}
owl level1/owl.png 1 0 open
owl level1/owl_jump_1.png 0.86 10 open
owl level1/owl_jump_2.png 1.06 45 open
owl level1/owl_jump_3.png 1.02 55 closed
owl level1/owl_jump_4.png 0.92 25 open

render level1/slot.png 120 130 <<'SVG'
<rect x='4' y='4' width='112' height='122' rx='16' fill='#ffffff' fill-opacity='0.55' stroke='#8fa9c4' stroke-width='3' stroke-dasharray='10 7'/>
SVG
# container <file> <fill> <border>
container() {
    render "$1" 110 110 <<SVG
<rect x='3' y='5' width='104' height='102' rx='14' fill='#000000' fill-opacity='0.08'/>
<rect x='3' y='3' width='104' height='100' rx='14' fill='$2' stroke='$3' stroke-width='3'/>
SVG
}
container level1/container.png '#ffffff' '#b9c9da'
container level1/container_right.png '#e3f6e3' '#43a047'
container level1/container_wrong.png '#fde8e8' '#d9493f'
# top_expand <file> <fill>: the tab above a card or slot that opens its hint panel
top_expand() {
    render "$1" 48 26 <<SVG
<path d='M2 26 V12 Q2 2 12 2 H36 Q46 2 46 12 V26 Z' fill='$2'/>
SVG
}
top_expand level1/top_expand.png '#4a90d9'
top_expand level1/top_expand_right.png '#43a047'
top_expand level1/top_expand_wrong.png '#d9493f'
render level1/expand_arrow.png 20 12 <<'SVG'
<path d='M3 10 L10 3 L17 10' fill='none' stroke='#ffffff' stroke-width='3' stroke-linecap='round' stroke-linejoin='round'/>
SVG
render level1/card.png 110 130 <<'SVG'
<rect x='3' y='7' width='104' height='120' rx='14' fill='#000000' fill-opacity='0.12'/>
<rect x='3' y='3' width='104' height='120' rx='14' fill='#fffaf0' stroke='#e0c68a' stroke-width='3'/>
SVG
# No pointer: cards open their panel above them, slots below them.
render level1/hint_panel.png 320 180 <<'SVG'
<rect x='3' y='7' width='314' height='170' rx='14' fill='#000000' fill-opacity='0.10'/>
<rect x='3' y='3' width='314' height='170' rx='14' fill='#ffffff' stroke='#4a90d9' stroke-width='3'/>
SVG
render level1/redo.png 72 72 <<'SVG'
<circle cx='36' cy='36' r='33' fill='#f0b63a'/>
<path d='M50 26 A17 17 0 1 0 53 40' fill='none' stroke='#ffffff' stroke-width='6' stroke-linecap='round'/>
<path d='M42 16 L54 26 L40 32 Z' fill='#ffffff'/>
SVG
render level1/speak.png 72 72 <<'SVG'
<circle cx='36' cy='36' r='33' fill='#5aa36a'/>
<path d='M16 29 H25 L37 19 V53 L25 43 H16 Z' fill='#ffffff'/>
<path d='M43 28 Q49 36 43 44' fill='none' stroke='#ffffff' stroke-width='4' stroke-linecap='round'/>
<path d='M48 22 Q59 36 48 50' fill='none' stroke='#ffffff' stroke-width='4' stroke-linecap='round'/>
SVG
render level1/speed.png 56 56 <<'SVG'
<circle cx='28' cy='28' r='25' fill='#f0b63a'/>
<circle cx='28' cy='28' r='20' fill='none' stroke='#ffffff' stroke-width='2' stroke-opacity='0.7'/>
SVG
render level1/sound.png 56 56 <<'SVG'
<circle cx='28' cy='28' r='25' fill='#4a90d9'/>
<path d='M13 23 H20 L29 15 V41 L20 33 H13 Z' fill='#ffffff'/>
<path d='M34 22 Q39 28 34 34' fill='none' stroke='#ffffff' stroke-width='3' stroke-linecap='round'/>
<path d='M38 17 Q46 28 38 39' fill='none' stroke='#ffffff' stroke-width='3' stroke-linecap='round'/>
SVG

# Icons.
render icons/book.png 128 128 <<'SVG'
<path d='M16 28 Q40 18 62 30 V108 Q40 96 16 106 Z' fill='#4a90d9'/><path d='M112 28 Q88 18 66 30 V108 Q88 96 112 106 Z' fill='#3a78bb'/>
SVG
render icons/home.png 128 128 <<'SVG'
<path d='M64 16 L116 60 H100 V112 H28 V60 H12 Z' fill='#e07a4a'/><rect x='54' y='76' width='20' height='36' fill='#ffffff'/>
SVG
render icons/return.png 128 128 <<'SVG'
<circle cx='64' cy='64' r='54' fill='#5aa36a'/><path d='M74 34 L40 64 L74 94' fill='none' stroke='#ffffff' stroke-width='14' stroke-linecap='round' stroke-linejoin='round'/>
SVG
render icons/message.png 128 128 <<'SVG'
<path d='M16 20 H112 V88 H52 L28 110 V88 H16 Z' fill='#f0b63a'/><rect x='32' y='40' width='64' height='8' fill='#ffffff'/><rect x='32' y='60' width='44' height='8' fill='#ffffff'/>
SVG
render icons/hospital.png 128 128 <<'SVG'
<rect x='16' y='28' width='96' height='84' fill='#f2f2f2' stroke='#9a9a9a' stroke-width='3'/><rect x='54' y='42' width='20' height='52' fill='#d9493f'/><rect x='38' y='58' width='52' height='20' fill='#d9493f'/>
SVG
render icons/square.png 128 128 <<'SVG'
<rect x='8' y='84' width='112' height='28' fill='#c9c0a8'/><rect x='56' y='34' width='16' height='52' fill='#8a8a8a'/><circle cx='64' cy='28' r='16' fill='#5aa36a'/><circle cx='30' cy='72' r='14' fill='#5aa36a'/><circle cx='98' cy='72' r='14' fill='#5aa36a'/>
SVG

echo "pictures written under $OUT"
