#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (only the missing ones).
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins fonts-dejavu-core fonts-dejavu-extra fonts-liberation
    libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
    libpugixml-dev libxerces-c-dev libxlsxwriter-dev
    libgtest-dev clang-format
    libxml2-utils poppler-utils time util-linux unzip locales desktop-file-utils
    qt6-translations-l10n fonts-wine
    xvfb openbox x11-utils xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Instalando pacotes: ${missing[*]}"
    apt-get update
    # The tests start a Firebird server of their own; the package's system service is not
    # wanted, and starting it fails where there is no init system.
    policy=/usr/sbin/policy-rc.d
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' > "$policy"
        chmod 755 "$policy"
        trap 'rm -f "$policy"' EXIT
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# Exports are checked under a Brazilian C library locale, where numbers print with a comma.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
    localedef -i pt_BR -c -f UTF-8 -A /usr/share/locale/locale.alias pt_BR.UTF-8
fi
