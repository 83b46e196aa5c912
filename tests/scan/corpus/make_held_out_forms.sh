#!/bin/bash
# The form set's groups in ten faces no other set uses, to check the reader on faces it was
# never tuned on: make_held_out_forms.sh OUT [make_form_labels.py options, e.g. --jobs 2].
# scripts/setup installs the faces.
set -euo pipefail
out=$1; shift
O=/usr/share/fonts/opentype; T=/usr/share/fonts/truetype
exec /usr/bin/python3 "$(dirname "$0")/make_form_labels.py" "$out" --seed 70 --per-group 12 "$@" --faces \
  $O/dosis/Dosis-Book.otf,$O/dosis/Dosis-Bold.otf $O/jura/Jura-Regular.otf,$O/jura/Jura-Bold.otf \
  $T/adf/VeranaSans-Regular.otf,$T/adf/VeranaSans-Bold.otf \
  $T/adf/UniversalisADFStd-Cond.otf,$T/adf/UniversalisADFStd-BoldCond.otf \
  $T/comfortaa/Comfortaa-Regular.ttf,$T/comfortaa/Comfortaa-Bold.ttf \
  $T/jetbrains-mono/JetBrainsMono-Regular.ttf,$T/jetbrains-mono/JetBrainsMono-Bold.ttf \
  $O/ebgaramond/EBGaramond12-Regular.otf,$O/ebgaramond/EBGaramond12-Bold.otf \
  $T/quicksand/Quicksand-Regular.ttf,$T/quicksand/Quicksand-Bold.ttf \
  $O/league-spartan/LeagueSpartan-Regular.otf,$O/league-spartan/LeagueSpartan-Bold.otf \
  $T/manrope/Manrope-Regular.ttf,$T/manrope/Manrope-Bold.ttf
