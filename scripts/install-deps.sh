#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Quick when everything is already there: dpkg is asked first, apt only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev qt6-svg-dev
  # the cloud server (QtHttpServer needs the WebSockets package to configure) and signatures
  libqt6core5compat6-dev qt6-httpserver-dev qt6-websockets-dev libssl-dev
  libclips-dev clips libpugixml-dev libquazip1-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  # strict outside parsers that the tests feed our exports to (never needed by the program)
  raptor2-utils php-cli libxml2-utils
  # the .docx report is converted to text and PDF, and pages to pictures, to judge it
  libreoffice-writer-nogui poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
