#!/usr/bin/env bash
# Installs the Debian 12 packages that the client, the service and the tests need.
# Idempotent: when every package is already there it returns at once without touching apt.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-charts-dev qt6-httpserver-dev qt6-websockets-dev qt6-networkauth-dev qt6-multimedia-dev
  qtkeychain-qt6-dev libcpp-httplib-dev libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtqml-workerscript qml6-module-qtcharts qml6-module-qttest
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qtmultimedia
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core
  libsodium-dev libcurl4-openssl-dev libssl-dev libxml2-dev libxml2-utils libpugixml-dev
  xvfb xauth dbus gnome-keyring libsecret-1-0 at-spi2-core python3-pyatspi
  qml6-module-qtqml postgresql curl poppler-utils
  clang-format clang-tidy python3
  # pg_trgm, the substring search index on PostgreSQL
  postgresql-contrib
)
# The fuzzers (clang with libFuzzer and the sanitizers' runtimes) and the two-instance test's load balancer.
PACKAGES+=(clang libclang-rt-14-dev nginx-light)
# Only for the benchmarks' baselines; pass --bench to add them.
BENCH_PACKAGES=(libbenchmark-dev nginx-light wrk wkhtmltopdf libvips-tools)

want=("${PACKAGES[@]}")
if [[ "${1:-}" == "--bench" ]]; then want+=("${BENCH_PACKAGES[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi

echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
# Packages that ship a daemon (postgresql, nginx) must not start one system-wide:
# the project starts its own instances on loopback ports when it needs them.
policy=/usr/sbin/policy-rc.d
made_policy=0
if [[ ! -e $policy ]]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee $policy >/dev/null
  $SUDO chmod +x $policy
  made_policy=1
fi
trap '[[ $made_policy -eq 1 ]] && $SUDO rm -f '"$policy" EXIT

$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
