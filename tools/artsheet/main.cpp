// artsheet OUTDIR: renders the game's art into contact sheets (one PNG per palette) and
// its sounds into WAV files, and prints how long making them took. For looking at the
// art while working on it; nothing it writes is shipped.
// artsheet --icon SIZE FILE: the desktop icon (a lit tile of the board) at SIZE pixels,
// which the build makes for the installed menu entry.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/palette.h"
#include "art/sounds.h"
#include "art/sprites.h"
#include "audio/sound_type.h"
#include "platform/png.h"

namespace gh {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// One board cell as the game stacks it.
Image Cell(const Palette& pal, int type, SidePattern sides, bool powered, int px) {
  // Splits the open sides into a shape and a number of quarter turns. Each shape is rendered in
  // one direction, and every layer that has a direction is rotated afterwards. Type 0 is a blank
  // cell, 5 a source and 6 a robot; other numbers are drawn as wire, and the boards below use 2
  // for it.
  WirePick pick = PickWire(sides);
  Image cell = RenderSprite(type == 0 ? SpriteId::TileBlank : SpriteId::TileBackground, px, pal);
  if (type == 0) return cell;
  if (type == 5) {
    // Only the rotor follows the tile's direction. The base is drawn afterwards without rotation,
    // so it stays upright on top. powered plays no part here: a source looks the same either way.
    DrawImage(cell, RotateQuarterTurns(RenderSprite(*SourceRotorSprite(pick.shape), px, pal), pick.quarterTurns), 0, 0);
    DrawImage(cell, RenderSprite(SpriteId::SourceBase, px, pal), 0, 0);
    return cell;
  }
  if (type == 6) {
    DrawImage(cell, RotateQuarterTurns(RenderSprite(SpriteId::RobotRotor, px, pal), pick.quarterTurns), 0, 0);
    // Drawing order is stacking order: rotor, then the indicator when lit, then the figure. The
    // indicator takes the rotor's quarter turns so the two stay lined up, while the figure is not
    // rotated.
    if (powered)
      DrawImage(cell, RotateQuarterTurns(RenderSprite(SpriteId::RobotIndicator, px, pal), pick.quarterTurns), 0, 0);
    DrawImage(cell, RenderSprite(powered ? SpriteId::RobotFigureOn : SpriteId::RobotFigure, px, pal), 0, 0);
    return cell;
  }
  Image wire = RenderSprite(*WireSprite(pick.shape), px, pal);
  // The glow is laid over the wire before the rotation, so one turn moves both and they stay
  // aligned.
  if (powered) wire = Composite(wire, RenderSprite(*GlowSprite(pick.shape), px, pal));
  DrawImage(cell, RotateQuarterTurns(wire, pick.quarterTurns), 0, 0);
  return cell;
}

// The board as a player sees it: a small level lit along one circuit, at a large and a
// small tile size, and every board layer alone.
Image BoardSheet(const Palette& pal) {
  Image sheet = RenderSpriteSized(SpriteId::LevelBackground, 1000, 1000, pal);
  struct C {
    int type;
    // Sides run top, right, bottom, left, so {false, true, false, true} is a horizontal wire. The
    // on flag is written by hand for each cell; nothing here works out where the current flows, so
    // changing a pattern means checking the flags too.
    SidePattern s;
    bool on;
  };
  const std::vector<std::vector<C>> board = {
      {{5, {false, true, false, false}, true}, {2, {false, true, false, true}, true},
       {2, {false, false, true, true}, true}, {0, {}, false}, {6, {false, false, true, false}, false}},
      {{6, {false, true, false, false}, true}, {2, {true, true, true, false}, true},
       {2, {true, false, true, true}, true}, {2, {false, true, true, false}, false},
       {2, {true, false, false, true}, false}},
      {{0, {}, false}, {2, {true, true, false, false}, true}, {2, {true, true, true, true}, true},
       {2, {false, false, false, true}, true}, {2, {true, false, true, false}, false}},
      {{2, {false, true, false, false}, false}, {2, {false, true, false, true}, false},
       {2, {true, true, false, true}, false}, {2, {false, false, false, true}, false},
       {6, {true, false, false, false}, false}},
  };
  const int tile = 150, x = 20, y = 20;
  for (size_t r = 0; r < board.size(); ++r)
    for (size_t c = 0; c < board[r].size(); ++c) {
      const C& cell = board[r][c];
      DrawImage(sheet, Cell(pal, cell.type, cell.s, cell.on, tile), x + static_cast<int>(c) * tile,
           y + static_cast<int>(r) * tile);
    }
  DrawImage(sheet, RenderSprite(SpriteId::TipCube, tile, pal), x + 3 * tile, y + 1 * tile);
  DrawImage(sheet, RenderSprite(SpriteId::TutorialBox, tile, pal), x + 4 * tile, y + 2 * tile);
  // The same board small, as on an eight-column board of a small phone.
  const int small = 44;
  int sx = x + 5 * tile + 20;
  for (size_t r = 0; r < board.size(); ++r)
    for (size_t c = 0; c < board[r].size(); ++c) {
      const C& cell = board[r][c];
      DrawImage(sheet, Cell(pal, cell.type, cell.s, cell.on, small), sx + static_cast<int>(c) * small,
           y + static_cast<int>(r) * small);
    }
  // Every board layer alone, over a blank cell.
  int i = 0;
  // Walks the ids from 0 through TutorialBox, so it depends on the board layers standing first and
  // without gaps in SpriteId. Eight go in a row at a pitch of 120: id 9 lands in column 1, row 1,
  // at x 140, y 770.
  for (int id = 0; id <= static_cast<int>(SpriteId::TutorialBox); ++id, ++i) {
    int cx = x + (i % 8) * 120, cy = y + 4 * tile + 30 + (i / 8) * 120;
    DrawImage(sheet, RenderSprite(SpriteId::TileBlank, 110, pal), cx, cy);
    DrawImage(sheet, RenderSprite(static_cast<SpriteId>(id), 110, pal), cx, cy);
  }
  return sheet;
}

Image UiSheet(const Palette& pal) {
  // Room for every icon glyph, eight to a row, under the buttons and counters.
  const int icons = static_cast<int>(SpriteId::IconCheck) - static_cast<int>(SpriteId::IconPlay) + 1;
  // The glyph rows start at y 670 and take 150 each, so 710 leaves 40 below them. Adding 7 before
  // dividing rounds up to whole rows: 9 glyphs would need 2 rows and a height of 1010.
  Image sheet = RenderSpriteSized(SpriteId::MenuBackground, 1000, 710 + (icons + 7) / 8 * 150, pal);
  int x = 20, y = 20;
  DrawImage(sheet, RenderSpriteSized(SpriteId::Panel, 460, 340, pal), x, y);
  DrawImage(sheet, RenderSprite(SpriteId::ButtonPrimary, 90, pal), x + 95, y + 220);
  DrawImage(sheet, RenderSprite(SpriteId::StarFull, 90, pal), x + 90, y + 60);
  DrawImage(sheet, RenderSprite(SpriteId::StarFull, 120, pal), x + 170, y + 35);
  DrawImage(sheet, RenderSprite(SpriteId::StarEmpty, 90, pal), x + 280, y + 60);
  int ux = x + 490;
  const SpriteId buttons[] = {SpriteId::ButtonPrimary, SpriteId::ButtonPrimaryPressed, SpriteId::ButtonSecondary,
                              SpriteId::ButtonSecondaryPressed};
  for (int b = 0; b < 4; ++b) DrawImage(sheet, RenderSprite(buttons[b], 80, pal), ux + (b % 2) * 250, y + (b / 2) * 90);
  DrawImage(sheet, RenderSprite(SpriteId::ButtonRound, 100, pal), ux, y + 190);
  DrawImage(sheet, RenderSprite(SpriteId::IconSettings, 84, pal), ux + 8, y + 190);
  DrawImage(sheet, RenderSprite(SpriteId::ButtonRoundPressed, 100, pal), ux + 110, y + 190);
  DrawImage(sheet, RenderSprite(SpriteId::IconSettings, 84, pal), ux + 118, y + 198);
  DrawImage(sheet, RenderSprite(SpriteId::Heart, 100, pal), ux + 230, y + 190);
  DrawImage(sheet, RenderSprite(SpriteId::Lock, 90, pal), ux + 340, y + 195);
  DrawImage(sheet, RenderSprite(SpriteId::Sparkle, 60, pal), ux + 430, y + 190);
  DrawImage(sheet, RenderSprite(SpriteId::Bubble, 60, pal), ux + 430, y + 250);
  y += 360;
  DrawImage(sheet, RenderSprite(SpriteId::CounterPill, 64, pal), x, y);
  DrawImage(sheet, RenderSprite(SpriteId::Heart, 56, pal), x + 6, y + 4);
  DrawImage(sheet, RenderSprite(SpriteId::CounterPill, 64, pal), x + 200, y);
  DrawImage(sheet, RenderSprite(SpriteId::StarFull, 56, pal), x + 206, y + 4);
  DrawImage(sheet, RenderSpriteSized(SpriteId::PanelDark, 300, 64, pal), x + 400, y);
  DrawImage(sheet, RenderSprite(SpriteId::IconClock, 48, pal), x + 410, y + 8);
  DrawImage(sheet, RenderSprite(SpriteId::IconMoves, 48, pal), x + 560, y + 8);
  y += 90;
  const SpriteId levels[] = {SpriteId::LevelButtonOpen, SpriteId::LevelButtonCurrent, SpriteId::LevelButtonLocked,
                             SpriteId::LevelButtonOpen};
  for (int b = 0; b < 4; ++b) {
    int bx = x + b * 150, by = y;
    DrawImage(sheet, RenderSprite(levels[b], 130, pal), bx, by);
    // Button b gets 3 - b full stars and empty ones for the rest, so the four show 3, 2, 1 and 0
    // stars.
    for (int s = 0; s < 3; ++s)
      DrawImage(sheet, RenderSprite(s < 3 - b ? SpriteId::StarFull : SpriteId::StarEmpty, 40, pal), bx + 8 + s * 38,
           by + 128);
  }
  DrawImage(sheet, RenderSprite(SpriteId::Logo, 200, pal), x + 620, y - 20);
  y += 200;
  int i = 0;
  for (int id = static_cast<int>(SpriteId::IconPlay); id <= static_cast<int>(SpriteId::IconCheck); ++id, ++i) {
    int cx = x + (i % 8) * 120, cy = y + (i / 8) * 150;
    DrawImage(sheet, RenderSprite(SpriteId::ButtonRound, 90, pal), cx, cy);
    DrawImage(sheet, RenderSprite(static_cast<SpriteId>(id), 76, pal), cx + 7, cy + 4);
    DrawImage(sheet, RenderSprite(static_cast<SpriteId>(id), 40, pal), cx + 4, cy + 98);
    DrawImage(sheet, RenderSprite(static_cast<SpriteId>(id), 24, pal), cx + 56, cy + 106);
  }
  return sheet;
}

// Two mock screens at half a phone's resolution: a level and the section menu, to judge
// the whole look rather than single sprites.
Image ScreensSheet(const Palette& pal) {
  const int W = 540, H = 960;
  // Each screen is composed on an image of its own and then copied here, the level to the left and
  // the menu to the right, so coordinates within a screen start at 0. The 20 extra pixels show the
  // dark fill as a gap.
  Image sheet(2 * W + 20, H, {20, 20, 30, 255});
  Image level = RenderSpriteSized(SpriteId::LevelBackground, W, H, pal);
  DrawImage(level, RenderSpriteSized(SpriteId::PanelDark, W - 20, 80, pal), 10, 14);
  DrawImage(level, RenderSprite(SpriteId::CounterPill, 52, pal), 24, 28);
  DrawImage(level, RenderSprite(SpriteId::Heart, 44, pal), 30, 32);
  DrawImage(level, RenderSprite(SpriteId::CounterPill, 52, pal), 190, 28);
  DrawImage(level, RenderSprite(SpriteId::StarFull, 44, pal), 196, 32);
  DrawImage(level, RenderSprite(SpriteId::IconClock, 40, pal), 370, 34);
  DrawImage(level, RenderSprite(SpriteId::IconPause, 40, pal), 470, 34);
  // A 6 x 8 board fitting the width, lit from the source along the top row.
  const int cols = 6, rows = 8, tile = (W - 20) / cols;
  // Whole-number division makes a tile 520 / 6 = 86, so the board is 516 by 688 and ends at y 818,
  // just above the buttons at 840.
  const int bx = 10, by = 130;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      // Starts from an unlit horizontal wire; the first test below that matches changes it, so
      // their order matters. Arithmetic on row and column gives a varied yet repeatable board. Row
      // 6, column 2 becomes a robot only because the earlier tests miss: 48 % 9 is 3, 8 % 3 is 2
      // and 12 % 4 is 0.
      int type = 2;
      SidePattern s = {false, true, false, true};
      bool on = false;
      if (r == 0 && c == 0) { type = 5; s = {false, true, false, false}; on = true; }
      else if (r == 0 && c < 5) { on = true; }
      else if (r == 0 && c == 5) { type = 6; s = {false, false, false, true}; on = true; }
      else if ((r * 7 + c * 3) % 9 == 0) { type = 0; }
      else if ((r + c) % 3 == 0) { s = {true, true, false, false}; }
      else if ((r * c) % 4 == 1) { s = {true, true, true, false}; }
      else if (r == 6 && c == 2) { type = 6; s = {true, false, false, false}; }
      else if ((r + 2 * c) % 5 == 0) { s = {true, false, true, false}; }
      DrawImage(level, Cell(pal, type, s, on, tile), bx + c * tile, by + r * tile);
    }
  DrawImage(level, RenderSprite(SpriteId::TipCube, tile, pal), bx + 3 * tile, by + 2 * tile);
  const SpriteId bottom[] = {SpriteId::IconBack, SpriteId::IconHint, SpriteId::IconRetry};
  for (int i = 0; i < 3; ++i) {
    int cx = 70 + i * 170;
    DrawImage(level, RenderSprite(SpriteId::ButtonRound, 100, pal), cx, 840);
    DrawImage(level, RenderSprite(bottom[i], 80, pal), cx + 10, 846);
  }
  DrawImage(sheet, level, 0, 0);

