#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the demo still lack.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    libsodium-dev libturbojpeg0-dev libjpeg62-turbo-dev libmariadb-dev libmariadb3
    mariadb-server-core mariadb-client-core
    fonts-open-sans xvfb xauth libxcb1-dev passwd util-linux
    clang libclang-rt-14-dev
    lintian desktop-file-utils appstream dpkg-dev file x11-utils procps adduser
    qt6-qpa-plugins
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
