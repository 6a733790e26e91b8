#!/usr/bin/env bash
# Installs the Debian packages the client, its set-up tool and its tests need
# (skips what is already there).
set -euo pipefail
packages=(cmake g++ ninja-build ccache lld qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-charts-dev
  libqt6printsupport6 qt6-5compat-dev libjpeg62-turbo-dev libturbojpeg0-dev libxlsxwriter-dev
  libpq-dev libsqlite3-dev postgresql poppler-utils fonts-wqy-microhei unzip qt6-translations-l10n
  unicode-data libbz2-dev libxcb1-dev xvfb openbox xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
