#pragma once
// The menus as the scenes configure them: the level select of each section, the section
// carousel, the logo scene, the intro story panel and the two persistent canvas holders.
//
// Every button a player presses has a stable object name (docs/buttons.md lists them for
// scripts): "LevelButton_<n>" (n: the level within its section, from 0, as in the scene
// name), "MenuArrowLeft", "MenuArrowRight", "MenuBack", "MenuMap", "MenuShop",
// "SectionCard_<Section>", "IntroBack", "IntroNext", "IntroStart", "PlanetNameField".

#include <string>

#include "board/types.h"
#include "platform/engine.h"
#include "platform/math.h"

namespace gh {

struct Palette;
class Text;

// Buttons on a page of the level select.
inline constexpr int kLevelButtonsPerPage = 8;

// The hearts counter with the countdown under it at the top left and the stars counter at
// the top right of `parent`, drawn with `section`'s palette (empty: the menus' own).
struct CounterParts {
  Text* hearts = nullptr;
  Text* heartsTimer = nullptr;
  Text* stars = nullptr;
};
CounterParts BuildCounters(Engine& engine, SceneObject* parent, const Palette& pal, const std::string& section);

// The colours of a menu's page dots (white glyphs tinted) on a background of `pal`: the page
// in view and the others.
struct PageDotColors {
  Color current, other;
};
PageDotColors PageDotColorsFor(const Palette& pal);

// The level select of one section: pages of kLevelButtonsPerPage buttons, as many pages
// as the section has levels (its catalogue on the root object; 40 levels without one).
Template InnerMenuTemplate(LevelType section);
// The section carousel: one page per section.
Template OutMenuTemplate();

// The first scene of the build: the logo, while "StartScene" loads.
void BuildLogoScene(Engine& engine);

// The intro story panel, hidden, filling `parent` (a canvas).
SceneObject* BuildIntroCanvas(Engine& engine, SceneObject* parent);

// The two persistent canvas holders ("AllCanvas" drawn through the panel camera once the
// flow controller binds it, "AllCanvas1" as an overlay above it); each is made only once
// per run, a later call returns the live one.
SceneObject* BuildAllCanvas(Engine& engine);
SceneObject* BuildAllCanvas1(Engine& engine);

}  // namespace gh