  Image menu = RenderSpriteSized(SpriteId::MenuBackground, W, H, pal);
  DrawImage(menu, RenderSpriteSized(SpriteId::PanelDark, W - 20, 80, pal), 10, 14);
  DrawImage(menu, RenderSprite(SpriteId::CounterPill, 52, pal), 24, 28);
  DrawImage(menu, RenderSprite(SpriteId::Heart, 44, pal), 30, 32);
  DrawImage(menu, RenderSprite(SpriteId::CounterPill, 52, pal), 190, 28);
  DrawImage(menu, RenderSprite(SpriteId::StarFull, 44, pal), 196, 32);
  // Centred by a width written by hand: 390 for the card leaves 75 on each side. It has to follow
  // the sprite's proportions, as does the 330 used for the play button.
  DrawImage(menu, RenderSprite(SpriteId::SectionCard, 520, pal), (W - 390) / 2, 150);
  DrawImage(menu, RenderSprite(SpriteId::IconArrowLeft, 70, pal), 4, 380);
  DrawImage(menu, RenderSprite(SpriteId::IconArrowRight, 70, pal), W - 74, 380);
  DrawImage(menu, RenderSprite(SpriteId::ButtonPrimary, 110, pal), (W - 330) / 2, 700);
  DrawImage(menu, RenderSprite(SpriteId::IconPlay, 80, pal), (W - 80) / 2, 708);
  const SpriteId row[] = {SpriteId::IconHome, SpriteId::IconMap, SpriteId::IconShop, SpriteId::IconSettings};
  for (int i = 0; i < 4; ++i) {
    int cx = 40 + i * 125;
    DrawImage(menu, RenderSprite(SpriteId::ButtonRound, 96, pal), cx, 840);
    DrawImage(menu, RenderSprite(row[i], 76, pal), cx + 10, 846);
  }
  DrawImage(sheet, menu, W + 20, 0);
  return sheet;
}

