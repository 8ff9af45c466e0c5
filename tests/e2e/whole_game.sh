#!/bin/sh
# Writes whole_game.script beside it: a new player plays every level of the game in order,
# buys each section's map steps with the stars the section earned, and reaches the finale.
# Run it again when the number of sections or of their levels changes:
#   tests/e2e/whole_game.sh
set -eu
cd "$(dirname "$0")"
sections="Building Garden Mining Factory Science"
levels=40    # levels per section
steps=5      # map steps per section
price=5      # stars per map step
stars=3      # a level won without a hint and without extra time or moves
count=$(echo $sections | wc -w)
score=$((count * levels * stars - count * steps * price))

{
  cat <<EOF
# A new player plays the whole game: the intro, then every level of every section in order,
# each solved in the least taps (no hint, no extra time or moves, so three stars a level), from
# one win panel to the next. At each section's end its "Planet map" opens the world map, where
# the section's stars buy its $steps steps; the last one opens the next section, whose first
# level is started from the start screen. After the last level the last step shows the finale.
# Made by whole_game.sh; run it again rather than editing this file. A small window, since
# drawing is most of the run's time.
# args: --language English --window 270x480
EOF
  for s in $sections; do
    echo "# expect-save: maxLevelOpen.$s $levels"
    echo "# expect-save: isSectionOpen.$s ON"
    echo "# expect-save: achievementUnlocked.$s $steps"
    echo "# expect-save: levelStars.$s.0 $stars"
    echo "# expect-save: levelStars.$s.$((levels - 1)) $stars"
  done
  echo "# Every level's $stars stars less the $((count * steps)) steps' $price each."
  echo "# expect-save: score $score"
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
  n=0
  bank=0 # stars held when a section's first level starts
  for s in $sections; do
    n=$((n + 1))
    if [ "$n" -gt 1 ]; then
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
    while [ "$i" -lt "$levels" ]; do
      cat <<EOF
expect-scene $s$i
solve
wait 2.2
press NextLevelButton
wait 0.6
EOF
      i=$((i + 1))
    done
    echo "expect-shown SectionEndPanel"
    if [ "$n" -eq "$count" ]; then echo "expect-text SectionEndText1 The planet is saved!"; fi
    cat <<EOF
screenshot $s-end
press SectionEndStory
wait 2
expect-scene StartScene
expect-text MapUpgradeCost $price
expect-text StarsText $((bank + levels * stars))
screenshot $s-map
EOF
    bank=$((bank + levels * stars - steps * price))
    k=1
    while [ "$k" -le "$steps" ]; do
      cat <<EOF
press MapUpgrade
expect-dialog MapUpdate
press DialogRight
expect-dialog none
EOF
      if [ "$k" -lt "$steps" ]; then echo "wait 1"; fi
      k=$((k + 1))
    done
    if [ "$n" -lt "$count" ]; then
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
