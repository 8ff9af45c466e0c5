#include "platform/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/log.h"

namespace gh {
namespace {

// Keeps the expected error lines of hostile inputs out of the test output and lets a
// test see that a refusal was explained.
class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors_.emplace_back(line);
    });
  }
  void TearDown() override { SetLogSink(old_); }
  std::vector<std::string> errors_;
  LogSink old_;
};

Image Pattern(int w, int h) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.at(x, y) = {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 13),
                      static_cast<uint8_t>((x ^ y) * 5), static_cast<uint8_t>(255 - x * 3)};
  return img;
}

void PutU32(std::vector<uint8_t>& o, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<uint8_t>(v >> s));
}
void Chunk(std::vector<uint8_t>& o, const char* type, const std::vector<uint8_t>& data) {
  PutU32(o, static_cast<uint32_t>(data.size()));
  size_t start = o.size();
  o.insert(o.end(), type, type + 4);
  o.insert(o.end(), data.begin(), data.end());
  PutU32(o, static_cast<uint32_t>(crc32(0, o.data() + start, static_cast<uInt>(data.size() + 4))));
}
// A hand-made file of any colour type, to check the decoder against inputs that our
// own encoder never writes.
std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, uint8_t colorType, const std::vector<uint8_t>& rows,
                             const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
  std::vector<uint8_t> o = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, w);
  PutU32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, colorType, 0, 0, 0});
  Chunk(o, "IHDR", ihdr);
  for (auto& [t, d] : extra) Chunk(o, t, d);
  uLongf n = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> z(n);
  compress(z.data(), &n, rows.data(), static_cast<uLong>(rows.size()));
  z.resize(n);
  Chunk(o, "IDAT", z);
  Chunk(o, "IEND", {});
  return o;
}

TEST_F(PngTest, RoundTripKeepsEveryPixel) {
  for (auto [w, h] : {std::pair{1, 1}, {37, 5}, {3, 64}, {128, 96}}) {
    Image img = Pattern(w, h);
    auto bytes = EncodePng(img);
    ASSERT_FALSE(bytes.empty());
    auto back = DecodePng(bytes);
    ASSERT_TRUE(back.has_value()) << w << "x" << h;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->pixels, img.pixels);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PngTest, FlatArtCompressesWell) {
  Image img(256, 256, {40, 90, 160, 255});
  EXPECT_LT(EncodePng(img).size(), 2000u);
}

TEST_F(PngTest, EmptyImageEncodesToNothing) {
  EXPECT_TRUE(EncodePng(Image{}).empty());
}

TEST_F(PngTest, DecodesOtherColourTypes) {
  // Grey, grey+alpha, RGB with a transparent key colour, palette with transparency;
  // each 2x1, filter 0 or 1 (Sub) per row.
  struct Case {
    uint8_t colorType;
    std::vector<uint8_t> rows;
    std::vector<std::pair<const char*, std::vector<uint8_t>>> extra;
    Rgba p0, p1;
  };
  std::vector<Case> cases = {
      {0, {0, 10, 200}, {}, {10, 10, 10, 255}, {200, 200, 200, 255}},
      {4, {1, 10, 20, 5, 5}, {}, {10, 10, 10, 20}, {15, 15, 15, 25}},
      {2, {0, 1, 2, 3, 9, 9, 9}, {{"tRNS", {0, 9, 0, 9, 0, 9}}}, {1, 2, 3, 255}, {9, 9, 9, 0}},
      {3, {0, 1, 0}, {{"PLTE", {255, 0, 0, 0, 255, 0}}, {"tRNS", {128}}}, {0, 255, 0, 255}, {255, 0, 0, 128}},
  };
  for (const auto& c : cases) {
    auto img = DecodePng(MakePng(2, 1, c.colorType, c.rows, c.extra));
    ASSERT_TRUE(img.has_value()) << int(c.colorType);
    EXPECT_EQ(img->at(0, 0), c.p0) << int(c.colorType);
    EXPECT_EQ(img->at(1, 0), c.p1) << int(c.colorType);
  }
}

TEST_F(PngTest, RefusesDamagedFilesWithAReason) {
  auto good = EncodePng(Pattern(16, 16));
  // Every truncation and every single flipped byte must be refused or decoded, never crash;
  // a flip inside any chunk is caught by its checksum.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_FALSE(DecodePng(cut).has_value()) << "truncated to " << n;
  }
  for (size_t i = 0; i < good.size(); ++i) {
    auto bad = good;
    bad[i] ^= 0x40;
    EXPECT_FALSE(DecodePng(bad).has_value()) << "flip at " << i;
  }
  EXPECT_FALSE(errors_.empty());
}

TEST_F(PngTest, RefusesHostileHeaders) {
  std::vector<uint8_t> tiny = {0, 1, 2, 3, 4};
  // Claims 16384 x 4096 RGBA from a few bytes of data.
  EXPECT_FALSE(DecodePng(MakePng(16384, 4096, 6, tiny)).has_value());
  EXPECT_FALSE(DecodePng(MakePng(0, 1, 6, tiny)).has_value());
  EXPECT_FALSE(DecodePng(MakePng(1, 1, 7, tiny)).has_value());
  // Right size but a row filter that does not exist.
  EXPECT_FALSE(DecodePng(MakePng(1, 1, 6, {9, 1, 2, 3, 4})).has_value());
  // More data than the header states.
  EXPECT_FALSE(DecodePng(MakePng(1, 1, 6, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4})).has_value());
  // Palette index past the palette.
  EXPECT_FALSE(DecodePng(MakePng(1, 1, 3, {0, 3}, {{"PLTE", {1, 2, 3}}})).has_value());
  EXPECT_GE(errors_.size(), 6u);
}

TEST_F(PngTest, WritePngReplacesTheFileWhole) {
  auto dir = std::filesystem::temp_directory_path() / ("gh_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(WritePng(path, Pattern(8, 8)));
  ASSERT_TRUE(WritePng(path, Pattern(4, 2)));
  auto back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->pixels, Pattern(4, 2).pixels);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  EXPECT_FALSE(WritePng((dir / "missing" / "x.png").string(), Pattern(2, 2)));
  EXPECT_FALSE(WritePng(path, Image{}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gh
