// Interface pieces: stars, hearts, locks, buttons, panels, level buttons and icon glyphs.
// Buttons are raised on a darker lip with a soft shadow so they look pressable; the
// pressed look sits down onto the lip.

#include "art/draw.h"

namespace gh::art {

// Paints the interface sprites in layers from back to front, usually a shadow, a dark rim, a
// lighter face and a gloss, so the order of the fills decides what stays visible. The layers of a
// piece mostly reuse one distance function, grown by subtracting a constant or shrunk by adding
// one. DrawUiSprite chooses the painter by id and sends ids it does not know to DrawIcon.
// Positions are in canvas units with y growing downwards; buttons and single symbols count on a
// height of 1 and read the width from the canvas bounds. Apart from fixed whites and a few darks,
// colours come from the palette.
void DrawStar(Canvas& c, V2 center, float radius, const Palette& pal, bool full) {
  // The outline is made smaller because the rounding is added later: 0.92 + 0.08 brings the tips
  // back to the full radius. The rim adds another 0.07, still inside the box of 1.2 radii. The
  // angle -kPi / 2 is straight up.
  auto pts = StarPoints(center, radius * 0.92f, radius * 0.44f, 5, -kPi / 2);
  Rect box = Around(center, radius * 1.2f);
  auto star = [&](V2 p) { return sdf::Polygon(p, pts) - radius * 0.08f; };
  if (full) {
    c.Glow(box, [&](V2 p) { return star(p + V2{0, -radius * 0.06f}); }, WithAlpha(pal.shadow, 0.35f), radius * 0.1f);
    c.Fill(box, [&](V2 p) { return star(p) - radius * 0.07f; }, pal.starDark);
    Color light = Lighten(pal.star, 0.45f), base = pal.star;
    // The light colour is at the top tip, and the base colour is reached 0.4 radii below the
    // centre, where (0.4 + 1) / 1.4 = 1; lower down the clamp holds it.
    c.Fill(box, star, [&](V2 p) { return Mix(light, base, Clamp01((p.y - center.y + radius) / (1.4f * radius))); });
    // A glossy upper half.
    c.Fill(box, [&](V2 p) { return sdf::Intersect(star(p) + radius * 0.1f, p.y - center.y + radius * 0.05f); },
           Color{1, 1, 1, 0.3f});
  } else {
    // A star still to earn: a sunken slot with a gold rim, so it reads on the dark menus
    // and on the light result panel alike.
    c.Fill(box, [&](V2 p) { return star(p) + radius * 0.03f; }, Hex(0x1b2040, 0.35f));
    c.Fill(box, [&](V2 p) { return sdf::Ring(star(p) + radius * 0.03f, radius * 0.09f); },
           WithAlpha(Lighten(pal.star, 0.2f), 0.95f));
  }
}

// All measures are fractions of size, so the lock scales as a whole around center. The shackle is
// painted before the body because its legs run on to 0.02 below the centre, while the body starts
// 0.05 above it and has to cover their ends.
void DrawLock(Canvas& c, V2 center, float size, const Palette& pal) {
  float s = size;
  V2 shackleC = center + V2{0, -0.1f * s};
  Rect box = Around(center, 0.6f * s);
  auto shackle = [&](V2 p) {
    // The angles from kPi to 2 * kPi go over the top, as y points down, and end exactly where the
    // two legs begin.
    float arc = sdf::Arc(p, shackleC, 0.17f * s, kPi, 2 * kPi, 0.055f * s);
    float legL = sdf::Segment(p, shackleC + V2{-0.17f * s, 0}, shackleC + V2{-0.17f * s, 0.12f * s}, 0.055f * s);
    float legR = sdf::Segment(p, shackleC + V2{0.17f * s, 0}, shackleC + V2{0.17f * s, 0.12f * s}, 0.055f * s);
    return std::min({arc, legL, legR});
  };
  V2 bodyC = center + V2{0, 0.16f * s};
  auto body = [&](V2 p) { return sdf::Box(p, bodyC, {0.28f * s, 0.21f * s}, 0.07f * s); };
  // Both parts are joined into one shape for the shadow; two separate glows would darken the
  // places where they overlap.
  c.Glow(box, [&](V2 p) { return std::min(shackle(p), body(p)); }, WithAlpha(pal.shadow, 0.45f), 0.06f * s);
  c.Fill(box, [&](V2 p) { return shackle(p) - 0.025f * s; }, Darken(pal.metalDark, 0.3f));
  // The blend is measured from the top of the box, not of the shackle, so the visible metal uses
  // only its middle, from about 0.28 to 0.55.
  c.Fill(box, shackle, [&](V2 p) { return Mix(Lighten(pal.metal, 0.3f), pal.metalDark, Clamp01((p.y - box.y0) / s)); });
  c.Fill(box, [&](V2 p) { return body(p) - 0.025f * s; }, Darken(pal.starDark, 0.35f));
  c.Fill(box, body, [&](V2 p) {
    // Runs over the body's own height: 0 at its top edge, 0.21 above bodyC, and 1 at its bottom
    // edge.
    return Mix(Lighten(pal.star, 0.35f), pal.starDark, Clamp01((p.y - bodyC.y + 0.21f * s) / (0.42f * s)));
  });
  Color hole = Darken(pal.starDark, 0.55f);
  c.Fill(box, [&](V2 p) { return sdf::Circle(p, bodyC + V2{0, -0.04f * s}, 0.055f * s); }, hole);
  c.Fill(box, [&](V2 p) { return sdf::Segment(p, bodyC + V2{0, -0.03f * s}, bodyC + V2{0, 0.09f * s}, 0.025f * s); },
         hole);
}

// The alpha of color scales glow, star and white core alike, so a caller can fade the whole
// sparkle through it. The small inner radius, 0.22 of the outer, makes the four rays thin.
void DrawSparkle(Canvas& c, V2 center, float radius, Color color) {
  auto pts = StarPoints(center, radius, radius * 0.22f, 4, -kPi / 2);
  Rect box = Around(center, radius * 1.6f);
  c.Glow(box, [&](V2 p) { return sdf::Circle(p, center, radius * 0.2f); }, WithAlpha(color, 0.55f * color.a),
         radius * 0.9f);
  c.Fill(box, [&](V2 p) { return sdf::Polygon(p, pts); }, color);
  c.Fill(box, [&](V2 p) { return sdf::Circle(p, center, radius * 0.16f); }, Color{1, 1, 1, color.a});
}

void DrawRaisedBox(Canvas& c, Rect r, float radius, Color face, Color lip, bool pressed, const Palette& pal) {
  float h = r.y1 - r.y0;
  float lipH = 0.085f * h;
  V2 half{(r.x1 - r.x0) / 2, (h - lipH) / 2};
  V2 centreUp{(r.x0 + r.x1) / 2, r.y0 + half.y};
  V2 centreDown = centreUp + V2{0, lipH};
  Rect all{r.x0 - 0.1f * h, r.y0 - 0.1f * h, r.x1 + 0.1f * h, r.y1 + 0.1f * h};
  // Callers may ask for more rounding than fits. The round buttons pass 0.5, which is cut to half
  // the face's height, about 0.40, and gives fully round ends.
  float rad = std::min(radius, std::min(half.x, half.y));
  // Shadow on the ground below.
  c.Fill(all, [&](V2 p) { return sdf::Hollow(sdf::Box(p, centreDown + V2{0, 0.02f * h}, half, rad), 0.15f * h); },
         WithAlpha(pal.shadow, 0.4f), 0.06f * h * c.Unit());
  // The lip the face stands on.
  c.Fill(all, [&](V2 p) { return sdf::Box(p, centreDown, half, rad); }, Darken(lip, 0.15f));
  // Shrunk by 0.012 h, so the darker fill beneath remains as a thin rim.
  c.Fill(all, [&](V2 p) { return sdf::Box(p, centreDown, half, rad) + 0.012f * h; }, lip);
  // A pressed face moves down by 0.085 h - 0.012 h = 0.073 h, which leaves a sliver of lip below
  // it. The lip and shadow do not move, so the outer shape is the same in both states.
  V2 fc = pressed ? centreDown + V2{0, -0.012f * h} : centreUp;
  // Must come before top is derived, so that both ends of the gradient darken.
  if (pressed) face = Darken(face, 0.08f);
  Color top = Lighten(face, 0.22f);
  c.Fill(all, [&](V2 p) { return sdf::Box(p, fc, half, rad) + 0.012f * h; }, [&](V2 p) {
    return Mix(top, face, Clamp01((p.y - (fc.y - half.y)) / (2 * half.y)));
  });
  // Gloss across the upper part of the face.
  V2 gc = fc + V2{0, -half.y * 0.45f};
  // With its centre 0.45 half heights above the face's, the gloss covers 0.81 to 0.09 half heights
  // above the middle and never crosses into the lower half. It is placed from fc, so it follows
  // the pressed face.
  V2 gh{half.x - 0.07f * h, half.y * 0.36f};
  c.Fill(all, [&](V2 p) { return sdf::Box(p, gc, gh, std::min(rad, gh.y)); }, Color{1, 1, 1, 0.2f});
}

namespace {

void DrawButton(Canvas& c, const Palette& pal, Color face, Color lip, bool pressed, bool round) {
  Rect b = c.Bounds();
  float w = b.x1;
  // Leaves 0.07 free at the bottom against 0.05 at the top, which gives the shadow more room.
  Rect r{0.04f, 0.05f, w - 0.04f, 0.93f};
  DrawRaisedBox(c, r, round ? 0.5f : 0.3f, face, lip, pressed, pal);
}

void DrawPanel(Canvas& c, const Palette& pal) {
  Rect b = c.Bounds();
  float w = b.x1, h = b.y1;
  float m = 0.035f * std::min(w, h);
  float rad = 0.1f * std::min(w, h);
  // The body is moved up a little to make room for the shadow. On a 1 by 1 canvas m is 0.035, and
  // the body spans y 0.035 to 0.944, so the gap is 0.035 above and 0.056 below.
  V2 cc{w / 2, h / 2 - m * 0.3f};
  V2 half{w / 2 - m, h / 2 - m * 1.3f};
  c.Fill(b, [&](V2 p) { return sdf::Hollow(sdf::Box(p, cc + V2{0, m * 0.5f}, half, rad), 3 * m); },
         WithAlpha(pal.shadow, 0.35f),
         m * c.Unit());
  c.Fill(b, [&](V2 p) { return sdf::Box(p, cc, half, rad); }, pal.panelEdge);
  Color top = Lighten(pal.panel, 0.3f), bottom = pal.panel;
  // The inset lets the edge colour show as an even border; it follows the shorter side, so a long
  // panel gets no thicker border.
  c.Fill(b, [&](V2 p) { return sdf::Box(p, cc, half, rad) + 0.012f * std::min(w, h); },
         VGradient(top, bottom, cc.y - half.y, cc.y + half.y));
}

// A light rounded frame edged in dark on both sides, so that it shows on light panels
// and on the buttons' warm colours alike; tinted where it is drawn.
void DrawFocusRing(Canvas& c) {
  Rect b = c.Bounds();
  float w = b.x1, h = b.y1, u = std::min(w, h);
  V2 cc{w / 2, h / 2};
  V2 half{w / 2 - 0.1f * u, h / 2 - 0.1f * u};
  auto box = [&](V2 p) { return sdf::Box(p, cc, half, 0.16f * u); };
  c.Fill(b, [&](V2 p) { return sdf::Ring(box(p), 0.06f * u); }, Color{0.06f, 0.08f, 0.16f, 0.85f});
  // Drawn on the same middle line as the dark ring but narrower, 0.032 against 0.06, so dark stays
  // visible on both sides. Painted first, it would be covered.
  c.Fill(b, [&](V2 p) { return sdf::Ring(box(p), 0.032f * u); }, Color{1, 1, 1, 1});
}

void DrawPanelDark(Canvas& c, const Palette& pal, bool pill) {
  Rect b = c.Bounds();
  float w = b.x1, h = b.y1;
  float m = 0.04f * h;
  // For a pill the radius equals half the inner height, which makes the ends half circles; this
  // needs a canvas at least as wide as it is high.
  float rad = pill ? h / 2 - m : 0.12f * std::min(w, h);
  V2 cc{w / 2, h / 2};
  V2 half{w / 2 - m, h / 2 - m};
  Color base = Darken(pal.backgroundTop, 0.45f);
  c.Fill(b, [&](V2 p) { return sdf::Box(p, cc, half, rad); }, WithAlpha(base, 0.6f));
  c.Fill(b, [&](V2 p) { return sdf::Ring(sdf::Box(p, cc, half, rad) + 0.012f * h, 0.008f * h); },
         Color{1, 1, 1, 0.16f});
}

// A counter near its end: the pill filled with the heart's red, a light rim around it.
void DrawWarningPill(Canvas& c, const Palette& pal) {
  Rect b = c.Bounds();
  float w = b.x1, h = b.y1;
  // Margin, size and radius are the same as for the pill in DrawPanelDark, so a counter can switch
  // between the two without its outline moving. Keep them in step.
  float m = 0.04f * h;
  V2 cc{w / 2, h / 2};
  V2 half{w / 2 - m, h / 2 - m};
  c.Fill(b, [&](V2 p) { return sdf::Box(p, cc, half, h / 2 - m); }, WithAlpha(pal.heartDark, 0.95f));
  c.Fill(b, [&](V2 p) { return sdf::Ring(sdf::Box(p, cc, half, h / 2 - m) + 0.012f * h, 0.01f * h); },
         Color{1, 1, 1, 0.4f});
}

void DrawLevelButton(Canvas& c, const Palette& pal, SpriteId id) {
  Rect r{0.06f, 0.05f, 0.94f, 0.93f};
  // The current level differs from an open one only by this ring, as both share the accent face
  // below. The ring's box reaches from 0.03 to 0.97 across and the button from 0.06 to 0.94, so it
  // stays visible around it.
  if (id == SpriteId::LevelButtonCurrent) {
    auto ring = [](V2 p) { return sdf::Ring(sdf::Box(p, {0.5f, 0.49f}, {0.47f, 0.47f}, 0.22f), 0.018f); };
    c.Glow(c.Bounds(), ring, Color{1, 1, 1, 0.5f}, 0.05f);
    c.Fill(c.Bounds(), ring, Color{1, 1, 1, 0.95f});
  }
  if (id == SpriteId::LevelButtonLocked) {
    Color face = Mix(pal.tileFace, pal.metalDark, 0.45f);
    DrawRaisedBox(c, r, 0.2f, face, Darken(face, 0.35f), false, pal);
    // In the top right corner, above the level's number (whose glyphs reach 0.27 of the
    // height from the top at most), so that three digits stay clear of it.
    DrawLock(c, {0.84f, 0.15f}, 0.26f, pal);
  } else {
    DrawRaisedBox(c, r, 0.2f, pal.accent, pal.accentDark, false, pal);
  }
}

}  // namespace

// Ids unknown both here and in DrawIcon leave the canvas as it was.
void DrawUiSprite(SpriteId id, Canvas& c, const Palette& pal) {
  Rect b = c.Bounds();
  switch (id) {
    case SpriteId::StarFull: DrawStar(c, {b.x1 / 2, 0.52f}, 0.46f, pal, true); break;
    case SpriteId::StarEmpty: DrawStar(c, {b.x1 / 2, 0.52f}, 0.46f, pal, false); break;
    case SpriteId::Heart: {
      V2 cc{b.x1 / 2, 0.52f};
      // Dividing the point by 0.9 shrinks the heart to nine tenths, and multiplying the result by
      // 0.9 turns it back into canvas distance. Without that second step the insets below would
      // come out too thin.
      auto heart = [&](V2 p) { return sdf::Heart((p - cc) * (1.0f / 0.9f)) * 0.9f; };
      c.Glow(b, [&](V2 p) { return heart(p - V2{0, 0.03f}); }, WithAlpha(pal.shadow, 0.35f), 0.05f);
      c.Fill(b, [&](V2 p) { return heart(p) + 0.0f; }, pal.heartDark);
      c.Fill(b, [&](V2 p) { return heart(p) + 0.035f; }, VGradient(Lighten(pal.heart, 0.3f), pal.heart, 0.1f, 0.9f));
      c.Fill(b, [&](V2 p) { return sdf::Circle(p, cc + V2{-0.2f, -0.18f}, 0.075f); }, Color{1, 1, 1, 0.55f}, 4.0f);
      break;
    }
    case SpriteId::Lock: DrawLock(c, {b.x1 / 2, 0.5f}, 0.95f, pal); break;
    case SpriteId::Sparkle: DrawSparkle(c, {b.x1 / 2, 0.5f}, 0.32f, Lighten(pal.star, 0.4f)); break;
    case SpriteId::Bubble: {
      V2 cc{b.x1 / 2, 0.5f};
      c.Fill(b, [&](V2 p) { return sdf::Circle(p, cc, 0.44f); }, [&](V2 p) {
        float t = Clamp01(Len(p - cc) / 0.44f);
        // The cube keeps the middle clear and gathers the white at the rim: alpha is 0.06 at the
        // centre, about 0.10 halfway out and 0.36 at the edge.
        return Color{1, 1, 1, 0.06f + 0.3f * t * t * t};
      });
      c.Fill(b, [&](V2 p) { return sdf::Ring(sdf::Circle(p, cc, 0.43f), 0.012f); }, Color{1, 1, 1, 0.6f});
      // These angles lie between left and top, so the shine sits at the upper left.
      c.Fill(b, [&](V2 p) { return sdf::Arc(p, cc, 0.32f, kPi * 1.1f, kPi * 1.45f, 0.035f); }, Color{1, 1, 1, 0.8f});
      break;
    }
    case SpriteId::ButtonPrimary: DrawButton(c, pal, pal.accent, pal.accentDark, false, false); break;
    case SpriteId::ButtonPrimaryPressed: DrawButton(c, pal, pal.accent, pal.accentDark, true, false); break;
    case SpriteId::ButtonSecondary: DrawButton(c, pal, pal.secondary, pal.secondaryDark, false, false); break;
    case SpriteId::ButtonSecondaryPressed: DrawButton(c, pal, pal.secondary, pal.secondaryDark, true, false); break;
    case SpriteId::ButtonRound: DrawButton(c, pal, pal.accent, pal.accentDark, false, true); break;
    case SpriteId::ButtonRoundPressed: DrawButton(c, pal, pal.accent, pal.accentDark, true, true); break;
    case SpriteId::Panel: DrawPanel(c, pal); break;
    case SpriteId::PanelDark: DrawPanelDark(c, pal, false); break;
    case SpriteId::CounterPill: DrawPanelDark(c, pal, true); break;
    case SpriteId::CounterPillWarning: DrawWarningPill(c, pal); break;
    case SpriteId::FocusRing: DrawFocusRing(c); break;
    case SpriteId::LevelButtonOpen: case SpriteId::LevelButtonLocked: case SpriteId::LevelButtonCurrent:
      DrawLevelButton(c, pal, id);
      break;
    default: DrawIcon(id, c); break;
  }
}

}  // namespace gh::art
