#!/bin/sh
# Writes whole_game.script beside it: a new player plays every level of the catalogue in order,
# buys each section's map steps with the stars the section earned, and reaches the finale.
# Run it again when the catalogue's sections or levels change:
#   tests/e2e/whole_game.sh
set -eu
cd "$(dirname "$0")"
catalogue=../../assets/levels/catalogue.json
steps=5 # map steps per section (kMapUpgradeSteps)
price=5 # stars per map step (kMapStepPrice)
stars=3 # a level won without a hint and without extra time or moves

# One line per section: its name, its number of levels, the rule set of each level.
plan=$(awk -F'"' '
  /"levelType"/ { section = $4; n = $0; sub(/.*"maxLevel": */, "", n); sub(/[^0-9].*/, "", n) }
  /"gameTypesPerLevel"/ { t = ""; for (i = 4; i <= NF; i += 2) t = t " " $i; print section, n t }
' $catalogue)
count=$(echo "$plan" | wc -l)
total=$(echo "$plan" | awk '{ n += $2 } END { print n }')

{
  cat <<EOF
# A new player plays the whole game: the intro, then every level of every section in order,
# each solved in the least taps (no hint, no extra time or moves, so $stars stars a level), from
# one win panel to the next. The cards about moves and time come once, on the first level that
# counts each; the player sends them away. At each section's end its "Planet map" opens the
# world map, where the stars buy the section's $steps steps; the last one opens the next
# section, whose first level is started from the start screen. After the last level the last
# step shows the finale. Made by whole_game.sh; run it again rather than editing this file.
# A small window, since drawing is most of the run's time.
# args: --language English --window 270x480
EOF
  echo "$plan" | while read -r s n rules; do
    echo "# expect-save: maxLevelOpen.$s $n"
    echo "# expect-save: isSectionOpen.$s ON"
    echo "# expect-save: achievementUnlocked.$s $steps"
    echo "# expect-save: levelStars.$s.0 $stars"
    echo "# expect-save: levelStars.$s.$((n - 1)) $stars"
  done
  echo "# Every level's $stars stars less the $((count * steps)) steps' $price each."
  echo "# expect-save: score $((total * stars - count * steps * price))"
  cat <<EOF
wait 3
press PlayButton
wait 1
press IntroNext
press IntroNext
press IntroNext
press IntroNext
press IntroNext
wait 2
EOF
  k=0     # sections played
  bank=0  # stars held when a section's first level starts
  seen="" # rule sets whose card has come
  echo "$plan" | while read -r s n rules; do
    k=$((k + 1))
    if [ "$k" -gt 1 ]; then
      # The map has just opened this section: to the start screen and its first level.
      cat <<EOF
key escape
wait 1
expect-dialog none
press PlayButton
wait 2
press LevelButton_0
wait 2
EOF
    fi
    i=0
    for rule in $rules; do
      echo "expect-scene $s$i"
      case "$rule" in
      Step | Time)
        case " $seen " in
        *" $rule "*)
          # Once seen, the card does not come again.
          echo "expect-hidden CounterCard"
          ;;
        *)
          seen="$seen $rule"
          cat <<EOF
expect-shown CounterCard
screenshot $rule-card
press CounterCardOk
wait 0.5
expect-hidden CounterCard
EOF
          ;;
        esac
        ;;
      esac
      cat <<EOF
solve
wait 2.2
press NextLevelButton
wait 0.6
EOF
      i=$((i + 1))
    done
    echo "expect-shown SectionEndPanel"
    if [ "$k" -eq "$count" ]; then echo "expect-text SectionEndText1 The planet is saved!"; fi
    cat <<EOF
screenshot $s-end
press SectionEndStory
wait 2
expect-scene StartScene
expect-text MapUpgradeCost $price
expect-text StarsText $((bank + n * stars))
screenshot $s-map
EOF
    bank=$((bank + n * stars - steps * price))
    j=1
    while [ "$j" -le "$steps" ]; do
      cat <<EOF
press MapUpgrade
expect-dialog MapUpdate
press DialogRight
expect-dialog none
EOF
      if [ "$j" -lt "$steps" ]; then echo "wait 1"; fi
      j=$((j + 1))
    done
    if [ "$k" -lt "$count" ]; then
      # The next section's area is flown up to; its first step waits for its levels.
      cat <<EOF
wait 0.5
screenshot $s-next-opening
wait 4
screenshot $s-next-open
expect-text StarsText $bank
expect-locked MapUpgrade
EOF
    else
      # The finale comes a second after the last step.
      cat <<EOF
wait 0.5
expect-hidden MapFinale
wait 1
expect-shown MapFinale
wait 1
screenshot finale
press FinaleClose
wait 0.3
expect-hidden MapFinale
expect-text MapUpgradeCaption The planet
expect-text StarsText $bank
EOF
    fi
  done
} >whole_game.script