// Puts the map with no upgrades next to the map with all kMapUpgradeSteps, to compare the two ends
// of its growth. For MapArea the last argument is that total; for MapStep further down it is the
// index of a single step.
Image WorldSheet(const Palette& pal) {
  Image sheet(1000, 1000, {30, 34, 60, 255});
  int x = 10, y = 10;
  DrawImage(sheet, RenderSprite(SpriteId::MapArea, 560, pal, 0), x, y);
  DrawImage(sheet, RenderSprite(SpriteId::MapArea, 560, pal, kMapUpgradeSteps), x + 325, y);
  DrawImage(sheet, RenderSprite(SpriteId::SectionCard, 400, pal), x + 650, y);
  DrawImage(sheet, RenderSprite(SpriteId::SectionEmblem, 150, pal), x + 650, y + 410);
  DrawImage(sheet, RenderSprite(SpriteId::LevelBackground, 400, pal), x + 810, y + 410);
  DrawImage(sheet, RenderSprite(SpriteId::MenuBackground, 400, pal), x + 810, y + 590);
  y += 580;
  for (int s = 0; s < kMapUpgradeSteps; ++s)
    DrawImage(sheet, RenderSprite(SpriteId::MapStep, 150, pal, s), x + (s % 4) * 160, y + (s / 4) * 160);
  return sheet;
}

