# Shared by the scripts: where things are, and small helpers. Sourced, not run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
say() { printf '%s\n' "$*" >&2; }

# Debian packages the build, the window and the tests need. libsecret-1-0 is loaded by qtkeychain at run
# time without being declared, so it is named here. clang-format is the one the format check of the tests
# compares with (Debian 12 gives version 14; another version formats differently).
APT_PACKAGES=(
    build-essential cmake pkg-config git curl openssl nodejs npm
    qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qtkeychain-qt6-dev libsecret-1-0 libsodium-dev
    libbrotli-dev gperf qt6-httpserver-dev qt6-websockets-dev libqt6sql6-sqlite libxlsxwriter-dev zlib1g-dev
    libgtest-dev libgmock-dev qt6-translations-l10n clang-format
    xvfb xauth x11-utils xdotool gnome-keyring libsecret-tools dbus dbus-x11 minisign imagemagick
    fonts-dejavu-core fonts-liberation chromium wrk
)

missing_apt_packages() {
    local pkg
    for pkg in "${APT_PACKAGES[@]}"; do
        # nodejs/npm may come from elsewhere; what matters is that the commands exist.
        case "$pkg" in
            nodejs) command -v node >/dev/null && continue ;;
            npm) command -v npm >/dev/null && continue ;;
        esac
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$pkg"
    done
}

# Installs a package folder's npm dependencies when its lock file changed since the last install.
npm_install_if_needed() {
    local dir="$1" stamp="$1/node_modules/.tarvel-lock-sha"
    local want
    want="$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        return 0
    fi
    say "npm ci in ${dir#"$ROOT"/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || return 1
    printf '%s\n' "$want" >"$stamp"
}
