#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: packages already installed are skipped; apt-get update runs once, only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config make clang libclang-rt-14-dev
  # libraries of the platform layer
  libsdl2-dev libepoxy-dev libglm-dev libtinygltf-dev libstb-dev
  librsvg2-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  libopenal-dev libenet-dev zlib1g-dev nlohmann-json3-dev
  # asset generators: the synthesiser and the General MIDI sound font the music is rendered with
  libfluidsynth-dev fluid-soundfont-gm
  # tests and benchmarks; gettext checks the translation catalogue, desktop-file-validate the desktop entry
  libgtest-dev libgmock-dev libbenchmark-dev gettext desktop-file-utils
  # a standard QR reader that checks the join code reads back
  zbar-tools
  # LAN games between network namespaces: links and bridges, delay and jitter on a link, packet loss
  iproute2 iputils-ping vde-switch vde-wirefilter nftables
  # offscreen rendering without a display (Mesa's EGL and software GL)
  libegl1-mesa-dev libgl1-mesa-dri libegl-mesa0 libgbm1
  # fonts: the display face, the theme families and the symbol fallback
  fonts-cabin fonts-roboto fonts-dejavu-core fonts-dejavu-extra
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -q; then
  echo "install-deps: apt-get update failed; check the package sources and the network" >&2
  exit 1
fi
if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: done"
