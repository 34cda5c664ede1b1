#!/bin/sh
# Installs every Debian package needed to build, test and run Tavilo.
# Idempotent: packages already present are left alone, so it is safe to re-run.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config
qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-charts-dev libqt6charts6
qt6-qpa-plugins libqt6svg6 libgl1-mesa-dev
qt6-translations-l10n
libpugixml-dev libxslt1-dev libxml2-dev
libgtest-dev libgmock-dev libbenchmark-dev
clang-14 libclang-rt-14-dev
libfftw3-dev libkissfft-dev
fpc
xvfb xauth
fonts-dejavu-core
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "setup: every package is already installed"
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "setup: installing$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
