#pragma once

// Marks a fixed English text for the translation tools without tying the
// library to Qt: lupdate reads the marker as QT_TRANSLATE_NOOP (see
// scripts/check-translations.sh), and the desktop program translates the text
// where it shows it, with the English text as the key. Files and the
// command-line program keep the English text.
#define KESTROVA_TRANSLATE_NOOP(context, text) text
