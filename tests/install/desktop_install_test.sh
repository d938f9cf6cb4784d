#!/usr/bin/env bash
# `make install` into a temporary prefix: the desktop entry is valid and opens join links, the icon is
# there in every size, the installed game starts from there (offscreen) and finds its assets from its own
# place (also after the whole prefix is moved), says clearly when they are missing, and uninstalling takes
# everything away again.
#
#   desktop_install_test.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A prefix with a space and a quote, so the entry's quoting is put to the test as well.
prefix="$work/pre fix's"
cmake --install "$build" --prefix "$prefix" >/dev/null

entry="$prefix/share/applications/quillvarton.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
grep -qx 'MimeType=x-scheme-handler/quillvarton;' "$entry" || fail "the entry does not handle quillvarton:// links"
grep -qxF "Exec=\"$prefix/bin/quillvarton\" %u" "$entry" || fail "the entry does not start the installed game: $(grep Exec "$entry")"
for size in 48 128 256; do
  [ -s "$prefix/share/icons/hicolor/${size}x${size}/apps/quillvarton.png" ] || fail "no ${size} px icon"
done
assets="$prefix/share/quillvarton/assets"
for f in ui/logo.png i18n/en.po audio/sfx/hit.wav audio/music/battle.wav; do
  [ -s "$assets/$f" ] || fail "asset $f not installed"
done
# Exactly the build's assets, without the build's own bookkeeping.
(cd "$build/assets" && find . -type f ! -name '*.stamp' ! -name '*.part' | sort) >"$work/built"
(cd "$assets" && find . -type f | sort) >"$work/installed"
diff "$work/built" "$work/installed" >&2 || fail "the installed assets are not the build's"

# Runs the installed game offscreen with a home of its own for a few seconds; it must still be running,
# then quit cleanly when asked.
run_game() {
  local program=$1
  HOME="$work/home" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    "$program" >"$work/out" 2>&1 &
  local pid=$!
  sleep 5
  kill -0 "$pid" 2>/dev/null || { cat "$work/out" >&2; fail "$program stopped by itself"; }
  kill -TERM "$pid"
  wait "$pid" || { cat "$work/out" >&2; fail "$program did not quit cleanly"; }
}

run_game "$prefix/bin/quillvarton"
moved="$work/moved"
mv "$prefix" "$moved"
run_game "$moved/bin/quillvarton"

# Without its assets the game refuses to start, and says why: so above it found the installed ones.
mv "$moved/share/quillvarton/assets" "$work/assets-away"
if HOME="$work/home" XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
  "$moved/bin/quillvarton" >"$work/out" 2>&1; then
  fail "the game started without its assets"
fi
grep -q "assets folder .* is missing" "$work/out" || { cat "$work/out" >&2; fail "no clear message for missing assets"; }

# Uninstalling leaves nothing of the game behind.
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -DPREFIX="$prefix" -P "$source/tools/desktop/uninstall.cmake" >/dev/null
left=$(find "$prefix" -type f ! -name mimeinfo.cache)
[ -z "$left" ] || fail "uninstall left: $left"
if [ -f "$prefix/share/applications/mimeinfo.cache" ] && grep -q quillvarton "$prefix/share/applications/mimeinfo.cache"; then
  fail "the link handler is still registered after uninstalling"
fi
echo "desktop install: ok"
