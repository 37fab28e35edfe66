#!/usr/bin/env bash
# Fails when the Italian catalogue does not match the sources: an entry still
# unfinished, a text of the sources missing from it, or one it holds that the
# sources no longer have. lupdate works on a copy; the catalogue stays as it is.
#   scripts/check-translations.sh            check
#   scripts/check-translations.sh --update   bring translations/kestrova_it.ts up
#                                            to date (new texts come in unfinished)
# The sources and options are those of qt_add_translations in src/ui/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
catalogue=translations/kestrova_it.ts
sources=(src/ui apps/kestrova src/core/messages.h src/flights/flight_types.h)
options=(-I src -locations none -source-language en -target-language it
         -tr-function-alias QT_TRANSLATE_NOOP+=KESTROVA_TRANSLATE_NOOP)

if [ "${1:-}" = "--update" ]; then
  exec "$lupdate" "${options[@]}" -no-obsolete "${sources[@]}" -ts "$catalogue"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$catalogue" "$work/copy.ts"
"$lupdate" "${options[@]}" "${sources[@]}" -ts "$work/copy.ts" >"$work/lupdate.out" 2>&1 || {
  cat "$work/lupdate.out" >&2
  echo "check-translations: lupdate failed" >&2
  exit 1
}
# lupdate's warnings (a tr() it cannot read, a class without Q_OBJECT) mean
# texts it did not take.
if grep -v -e '^Updating' -e '^Scanning directory' -e '^ *Found [0-9]* source text' -e '^ *Kept [0-9]* obsolete' -e '^ *Removed [0-9]* obsolete' \
    -e '^ *Same-text heuristic' -e '^ *Number heuristic' "$work/lupdate.out" | grep -q .; then
  cat "$work/lupdate.out" >&2
  echo "check-translations: lupdate warned about the sources" >&2
  exit 1
fi

# The source text of every entry whose translation is not finished, with why.
awk '
  /<context>/ { context = "" }
  /<name>/ && context == "" { context = $0; gsub(/^ *<name>|<\/name>.*$/, "", context) }
  /<source>/ { source = $0; sub(/^ *<source>/, "", source); sub(/<\/source>.*$/, "", source) }
  /<translation type="unfinished"/ { print "unfinished or missing: " context ": " source }
  /<translation type="(vanished|obsolete)"/ { print "no longer in the sources: " context ": " source }
' "$work/copy.ts" >"$work/problems"
if [ -s "$work/problems" ]; then
  cat "$work/problems" >&2
  echo "check-translations: $catalogue is not complete ($(wc -l <"$work/problems") entries);" \
       "run scripts/check-translations.sh --update and translate" >&2
  exit 1
fi
echo "check-translations: $catalogue is complete ($(grep -c '<message' "$catalogue") entries)"
