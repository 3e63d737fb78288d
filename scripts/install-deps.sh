#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running need; with
# --tests also those only the test suite and the package test need.
#   scripts/install-deps.sh           what ./run.sh needs
#   scripts/install-deps.sh --tests   everything ./test.sh needs
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl1-mesa-dev libxcb1-dev
  libjpeg62-turbo-dev
  # The result files of --compare, read as a stream (header-only).
  nlohmann-json3-dev
  # Student's t for the intervals and Welch's test (header-only).
  libboost-math-dev
  # Access lists and extended attributes kept when a file is replaced.
  libacl1-dev libattr1-dev
  fonts-liberation fonts-dejavu-core
  qt6-translations-l10n
  # The terminal's Russian: lupdate and lrelease, and CMake's rules for them.
  qt6-l10n-tools qt6-tools-dev
)
test_packages=(
  libgtest-dev
  # The peak memory of reading a large result file.
  time
  # A monotonic clock stepped back under a run.
  faketime
  xvfb xauth x11-utils python3-xlib openbox
  # The package test: dpkg-shlibdeps, lintian, the AppStream and desktop
  # entry checks.
  dpkg-dev file lintian appstream desktop-file-utils man-db
  # The pictures of --plot, rendered in a real browser.
  chromium
  # --prometheus against the real engine: node_exporter's textfile
  # collector, promtool (in prometheus) for the files and the rules, and
  # openssl for the user example's TLS certificate.
  prometheus-node-exporter prometheus openssl
  # The completion script as bash runs it, and systemd-analyze for the
  # example timer.
  bash-completion systemd
  # The program built by clang too, for where its hot loops lie (.ci/run).
  clang-14
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Their packages start the services; the tests start node_exporter on a port
# of their own, so a machine that had neither keeps neither running.
for service in prometheus prometheus-node-exporter; do
  if [[ " ${missing[*]} " == *" $service "* ]] && [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now "$service" || true
  fi
done
