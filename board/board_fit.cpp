#include "board/board_fit.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace gh {

BoardFitResult FitBoard(int screenWidth, int screenHeight, Vec2 boardSize, float topUnits, float bottomUnits) {
  const float w = static_cast<float>(std::max(screenWidth, 1));
  const float h = static_cast<float>(std::max(screenHeight, 1));
  // The interface's canvas scale: pixels per reference unit.
  const float canvasScale = std::min(w / 1080.0f, h / 1920.0f);
  const float top = topUnits * canvasScale, bottom = bottomUnits * canvasScale;
  // A screen so flat that the bands leave nothing keeps a sliver, so the fit stays finite.
  const float freeHeight = std::max(h - top - bottom, h * 0.05f);
  const float k = std::max(boardSize.x / (kWidthFill * w), boardSize.y / freeHeight);
  BoardFitResult r;
  r.unitsPerPixel = k;
  r.orthographicSize = k * h / 2;
  // The board's centre in the middle of the free band: (top - bottom) / 2 pixels below the
  // screen's centre, so the camera stands that far above it.
  r.cameraOffset = {0, (top - bottom) / 2 * k};
  return r;
}

BoardFit* BoardFit::Find() {
  if (!Engine::HasCurrent()) return nullptr;
  for (BoardFit* fit : Engine::Current().FindComponents<BoardFit>())
    if (fit->object()->activeInHierarchy()) return fit;
  return nullptr;
}

void BoardFit::Fit() {
  Camera* cam = Camera::Main();
  if (!cam) return;
  const int w = Device::Current().ScreenWidth(), h = Device::Current().ScreenHeight();
  fittedWidth_ = w;
  fittedHeight_ = h;
  const BoardFitResult fit = FitBoard(w, h, boardSize, topUnits, bottomUnits);
  cam->orthographicSize = fit.orthographicSize;
  const Vec3 centre = object()->position();
  Vec3& camPos = cam->object()->transform().localPosition;
  camPos.x = centre.x + fit.cameraOffset.x;
  camPos.y = centre.y + fit.cameraOffset.y;
  if (Camera* second = cam->FirstChildCamera()) second->orthographicSize = fit.orthographicSize;
  if (SpriteRenderer* bg = background.get()) {
    const float visibleH = 2 * fit.orthographicSize;
    const float visibleW = visibleH * static_cast<float>(std::max(w, 1)) / static_cast<float>(std::max(h, 1));
    const float grow = std::max({1.0f, visibleW / backgroundSize.x, visibleH / backgroundSize.y});
    bg->size = {backgroundSize.x * grow, backgroundSize.y * grow};
    Vec3& bgPos = bg->object()->transform().localPosition;
    bgPos.x = camPos.x;
    bgPos.y = camPos.y;
  }
}

void BoardFit::OnFrame() {
  if (Device::Current().ScreenWidth() != fittedWidth_ || Device::Current().ScreenHeight() != fittedHeight_) Fit();
}

}  // namespace gh
