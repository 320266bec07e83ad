#!/usr/bin/env bash
# The workstation's Debian package, end to end: builds it, checks it with lintian,
# desktop-file-validate and appstreamcli, installs it, starts the installed program from its
# desktop entry as a member of the package's group on a virtual display until the sign-in
# window is up and the client library is loaded, then removes and purges the package and
# checks what each step leaves behind. No database server is needed: without one the sign-in
# window reports the failed connection.
#
# Installs a package and creates a temporary account, so the system steps run as root (through
# sudo when started by another account). The package, the account and the virtual display are
# gone afterwards, also when a check fails. Refuses to run where the package is already
# installed, rather than purging a workstation's configuration.
#
#   tests/package/test-package.sh [BUILD_DIR]      (default: build-pkg)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build-pkg}
package=estacion-clinica
group=estacion-clinica
program_dir=/usr/lib/estacion-clinica
state_dir=/var/lib/estacion-clinica
desktop_file=/usr/share/applications/estacion-clinica.desktop
sign_in_title="Merolan Salud - Control de Acceso Médico RGPD"
user=clinic-pkgtest-$$

as_root=()
[ "$(id -u)" = 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive

fail() {
    echo "package test FAILED: $*" >&2
    exit 1
}
step() { echo "== $*"; }
package_status() { dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true; }

[ -z "$(package_status)" ] ||
    fail "$package is already on this machine ($(package_status)); this test would purge it" \
        "and its saved configuration. Remove it first: apt-get purge $package"

work=$(mktemp -d /tmp/clinic-package-test.XXXXXX)
chmod 755 "$work"
launcher_pid=
program_pid=
xvfb_pid=

cleanup() {
    local status=$?
    set +e
    [ -n "$program_pid" ] && "${as_root[@]}" kill -KILL "$program_pid" 2>/dev/null
    [ -n "$launcher_pid" ] && wait "$launcher_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    getent passwd "$user" >/dev/null && "${as_root[@]}" userdel "$user"
    if [ -n "$(package_status)" ]; then
        echo "== cleaning up: purging $package"
        "${as_root[@]}" dpkg --purge "$package" >/dev/null
    fi
    "${as_root[@]}" rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "building the package"
bash scripts/package.sh "$build" >"$work/build.log" 2>&1 || {
    tail -40 "$work/build.log" >&2
    fail "scripts/package.sh did not build the package"
}
debs=("$build"/${package}_*_"$(dpkg --print-architecture)".deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] ||
    fail "expected one package in $build, found: ${debs[*]}"
deb=$(realpath "${debs[0]}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$deb")" = "${package}_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "package file $deb does not carry the project's version $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's Version is not $version"

step "checking $deb"
lintian --fail-on error,warning --display-info "$deb" ||
    fail "lintian found errors or warnings"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libmariadb3 qt6-translations-l10n qt6-qpa-plugins libqt6widgets6 libsodium23 \
    libturbojpeg0 adduser; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
dpkg-deb -x "$deb" "$work/contents"
desktop-file-validate "$work/contents$desktop_file" ||
    fail "desktop-file-validate rejected the desktop entry"
# The tree, not the file alone: the metadata's launchable must be the package's desktop entry.
appstreamcli validate-tree --no-net "$work/contents" || fail "appstreamcli rejected the metadata"
metainfo=("$work"/contents/usr/share/metainfo/*.metainfo.xml)
grep -q "<release version=\"$version\"" "${metainfo[@]}" ||
    fail "the AppStream metadata does not name release $version"

step "installing"
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get could not install the package"
}
dpkg-query -L "$package" >"$work/files"
getent group "$group" >/dev/null || fail "postinst made no group $group"
[ "$(stat -c '%a %U %G' "$state_dir")" = "2775 root $group" ] ||
    fail "$state_dir is $(stat -c '%a %U %G' "$state_dir"), not 2775 root $group"
[ "$(readlink -f "$program_dir/config")" = "$state_dir" ] ||
    fail "$program_dir/config does not lead to $state_dir"

step "starting the installed program as a member of $group"
mkdir "$work/home" "$work/runtime"
"${as_root[@]}" useradd --no-create-home --home-dir "$work/home" --groups "$group" \
    --shell /usr/sbin/nologin "$user"
"${as_root[@]}" chown "$user:" "$work/home" "$work/runtime"
"${as_root[@]}" chmod 700 "$work/runtime"

# The server writes its display number to descriptor 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n1 "$work/display")
# Window names are UTF-8; in the C locale xwininfo cannot print them.
window_names() { DISPLAY=$display LC_ALL=C.UTF-8 xwininfo -root -tree; }

# The command the desktop's menu runs, as the practice's desktop account would.
command=$(sed -n 's/^Exec=//p' "$desktop_file")
"${as_root[@]}" setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \
    env DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
    $command >"$work/program.log" 2>&1 &
launcher_pid=$!
# The account runs nothing else, so its one process is the program (sudo may stand between).
for _ in $(seq 1 50); do
    program_pid=$(pgrep -u "$user" || true)
    [ -n "$program_pid" ] && break
    sleep 0.1
done
[ -n "$program_pid" ] || fail "the program did not start: $(cat "$work/program.log")"

# The first start writes the default configuration before the sign-in window exists; once
# the window is shown the sign-in tries to connect, which loads the client library.
window_up=no
library_loaded=no
for _ in $(seq 1 300); do
    [ -d "/proc/$program_pid" ] || fail "the program ended: $(cat "$work/program.log")"
    if [ $window_up = no ] && [ -f "$state_dir/merolan_db.enc" ] &&
        window_names | grep -qF "\"$sign_in_title"; then
        window_up=yes
    fi
    if [ $window_up = yes ] &&
        "${as_root[@]}" grep -q '/libmariadb\.so\.3$' "/proc/$program_pid/maps"; then
        library_loaded=yes
        break
    fi
    sleep 0.2
done
[ $window_up = yes ] || fail "no sign-in window within a minute; windows:" \
    "$(window_names | grep '"' || true); config folder: $(ls -la "$state_dir")"
[ $library_loaded = yes ] || fail "the sign-in window is up but the MariaDB client library was" \
    "not loaded; program output: $(cat "$work/program.log")"
echo "sign-in window up, $("${as_root[@]}" grep -m1 '/libmariadb\.so\.3$' \
    "/proc/$program_pid/maps" | awk '{print $NF}') loaded"

"${as_root[@]}" kill -TERM "$program_pid"
wait "$launcher_pid" 2>/dev/null || true
launcher_pid=
program_pid=

[ "$(stat -c '%U %G %a' "$state_dir/merolan_db.enc")" = "$user $group 600" ] ||
    fail "the saved configuration is $(stat -c '%U %G %a' "$state_dir/merolan_db.enc")," \
        "not the account's, in group $group, mode 600"
"${as_root[@]}" test -f "$work/home/.config/estacion-clinica/user-protection.key" ||
    fail "no per-user key in the account's ~/.config/estacion-clinica"
"${as_root[@]}" userdel "$user"

step "removing"
"${as_root[@]}" apt-get remove -y -qq "$package" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get could not remove the package"
}
[ "$(package_status)" = "rc " ] || fail "after removal the package is '$(package_status)', not rc"
# Shared directories such as /usr/share/applications stay; everything of the package's own goes.
while read -r path; do
    if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then
        fail "$path is left after removal"
    fi
done <"$work/files"
for directory in "$program_dir" /usr/share/doc/$package; do
    if [ -e "$directory" ]; then
        fail "$directory is left after removal"
    fi
done
[ "$(ls -A "$state_dir")" = merolan_db.enc ] ||
    fail "after removal $state_dir holds '$(ls -A "$state_dir")', not the saved configuration alone"

step "purging"
"${as_root[@]}" apt-get purge -y -qq "$package" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log" >&2
    fail "apt-get could not purge the package"
}
[ -z "$(package_status)" ] || fail "after purging the package is '$(package_status)'"
[ -e "$state_dir" ] && fail "$state_dir is left after purging"
getent group "$group" >/dev/null && fail "the group $group is left after purging"

echo "package test passed: $(basename "$deb")"
