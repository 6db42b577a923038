#!/bin/bash
# Takes docs/velmora-window.png and docs/velmora-transfer.png on a clean virtual display: a
# small web site on a local server, a fresh home folder on the local side and a download running.
# Usage: scripts/readme-picture.sh [BUILD_DIR]   (needs xvfb, imagemagick, xdotool; writes docs/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
work=$(mktemp -d /tmp/vp.XXXX)
display=${PICTURE_DISPLAY:-:$((170 + RANDOM % 50))}
pids=()
cleanup() {
    # The window first: it cannot outlive its display.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The server side: a site as a keeper has it.
site=$work/server/public_html
mkdir -p "$site"/{css,images,js,blog,media}
for page in index about contact services; do
    printf '<!doctype html>\n<title>%s</title>\n<link rel="stylesheet" href="css/style.css">\n' \
        "$page" >"$site/$page.html"
done
printf '<?php include "header.php"; ?>\n' >"$site/blog/index.php"
printf 'body { font: 16px sans-serif; }\n' >"$site/css/style.css"
printf 'nav { display: flex; }\n' >"$site/css/print.css"
printf 'document.title += "";\n' >"$site/js/site.js"
for img in logo.png header.jpg team.jpg; do head -c $((20000 + RANDOM)) /dev/urandom >"$site/images/$img"; done
head -c 60000000 /dev/urandom >"$site/media/tour.mp4"
printf 'User-agent: *\n' >"$site/robots.txt"
printf 'RewriteEngine On\n' >"$site/.htaccess"

# The local side: a new user's home.
home=$work/home/alex
mkdir -p "$home"/{Desktop,Documents,Downloads,Music,Pictures,Videos,Sites/example-site}
printf 'notes\n' >"$home/Documents/hosting.txt"
mkdir -p "$home/.config"
cat >"$home/.config/user-dirs.dirs" <<DIRS
XDG_DESKTOP_DIR="\$HOME/Desktop"
XDG_DOCUMENTS_DIR="\$HOME/Documents"
XDG_DOWNLOAD_DIR="\$HOME/Downloads"
XDG_MUSIC_DIR="\$HOME/Music"
XDG_PICTURES_DIR="\$HOME/Pictures"
XDG_VIDEOS_DIR="\$HOME/Videos"
DIRS

/usr/bin/python3 "$here/tests/support/pyftpd_server.py" --root "$work/server" --user alex \
    --password 'picture-only' --send-rate 400000 >"$work/server.out" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do grep -q '^PORT' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/^PORT/ {print $2}' "$work/server.out")

Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

HOME=$home DISPLAY=$display XDG_CONFIG_HOME=$home/.config LANG=C.UTF-8 \
    "$build/velmora" --setting-dir "$work/settings" \
    "ftp://alex:picture-only@127.0.0.1:$port/public_html" >"$work/velmora.out" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdotool search --name Velmora >/dev/null 2>&1 && break; sleep 0.1; done
sleep 4
win=$(xdotool search --name Velmora | head -1)
xdotool windowsize "$win" 1440 900 windowmove "$win" 0 0
sleep 1
# Open media/ (its row in the remote list at this size), then Enter on tour.mp4
# downloads it into the home folder shown on the local side.
xdotool mousemove 647 240 click --repeat 2 --delay 80 1
sleep 2
xdotool type tour
xdotool key Return
sleep 4
out=${PICTURE_DIR:-$here/docs}
import -window root "$out/velmora-window.png"
# The FTP chat page: the conversation and the task panel with the running download.
xdotool mousemove 456 856 click 1
sleep 2
import -window root "$out/velmora-transfer.png"
echo "$out/velmora-window.png $out/velmora-transfer.png"
