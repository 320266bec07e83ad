#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the demo still lack.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    libsodium-dev libturbojpeg0-dev libjpeg62-turbo-dev libmariadb-dev libmariadb3
    mariadb-server-core mariadb-client-core
    galera-4 rsync socat mariadb-server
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

# mariadb-server is here only for its state-transfer scripts (wsrep_sst_rsync and the
# common part), which the test cluster's joining nodes run. Its installation would start a
# system server on port 3306, where the demo's server goes: a policy that refuses every
# service start keeps it from doing so, and is removed again unless the machine had one.
policy=/usr/sbin/policy-rc.d
own_policy=false
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Put here by install-deps.sh while it installs packages.\nexit 101\n' |
        "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$policy"
    own_policy=true
fi
remove_own_policy() { if $own_policy; then "${sudo_cmd[@]}" rm -f "$policy"; fi; }
trap remove_own_policy EXIT

"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

# A system server that this script brought in is neither started now (should the machine's
# own policy have allowed it) nor at boot: the tests start servers of their own.
if [[ " ${missing[*]} " == *" mariadb-server "* ]] && command -v systemctl >/dev/null; then
    now=()
    [ -d /run/systemd/system ] && now=(--now)
    "${sudo_cmd[@]}" systemctl disable "${now[@]}" mariadb >/dev/null 2>&1 || true
fi
