# Shared by scripts/run and scripts/test: install what is missing, configure, build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${ANIMOTRA_JOBS:-$(nproc 2>/dev/null || echo 4)}"

install_packages() {
  local wanted missing=()
  mapfile -t wanted < <(grep -v '^\s*#' "$ROOT/scripts/debian-packages.txt" | sed '/^\s*$/d')
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run this once, then try again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# The Flash player and the browser driver that the playback tests run in Chromium, installed
# with npm into the build tree (never needed by the program itself).
install_browser_tools() {
  local dir="$ROOT/build/test-tools"
  if [ -f "$dir/node_modules/@ruffle-rs/ruffle/ruffle.js" ] && [ -d "$dir/node_modules/playwright-core" ]; then
    return 0
  fi
  mkdir -p "$dir"
  if ! command -v npm >/dev/null ||
     ! npm install --silent --no-audit --no-fund --prefix "$dir" @ruffle-rs/ruffle@0.6.0 playwright-core@1.66.0; then
    echo "The browser test tools could not be installed: the playback tests will say they are skipped."
  fi
}

# configure_build DIR [extra cmake args...]
configure_build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}
