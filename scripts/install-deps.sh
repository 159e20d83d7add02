#!/usr/bin/env bash
# Installs every Debian/Ubuntu package the build, the program and the tests need.
# Idempotent and non-interactive; uses sudo when not run as root.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-pdf-dev qt6-multimedia-dev qt6-svg-dev
  libqt6svg6 libqt6multimediawidgets6 libqt6pdfwidgets6
  # Qt's own texts (standard buttons, file dialogs) in the program's languages
  qt6-translations-l10n
  # tests and benchmarks (locales: the tests build a German locale to check locale-free numbers)
  libgtest-dev libgmock-dev libbenchmark-dev locales
  # Unicode, archives, images
  libicu-dev libzip-dev zlib1g-dev libdeflate-dev
  # screen recording and reading movies back
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libx264-dev libyuv-dev ffmpeg
  # text recognition
  libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim tesseract-ocr-jpn
  # trusted certificate authorities for HTTPS to the cloud model (verification is never turned off)
  ca-certificates
  # secrets
  libsecret-1-dev gnome-keyring dbus dbus-x11
  # X11 and accessibility
  libx11-dev libxext-dev libxtst-dev libxfixes-dev libxrandr-dev libx11-xcb-dev libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev
  libxkbcommon-dev
  libatspi2.0-dev at-spi2-core libdbus-1-dev
  # headless desktop for end-to-end tests
  xvfb xdotool evilwm x11-utils x11-xkb-utils
  # applications nobody on this project wrote, whose controls the accessibility tests name
  gtk-3-examples gtk-4-examples zenity firefox-esr chromium
  # GNOME's own applications on GTK 4; they keep their settings through dconf
  gnome-calculator gnome-text-editor dconf-gsettings-backend dconf-service
  # LibreOffice Writer and Calc; they show their controls on the accessibility bus only through their
  # GTK 3 front end
  libreoffice-writer libreoffice-calc libreoffice-gtk3
  # more programs whose menus, popovers and fields the recording tests name: GNOME Clocks (GTK 4),
  # Gnumeric and Mousepad (GTK 3), KCalc and KWrite (Qt, KDE)
  gnome-clocks gnumeric mousepad kcalc kwrite
  # fonts that render and extract Chinese and Japanese text
  fonts-wqy-microhei fonts-ipafont-gothic fonts-dejavu-core
  # the icon theme the windows' symbols come from where the desktop names none (SVG icons load
  # through the Qt 6 SVG plug-ins above)
  adwaita-icon-theme
  # reading exported documents back in tests; desktop integration checks
  poppler-utils desktop-file-utils appstream shared-mime-info
  # the desktop's openers of links and folders, and its answer which program takes e-mail
  xdg-utils
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build and test packages are installed."
else
  echo "Installing: ${missing[*]}"
  # sudo drops the caller's environment, so the non-interactive front end is passed through env.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The text recognition library the program links, built from those packages' sources.
"$(dirname "$0")/install-tesseract.sh"
