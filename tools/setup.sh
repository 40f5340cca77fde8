#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian bookworm
# machine: the toolchains from Debian's packages and the editing component's
# source package into third_party/. Quick when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

SCITE_VERSION=5.3.3-1
PACKAGES=(g++ cmake ninja-build googletest libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
          g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 xvfb xauth
          imagemagick ghostscript dpkg-dev zip unzip ccache)

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

need_source=0
if [ ! -f third_party/.scite-$SCITE_VERSION ]; then need_source=1; fi

if [ ${#missing[@]} -gt 0 ] || [ $need_source = 1 ]; then
    # A deb-src entry for bookworm, so that the source package can be fetched.
    if ! grep -rqs "^Types:.*deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
        cat > /tmp/quillforge-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
        $SUDO cp /tmp/quillforge-src.sources /etc/apt/sources.list.d/quillforge-src.sources
    fi
    $SUDO apt-get update -qq
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ $need_source = 1 ]; then
    echo "setup: fetching the scite $SCITE_VERSION source package into third_party/"
    rm -rf third_party && mkdir -p third_party
    (cd third_party && apt-get source --download-only "scite=$SCITE_VERSION" >/dev/null \
        && dpkg-source --no-check -x scite_*.dsc scite >/dev/null)
    test -f third_party/scite/scintilla/include/Scintilla.h
    test -f third_party/scite/lexilla/include/Lexilla.h
    touch third_party/.scite-$SCITE_VERSION
fi
