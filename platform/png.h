#pragma once
// PNG files of our own images: screenshots, the share picture, the art contact sheets.
// Encoding always writes 8-bit RGBA; decoding reads any non-interlaced 8-bit PNG
// (grey, grey+alpha, RGB, RGBA, palette) and refuses everything else with a log line.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/image.h"

namespace gh {

// An empty image encodes to an empty vector (PNG has no zero-sized images).
std::vector<uint8_t> EncodePng(const Image& image);
// Writes through a temporary file beside `path` and renames it into place, so a reader
// never sees half a picture. False (and a log line) on any failure.
bool WritePng(const std::string& path, const Image& image);

// Checks signature, chunk lengths and CRCs, header fields and the exact amount of
// image data before using any of it; a damaged or hostile file gives nullopt and a log line.
std::optional<Image> DecodePng(std::span<const uint8_t> bytes);
std::optional<Image> ReadPng(const std::string& path);

}  // namespace gh