// Writes a 44-byte header and then the samples as they lie in memory. WAV fields are little-endian
// and the helpers copy each integer's own bytes, so this counts on a little-endian machine.
void WriteWav(const std::string& path, const SoundClip& clip) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2);
  f.write("RIFF", 4);
  // Size of everything after this field: 4 bytes for the WAVE tag, 24 for the format chunk and 8
  // for the data chunk's head, which make 36, plus the samples.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(clip.channels));
  u32(static_cast<uint32_t>(clip.sampleRate));
  u32(static_cast<uint32_t>(clip.sampleRate * clip.channels * 2));
  u16(static_cast<uint16_t>(clip.channels * 2));
  u16(16);
  f.write("data", 4);
  u32(bytes);
  f.write(reinterpret_cast<const char*>(clip.samples.data()), bytes);
}

// The application icon: one tile of the board with a lit crossing, on the menu's colours.
Image AppIcon(int px) {
  const Palette& pal = MenuPalette();
  Image icon = RenderSpriteSized(SpriteId::LevelBackground, px, px, pal);
  // The tile takes seven eighths and the rest is split into a margin: 256 pixels give a tile of
  // 224 at 16, and the smallest accepted size, 16, a tile of 14 at 1.
  const int tile = px * 7 / 8, at = (px - tile) / 2;
  DrawImage(icon, Cell(pal, 2, {true, true, true, true}, true, tile), at, at);
  return icon;
}

}  // namespace
}  // namespace gh

