#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that building and running Quillora need and, with --tests,
# also those its tests and benchmarks need and the programs its desktop tests record.
#   scripts/install-deps.sh [--tests]
# A recorded program that the distribution does not offer as a package of its own is named and left
# out; the tests that record it are skipped and say why. Idempotent and non-interactive; uses sudo
# when not run as root. QV_TRY_TEST_PROGRAMS (to try this script) adds package names to the recorded
# programs, such as one that no archive has.
set -euo pipefail

tests=false
case "${1-}" in
  --tests) tests=true ;;
  "") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

# What the program is built from and needs to run.
packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-pdf-dev qt6-multimedia-dev qt6-svg-dev
  libqt6svg6 libqt6multimediawidgets6 libqt6pdfwidgets6
  # Qt's own texts (standard buttons, file dialogs) in the program's languages
  qt6-translations-l10n
  # Unicode, archives, images
  libicu-dev libzip-dev zlib1g-dev libdeflate-dev
  # screen recording and reading movies back
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libx264-dev libyuv-dev
  # text recognition
  libtesseract-dev libleptonica-dev tesseract-ocr tesseract-ocr-eng tesseract-ocr-chi-sim tesseract-ocr-jpn
  # trusted certificate authorities for HTTPS to the cloud model (verification is never turned off)
  ca-certificates
  # secrets
  libsecret-1-dev
  # X11 and accessibility (at-spi2-core: the accessibility bus the capture asks)
  libx11-dev libxext-dev libxtst-dev libxfixes-dev libxrandr-dev libx11-xcb-dev libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev
  libxkbcommon-dev
  libatspi2.0-dev at-spi2-core libdbus-1-dev
  # fonts that render and extract Chinese and Japanese text
  fonts-wqy-microhei fonts-ipafont-gothic fonts-dejavu-core
  # the icon theme the windows' symbols come from where the desktop names none (SVG icons load
  # through the Qt 6 SVG plug-ins above)
  adwaita-icon-theme
  # the file types of the program's documents
  shared-mime-info
  # the desktop's openers of links and folders, and its answer which program takes e-mail
  xdg-utils
)

# What the tests and benchmarks need besides.
test_packages=(
  # tests and benchmarks (locales: the tests build a German locale to check locale-free numbers)
  libgtest-dev libgmock-dev libbenchmark-dev locales
  # the headless desktop the end-to-end tests run in, its keyring and its synthetic input
  xvfb xdotool evilwm x11-utils x11-xkb-utils dbus dbus-x11 gnome-keyring
  # reading made movies and exported documents back; desktop integration checks
  ffmpeg poppler-utils desktop-file-utils appstream
)

# ---- The programs the desktop tests record, by package -------------------------------------------
# Applications nobody on this project wrote, whose controls the tests name. Each is installed where
# the distribution offers it; a test that records one that is not installed skips and says so. A
# test that records another program adds its package here.
test_programs=(
  # GTK 3 and GTK 4 widget galleries and demos, and a GTK dialog program
  gtk-3-examples gtk-4-examples zenity
  # web browsers (Ubuntu offers neither as a package of its own: Firefox ESR not at all, Chromium
  # only as a snap)
  firefox-esr chromium
  # GNOME's own applications on GTK 4; they keep their settings through dconf
  gnome-calculator gnome-text-editor dconf-gsettings-backend dconf-service
  # LibreOffice Writer and Calc; they show their controls on the accessibility bus only through their
  # GTK 3 front end
  libreoffice-writer libreoffice-calc libreoffice-gtk3
)
# ---------------------------------------------------------------------------------------------------

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
# sudo drops the caller's environment, so the non-interactive front end is passed through env.
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)

# not_installed <package...>: those of the packages that are not installed.
not_installed() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# offered <package>: whether the distribution has the package itself, not just a name another
# package provides or a package that only installs a snap (which the tests cannot drive).
offered() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ] &&
    ! apt-cache show --no-all-versions "$1" 2>/dev/null | grep -qE '^(Pre-)?Depends:.*(^|[ ,:])snapd([ ,(]|$)'
}

wanted=("${packages[@]}")
programs=()
if $tests; then
  wanted+=("${test_packages[@]}")
  # Word splitting is wanted: the variable is a list of names.
  # shellcheck disable=SC2206
  programs=("${test_programs[@]}" ${QV_TRY_TEST_PROGRAMS-})
fi
mapfile -t missing < <(not_installed "${wanted[@]}")
mapfile -t missing_programs < <(not_installed "${programs[@]}")

# Sorts the recorded programs not installed into those the distribution offers and those it lacks.
sort_programs() {
  local p
  offered_programs=()
  lacking=()
  for p in "${missing_programs[@]}"; do
    if offered "$p"; then offered_programs+=("$p"); else lacking+=("$p"); fi
  done
}
sort_programs

# The package lists are fetched again only when something is to be installed.
if [ ${#missing[@]} -gt 0 ] || [ ${#offered_programs[@]} -gt 0 ]; then
  "${apt_get[@]}" update -q
  sort_programs
  missing+=("${offered_programs[@]}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
elif $tests; then
  echo "The packages to build and test Quillora are installed."
else
  echo "The packages to build and run Quillora are installed."
fi
if [ ${#lacking[@]} -gt 0 ]; then
  echo "This distribution offers no package of its own for: ${lacking[*]}." >&2
  echo "The tests that record those programs are skipped." >&2
fi

# The text recognition library the program links, built from those packages' sources (into
# QV_TESSERACT_ROOT when that is set, as for the build).
"$(dirname "$0")/install-tesseract.sh" ${QV_TESSERACT_ROOT:+"$QV_TESSERACT_ROOT"}
