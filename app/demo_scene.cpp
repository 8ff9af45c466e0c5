/*
 * Builds a playable board of sixteen wire tiles under a title and a hint, and registers it as a
 * scene. The builder hands its camera to the board component, then gives each cell a tile with a
 * background, a wire and a collider. On every frame the board refits the camera and casts a ray
 * from a tap, and a hit tile is turned by a routine that runs over several frames. The frame
 * handler and the routine share a list of turning tiles, which keeps one tile from being turned
 * twice at once.
 */
#include "app/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace gh::app {
namespace {

constexpr int kRows = 4, kColumns = 4;

// Sprite name and starting angle of each cell: a loop around the board with a source
// and a robot, so that turning tiles is the whole game.
struct Cell {
  const char* wire;
  float angle;
};
constexpr Cell kCells[kRows][kColumns] = {
    {{"WireCorner", 0}, {"WireStraight", 0}, {"WireTee", 90}, {"WireCorner", 180}},
    {{"WireStraight", 90}, {"WireCross", 0}, {"WireCorner", 90}, {"WireStraight", 0}},
    {{"WireTee", 180}, {"WireCorner", 270}, {"WireStraight", 90}, {"WireEnd", 180}},
    {{"WireCorner", 90}, {"WireStraight", 0}, {"WireTee", 0}, {"WireCorner", 270}},
};

// Keeps the board across the width of any window and turns the tile under a tap.
class DemoBoard : public Component {
 public:
  // Not owned. It must be set before the first frame, because OnFrame writes to it every time.
  Camera* camera = nullptr;

 protected:
  void OnFrame() override {
    Device& d = Device::Current();
    const float aspect = static_cast<float>(d.ScreenWidth()) / static_cast<float>(std::max(1, d.ScreenHeight()));
    // The size is half the visible height, so half the wanted width is divided by the aspect. At
    // 540x960 that is 2.3 / 0.5625, about 4.09; the extra 0.6 leaves 0.3 units free on either
    // side.
    camera->orthographicSize = (kColumns + 0.6f) / 2 / aspect;
    const Input& in = engine().input();
    if (in.backPressed) d.Quit();
    if (!in.pointerDown || IsPointerOverInterface(engine())) return;
    RaycastHit hit;
    // A tile in mid-turn ignores taps. A second turn would start from an in-between angle, say 45,
    // and leave the tile off the quarter positions.
    if (Raycast(*camera, in.pointerPosition, d.ScreenWidth(), d.ScreenHeight(), 100, hit) && hit.object &&
        std::find(turning_.begin(), turning_.end(), hit.object) == turning_.end())
      StartRoutine(Turn(hit.object));
  }

 private:
  // A quarter turn clockwise over a fifth of a second.
  Routine Turn(SceneObject* tile) {
    turning_.push_back(tile);
    const float from = tile->transform().localRotation.AngleZ();
    for (float t = 0; t < 0.2f; t += engine().time().deltaTime) {
      tile->transform().localRotation = Quat::AboutZ(from - 90 * (t / 0.2f));
      co_await NextFrame{};
    }
    // The loop stops short of the full turn by up to a frame, so the exact end angle is set here;
    // otherwise small errors would add up over many turns.
    tile->transform().localRotation = Quat::AboutZ(from - 90);
    std::erase(turning_, tile);
  }
  std::vector<SceneObject*> turning_;
};

void BuildDemo(Engine& engine) {
  SceneObject* camObject = engine.CreateObject("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform().localPosition = {0, 0, -10};
  auto* camera = camObject->AddComponent<Camera>();
  camera->backgroundColor = {0.12f, 0.16f, 0.26f, 1};

  SceneObject* board = engine.CreateObject("Board");
  auto* demo = board->AddComponent<DemoBoard>();
  demo->camera = camera;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      SceneObject* tile = engine.CreateObject("Tile" + std::to_string(r) + std::to_string(c), board);
      // Centres the board on the origin: columns run from -1.5 to 1.5, and row 0 sits at y = 1.5,
      // so the table reads as the board looks.
      tile->transform().localPosition = {c - (kColumns - 1) / 2.0f, (kRows - 1) / 2.0f - r, 0};
      tile->transform().localRotation = Quat::AboutZ(kCells[r][c].angle);
      auto* bg = tile->AddComponent<SpriteRenderer>();
      bg->sprite = "TileBackground";
      SceneObject* wire = engine.CreateObject("Wire", tile);
      auto* w = wire->AddComponent<SpriteRenderer>();
      w->sprite = kCells[r][c].wire;
      w->sortingOrder = 1;
      // The collider sits on the tile, not on the wire, so a hit yields the object whose rotation
      // carries both sprites.
      tile->AddComponent<BoxCollider>();
    }

  SceneObject* canvasObject = engine.CreateObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  SceneObject* title = engine.CreateObject("Title", canvasObject);
  title->AddComponent<RectTransform>()->SetFixed({0.5f, 1}, {1000, 220}, {0, -220});
  auto* text = title->AddComponent<Text>();
  text->text = "Gridhaven";
  text->bold = true;
  text->autoSize = true;
  text->maxSize = 150;
  SceneObject* hint = engine.CreateObject("Hint", canvasObject);
  hint->AddComponent<RectTransform>()->SetFixed({0.5f, 0}, {900, 200}, {0, 260});
  auto* hintText = hint->AddComponent<Text>();
  hintText->text = "Tap a tile to turn it. Escape quits.";
  hintText->autoSize = true;
  hintText->maxSize = 56;
  hintText->color = {0.8f, 0.85f, 0.95f, 1};
}

}  // namespace

void RegisterDemoScene(Engine& engine) { engine.RegisterScene("DemoScene", BuildDemo); }

}  // namespace gh::app
