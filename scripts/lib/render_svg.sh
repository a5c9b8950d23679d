# Shared by the art scripts: `render <content path below sprites/> <width> <height>` turns the SVG
# body on stdin into a PNG under content/sprites/. Needs rsvg-convert (librsvg2-bin).
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/content/sprites"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

render() {
    mkdir -p "$(dirname "$OUT/$1")"
    {
        printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n' "$2" "$3" "$2" "$3"
        cat
        printf '</svg>\n'
    } >"$TMP/pic.svg"
    rsvg-convert -w "$2" -h "$3" -o "$OUT/$1" "$TMP/pic.svg"
}