int main(int argc, char** argv) {
  using namespace gh;
  // argc is tested first, since argv[1] holds text only when it is at least 2. With argc at
  // exactly 2 this branch is entered only for --help, which is why that count exits with success
  // below and the others with 2.
  if (argc < 2 || (argc != 2 && std::string(argv[1]) != "--icon") || std::string(argv[1]) == "--help") {
    std::fprintf(stderr,
                 "usage: artsheet OUTDIR\n  writes <palette>-{board,ui,world,screens}.png and <cue>.wav into OUTDIR\n"
                 "       artsheet --icon SIZE FILE\n  writes the application icon, SIZE pixels square, to FILE\n");
    return argc == 2 ? 0 : 2;
  }
  if (std::string(argv[1]) == "--icon") {
    // A wrong argument count becomes size 0, and atoi gives 0 for text that is no number, so the
    // range test catches both and argv[3] is read only when it exists.
    int px = argc == 4 ? std::atoi(argv[2]) : 0;
    if (px < 16 || px > 1024) {
      std::fprintf(stderr, "usage: artsheet --icon SIZE FILE  (SIZE from 16 to 1024)\n");
      return 2;
    }
    return WritePng(argv[3], AppIcon(px)) ? 0 : 1;
  }
  // Handled before argv[1] is taken as a folder, and writes no files. Each sprite is rendered
  // once, with step 2 for MapStep and 0 for the others, so a printed row is a single measurement,
  // not an average.
  if (std::string(argv[1]) == "--time") {
    // Per-sprite cost at phone sizes, Building palette.
    for (int i = 0; i < kSpriteCount; ++i) {
      SpriteId id = static_cast<SpriteId>(i);
      int px = GetSpriteInfo(id).phoneHeight;
      auto a = Clock::now();
      Image img = RenderSprite(id, px, PaletteFor(LevelType::Building), id == SpriteId::MapStep ? 2 : 0);
      auto b = Clock::now();
      std::printf("%-24s %5dx%-5d %8.2f ms\n", GetSpriteInfo(id).name.data(), img.width, img.height, Ms(a, b));
    }
    return 0;
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);

  // Borrows both the text and the palette without copying, so they must outlive the loop. name is
  // later read as a C string, which needs the text behind LevelTypeName to end in a null
  // character.
  struct Named {
    const char* name;
    const Palette* pal;
  };
  std::vector<Named> palettes = {{"Menu", &MenuPalette()}};
  for (LevelType t : kAllLevelTypes) palettes.push_back({LevelTypeName(t).data(), &PaletteFor(t)});
  for (const auto& p : palettes) {
    const std::pair<const char*, Image (*)(const Palette&)> kinds[] = {
        {"board", BoardSheet}, {"ui", UiSheet}, {"world", WorldSheet}, {"screens", ScreensSheet}};
    for (auto [kind, draw] : kinds) {
      std::string path = (out / (std::string(p.name) + "-" + kind + ".png")).string();
      if (!WritePng(path, draw(*p.pal))) return 1;
    }
  }
  auto t0 = Clock::now();
  for (SoundType cue : kAllSoundCues) {
    // Music is left for the loop below, which uses SynthesizeMusic and times it without the file
    // writing; the figure for effects includes both.
    if (IsMusic(cue)) continue;
    SoundClip clip = SynthesizeEffect(cue);
    WriteWav((out / (std::string(SoundTypeName(cue)) + ".wav")).string(), clip);
  }
  auto t1 = Clock::now();
  std::printf("effects synthesized and written in %.1f ms\n", Ms(t0, t1));
  for (SoundType cue : {SoundType::BackgroundGeneral, SoundType::Background}) {
    auto a = Clock::now();
    SoundClip clip = SynthesizeMusic(cue);
    auto b = Clock::now();
    WriteWav((out / (std::string(SoundTypeName(cue)) + ".wav")).string(), clip);
    // Two passes in a row, to listen to the loop point.
    SoundClip twice = clip;
    // Appends from clip rather than from twice itself, because insert may not be given iterators
    // into the vector it grows.
    twice.samples.insert(twice.samples.end(), clip.samples.begin(), clip.samples.end());
    WriteWav((out / (std::string(SoundTypeName(cue)) + "-twice.wav")).string(), twice);
    // Dividing by channels and then by rate turns the value count into seconds; 882000 values in
    // stereo at 44100 Hz would be 10 s. The cast comes first so that no fraction is lost.
    std::printf("%s: %.1f s of music in %.1f ms\n", SoundTypeName(cue).data(),
                static_cast<double>(clip.samples.size()) / clip.channels / clip.sampleRate, Ms(a, b));
  }
  return 0;
}
