#!/usr/bin/env bash
# Checks that the folders of the application include only what lies below them, so that the
# structure has no arrows that run back up. A window folder uses the shared folder common/ and
# the design system (a module of its own); the editor window also its views and the editor model,
# the editor views the model; a window implements the shell's interface of it (shell/<X>Window.h)
# and includes nothing else of the shell. The shell opens every window, so it may include them.
# Tests are held to the rules of the folder they test.
#   check-folder-layers.sh <app folder>     prints every include that breaks the rules; fails on any
#   check-folder-layers.sh --self-test      checks that the rules catch what they should
set -euo pipefail

# What each folder may include of the other folders: a folder name, or one header.
allowed() {
  case $1 in
    common) echo "" ;;
    editor) echo "common" ;;
    editorview) echo "common editor" ;;
    editorwindow) echo "common editor editorview shell/EditorWindow.h" ;;
    library) echo "common shell/LibraryWindow.h" ;;
    settingswindow) echo "common shell/SettingsWindow.h" ;;
    onboarding) echo "common shell/OnboardingWindow.h" ;;
    capturehud) echo "common" ;;
    shell) echo "*" ;;
    *) echo "" ;;
  esac
}

folders="common editor editorview editorwindow library settingswindow onboarding capturehud shell"

check() {
  local app=$1 broken=0
  for folder in $folders; do
    [ -d "$app/$folder" ] || continue
    local rules
    rules=$(allowed "$folder")
    [ "$rules" = "*" ] && continue
    while IFS= read -r line; do
      local file=${line%%:*} header
      header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/' <<<"${line#*:}")
      # A relative include names a file beside the includer; judge it by where it lands.
      if [[ $header == ./* || $header == ../* ]]; then
        header=$(realpath -m --relative-to="$app" "$(dirname "$file")/$header")
        [[ $header == ../* ]] && continue
      fi
      local target=${header%%/*}
      [[ " $folders " == *" $target "* ]] || continue
      [ "$target" = "$folder" ] && continue
      local ok=0
      for rule in $rules; do
        if [ "$rule" = "$target" ] || [ "$rule" = "$header" ]; then
          ok=1
          break
        fi
      done
      if [ $ok = 0 ]; then
        echo "${file#"$app"/}: includes $header, which $folder/ may not use" >&2
        broken=1
      fi
    done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' \
      --include='*.h' --include='*.cpp' "$app/$folder" || true)
  done
  return $broken
}

if [ "${1:-}" = "--self-test" ]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillora-layers-XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch"/{common,editorwindow,library,capturehud,shell}
  printf '#include "common/OwnWindowTracking.h"\n#include "shell/EditorWindow.h"\n' >"$scratch/editorwindow/A.cpp"
  printf '#include "library/LibraryModel.h"\n#include "capturehud/HUDPanel.h"\n' >"$scratch/shell/B.cpp"
  mkdir -p "$scratch/editorwindow/tests"
  printf '#include "../../editorview/StepList.h"\n#include "../ExportFlow.h"\n#include <QWidget>\n#include "../../../capture/tests/FakeScreen.h"\n' \
    >"$scratch/editorwindow/tests/G.cpp"
  check "$scratch" 2>/dev/null || { echo "self-test: allowed includes were refused" >&2; exit 1; }
  for bad in 'capturehud/C.cpp:#include "library/ElidingLabel.h"' \
    'library/D.h:#include "shell/AppDelegate.h"' \
    'common/E.cpp:#include "editorwindow/ExportFlow.h"' \
    'editorwindow/tests/F.cpp:#include "library/FileViewer.h"' \
    'capturehud/H.cpp:#include <library/ElidingLabel.h>' \
    'capturehud/I.cpp:#include "../library/ElidingLabel.h"' \
    'library/tests/J.cpp:#  include "../../onboarding/OnboardingPages.h"'; do
    mkdir -p "$(dirname "$scratch/${bad%%:*}")"
    printf '%s\n' "${bad#*:}" >"$scratch/${bad%%:*}"
    if check "$scratch" 2>/dev/null; then
      echo "self-test: not caught: ${bad%%:*} ${bad#*:}" >&2
      exit 1
    fi
    rm "$scratch/${bad%%:*}"
  done
  echo "self-test passed"
  exit 0
fi

check "${1:?usage: check-folder-layers.sh <app folder> | --self-test}"
