// Building one frame's draw list, and one interface hit test, for a large board under
// two cameras with a level interface and a menu on top: 16 x 16 tiles of four sprites
// each, two canvases with about 120 elements, 24 of them automatically sized texts.
// The "allocs" counter is heap allocations per frame once the scene is warm.
//
// Run: build/bench/render_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocation functions: new and delete both go through
// malloc and free, which GCC's mismatch check cannot see across the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace gh {
namespace {

void BuildScene(Engine& engine) {
  auto* main = engine.CreateObject("Main Camera")->AddComponent<Camera>();
  main->object()->SetTag("MainCamera");
  main->orthographicSize = kHalfDesignWidth / (1080.0f / 1920.0f);
  main->object()->transform().localPosition = {0, 0, -10};
  SceneObject* secondObj = engine.CreateObject("Second Camera", main->object());
  auto* second = secondObj->AddComponent<Camera>();
  second->depth = 1;
  second->clearBackground = false;

  SceneObject* board = engine.CreateObject("Board");
  const int n = 16;
  const float cell = 26.0f / n;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      std::string name = "Tile_" + std::to_string(r) + "_" + std::to_string(c);
      SceneObject* t = engine.CreateObject(name, board);
      t->transform().localPosition = {(static_cast<float>(c) - n / 2.0f) * cell, (static_cast<float>(r) - n / 2.0f) * cell, 0};
      const char* parts[] = {"Frame", "Wire", "Glow", "Cap"};
      for (int k = 0; k < 4; ++k) {
        SceneObject* p = engine.CreateObject(parts[k], t);
        auto* s = p->AddComponent<SpriteRenderer>();
        s->sprite = std::string(parts[k]) + "@Garden";
        s->size = {cell, cell};
        s->sortingOrder = k;
        p->transform().localRotation = Quat::AboutZ(static_cast<float>(90 * ((r + c + k) % 4)));
      }
    }
  }

  auto* flow = engine.CreateObject("GameController")->AddComponent<Canvas>();
  flow->SetCamera(main);
  auto* menus = engine.CreateObject("allcanvas")->AddComponent<Canvas>();
  menus->SetCamera(second);
  for (int i = 0; i < 60; ++i) {
    Canvas* canvas = i % 2 ? menus : flow;
    SceneObject* e = engine.CreateObject("Element" + std::to_string(i), canvas->object());
    auto* rt = e->AddComponent<RectTransform>();
    rt->SetFixed({0.5f, 0.5f}, {240, 120}, {static_cast<float>((i % 4) * 250 - 375), static_cast<float>((i / 4) * 120 - 900)});
    e->AddComponent<UiImage>()->sprite = "Button";
    e->AddComponent<Button>();
    if (i % 5 < 2) {
      SceneObject* label = engine.CreateObject("Label", e);
      label->AddComponent<RectTransform>()->Stretch({10, 10}, {10, 10});
      auto* t = label->AddComponent<Text>();
      t->text = "Level " + std::to_string(i + 1);
      t->autoSize = true;
      t->minSize = 14;
      t->maxSize = 60;
    }
  }
}

void BM_BuildDrawList(benchmark::State& state) {
  Engine engine;
  BuildScene(engine);
  DrawList list;
  BuildDrawList(engine, 1080, 1920, list);
  BuildDrawList(engine, 1080, 1920, list);
  long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    BuildDrawList(engine, 1080, 1920, list);
    benchmark::DoNotOptimize(list.commands.data());
    ++frames;
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
  state.counters["allocs"] = static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
  Engine engine;
  BuildScene(engine);
  EventSystem& es = EventSystem::Get(engine);
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    es.RaycastAll({540, 960}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
