/*
 * Turns pixels into PNG bytes and back, with zlib doing the compression and the checksums.
 * Encoding filters each row against the one above, compresses all rows as one stream and wraps it
 * in IHDR, IDAT and IEND chunks. Decoding walks the chunks first, gathering header, palette,
 * transparency and compressed data, and only then inflates, undoes the filters and converts each
 * pixel to RGBA. Both directions share the Paeth predictor and the big-endian helpers, so a change
 * to either must keep them in step. No state outlives a call.
 */
#include "platform/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"

namespace gh {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Far beyond any picture this game makes, small enough that a hostile header cannot
// make us reserve gigabytes.
constexpr uint32_t kMaxSide = 16384;
// Limits the area as well as the sides: 8192x8192 just fits, while 16384x16384 passes the side
// check and is refused here. It also keeps the decoded size within zlib's 32-bit counters.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

// Most significant byte first, as PNG stores its integers: 258 becomes 00 00 01 02.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Reverse of PutU32. It reads four bytes with no bounds check, so the caller must know they are
// there.
uint32_t GetU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data but not the length, hence the size + 4 below.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  // Kept as an index because the inserts below may reallocate `out` and leave a pointer dangling.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  // IEND passes a null pointer with size 0, so there is no data to append.
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  PutU32(out, static_cast<uint32_t>(crc));
}

// Picks whichever of left (a), above (b) and above-left (c) lies nearest to a + b - c. For a=100,
// b=120, c=118 the estimate is 102, the distances are 2, 18 and 16, and the result is 100. Ties go
// to a, then b; encoder and decoder must break them alike or the pixels come back wrong.
uint8_t Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// Filters one row with each of the five filters and keeps the one whose bytes, read as
// signed, sum smallest: the usual heuristic, good for both flat art and photos.
void FilterRow(const uint8_t* row, const uint8_t* prev, size_t len, int bpp, std::vector<uint8_t>& out,
               std::array<std::vector<uint8_t>, 5>& scratch) {
  uint64_t bestScore = UINT64_MAX;
  int best = 0;
  for (int f = 0; f < 5; ++f) {
    auto& s = scratch[static_cast<size_t>(f)];
    s.resize(len);
    uint64_t score = 0;
    for (size_t i = 0; i < len; ++i) {
      // Neighbours are whole pixels away, so the byte compared is the same channel of the pixel to
      // the left. Positions before the row's start or above the first row count as 0.
      int a = i >= static_cast<size_t>(bpp) ? row[i - bpp] : 0;
      int b = prev ? prev[i] : 0;
      int c = (prev && i >= static_cast<size_t>(bpp)) ? prev[i - bpp] : 0;
      int pred = 0;
      switch (f) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: pred = Paeth(a, b, c); break;
        default: break;
      }
      // The difference wraps modulo 256: 3 predicted as 5 is stored as 254, and the decoder's 254
      // + 5 wraps back to 3.
      uint8_t v = static_cast<uint8_t>(row[i] - pred);
      s[i] = v;
      // Reading the byte as signed makes small steps either way cheap: 254 counts as 2, not 254.
      score += static_cast<uint64_t>(std::abs(static_cast<int8_t>(v)));
    }
    // Strictly smaller, so on a tie the lower filter number stays.
    if (score < bestScore) {
      bestScore = score;
      best = f;
    }
  }
  // The filter number leads the row, which makes each row one byte longer than its pixels.
  out.push_back(static_cast<uint8_t>(best));
  const auto& s = scratch[static_cast<size_t>(best)];
  out.insert(out.end(), s.begin(), s.end());
}

struct Header {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colorType = 0, interlace = 0;
};

// Samples per pixel, which at 8 bits is also bytes per pixel. Type 3 has one because it stores a
// palette index. 0 marks an unknown type, and the decoder refuses the file on it.
int ChannelsOf(uint8_t colorType) {
  switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

// Lets each decoder check log its reason and return in one statement. The offset counts from the
// start of the PNG data.
std::optional<Image> Fail(const char* why, size_t offset) {
  LogError("PNG: {} (at byte {})", why, offset);
  return std::nullopt;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& image) {
  // The row pointers below are computed from width and height alone, so a pixel vector of any
  // other size must be turned away here.
  if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height) return {};
  const size_t rowLen = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((rowLen + 1) * static_cast<size_t>(image.height));
  std::array<std::vector<uint8_t>, 5> scratch;
  // Pixels are filtered as raw bytes with a stride of 4, so padding in Rgba would shift every
  // later sample.
  static_assert(sizeof(Rgba) == 4);
  const auto* base = reinterpret_cast<const uint8_t*>(image.pixels.data());
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = base + rowLen * static_cast<size_t>(y);
    // The row above is read from the source image, not from the filtered output: the decoder
    // predicts from restored bytes, and both must see the same values.
    FilterRow(row, y ? row - rowLen : nullptr, rowLen, 4, raw, scratch);
  }

  // `bound` goes in as the capacity, the worst case for this input, and comes out as the
  // compressed size, which the resize below trims to.
  uLongf bound = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(bound);
  if (compress2(packed.data(), &bound, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    LogError("PNG: compression failed for a {}x{} image", image.width, image.height);
    return {};
  }
  packed.resize(bound);

  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(image.width));
  PutU32(ihdr, static_cast<uint32_t>(image.height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
  PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
  PutChunk(out, "IDAT", packed.data(), packed.size());
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

bool WritePng(const std::string& path, const Image& image) {
  std::vector<uint8_t> bytes = EncodePng(image);
  // EncodePng signals every failure with an empty vector, so this one test stops them all before
  // the disk is touched.
  if (bytes.empty()) {
    LogError("PNG: nothing to write to {} (empty image)", path);
    return false;
  }
  // Through a temporary file of its own name, as every file the game writes, so a reader never
  // sees half a picture and nothing under a fixed name beside it gets in the way.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent and means the current folder, so it skips the check. With
  // `ec` given, a failed query counts as no folder instead of throwing.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    LogError("PNG: cannot write {}: there is no folder {}", path, folder.string());
    return false;
  }
  try {
    ReplaceFile(path, bytes, /*keepBackup=*/false);
  } catch (const std::system_error& e) {
    LogError("PNG: cannot write {}: {}", path, e.what());
    return false;
  }
  return true;
}

std::optional<Image> DecodePng(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    return Fail("not a PNG file (bad signature)", 0);

  Header h;
  bool haveHeader = false, haveEnd = false, idatDone = false, seenIdat = false;
  std::array<Rgba, 256> palette{};
  size_t paletteSize = 0;
  bool haveGreyKey = false, haveRgbKey = false;
  uint16_t greyKey = 0, rgbKey[3] = {0, 0, 0};
  std::vector<uint8_t> idat;

  size_t pos = kSignature.size();
  while (!haveEnd) {
    // 12 bytes are the least a chunk can take: length, type and checksum, 4 each. `pos` never
    // passes the end, so the subtraction cannot wrap.
    if (bytes.size() - pos < 12) return Fail("truncated chunk", pos);
    const uint32_t len = GetU32(&bytes[pos]);
    // Comparing against what remains, rather than adding `len` to `pos`, avoids overflow. The
    // first limit also keeps len + 4 and 12 + len within 32 bits.
    if (len > 0x7fffffffu || len > bytes.size() - pos - 12) return Fail("chunk length runs past the end", pos);
    const uint8_t* type = &bytes[pos + 4];
    const uint8_t* data = type + 4;
    const uint32_t crc = GetU32(data + len);
    // Checked before the contents are looked at. It starts at the type, so it spans len + 4 bytes.
    if (static_cast<uint32_t>(crc32(0L, type, len + 4)) != crc) return Fail("chunk checksum mismatch", pos);
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    for (char c : name)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return Fail("bad chunk name", pos + 4);

    // The later branches rely on the header's colour type, so nothing may come before it.
    if (!haveHeader && name != "IHDR") return Fail("first chunk is not IHDR", pos);
    if (name == "IHDR") {
      if (haveHeader) return Fail("second IHDR", pos);
      if (len != 13) return Fail("IHDR has the wrong length", pos);
      h.width = GetU32(data);
      h.height = GetU32(data + 4);
      h.depth = data[8];
      h.colorType = data[9];
      h.interlace = data[12];
      if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide ||
          uint64_t{h.width} * h.height > kMaxPixels)
        return Fail("image size out of range", pos + 8);
      if (ChannelsOf(h.colorType) == 0) return Fail("unknown colour type", pos + 17);
      if (h.depth != 8) return Fail("only 8-bit samples are supported", pos + 16);
      if (data[10] != 0 || data[11] != 0) return Fail("unknown compression or filter method", pos + 18);
      if (h.interlace != 0) return Fail("interlaced images are not supported", pos + 20);
      haveHeader = true;
    } else if (name == "PLTE") {
      if (seenIdat) return Fail("PLTE after image data", pos);
      if (len % 3 != 0 || len / 3 > 256 || len == 0) return Fail("bad palette length", pos);
      paletteSize = len / 3;
      // Entries start opaque. A tRNS chunk may then cover only the first few: with 4 colours and 2
      // alpha values, entries 2 and 3 stay at 255.
      for (size_t i = 0; i < paletteSize; ++i) palette[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2], 255};
    } else if (name == "tRNS") {
      if (seenIdat) return Fail("tRNS after image data", pos);
      if (h.colorType == 3) {
        if (len > paletteSize) return Fail("more transparency entries than palette entries", pos);
        for (size_t i = 0; i < len; ++i) palette[i].a = data[i];
      } else if (h.colorType == 0) {
        if (len != 2) return Fail("bad grey transparency length", pos);
        haveGreyKey = true;
        // The key is stored in two bytes even for 8-bit samples: 00 80 is grey 128. A key above
        // 255 matches no pixel.
        greyKey = static_cast<uint16_t>((data[0] << 8) | data[1]);
      } else if (h.colorType == 2) {
        if (len != 6) return Fail("bad colour transparency length", pos);
        haveRgbKey = true;
        for (int i = 0; i < 3; ++i) rgbKey[i] = static_cast<uint16_t>((data[2 * i] << 8) | data[2 * i + 1]);
      } else {
        return Fail("tRNS with an alpha channel", pos);
      }
    } else if (name == "IDAT") {
      if (idatDone) return Fail("image data chunks are not consecutive", pos);
      seenIdat = true;
      // The compressed stream may be split at any byte, so the pieces are joined before inflating.
      idat.insert(idat.end(), data, data + len);
    } else if (name == "IEND") {
      haveEnd = true;
    } else if (!(type[0] & 0x20)) {
      // Bit 0x20 is set in lower-case letters. A chunk such as tEXt is optional and skipped, but
      // an unknown one starting with a capital is needed to show the picture.
      return Fail("unknown critical chunk", pos);
    }
    // Any other chunk closes the run of IDATs, even one that was skipped.
    if (seenIdat && name != "IDAT") idatDone = true;
    pos += 12 + len;
  }
  if (!seenIdat) return Fail("no image data", pos);
  if (h.colorType == 3 && paletteSize == 0) return Fail("palette image without a palette", pos);

  const int channels = ChannelsOf(h.colorType);
  const size_t rowLen = static_cast<size_t>(h.width) * static_cast<size_t>(channels);
  // One extra byte per row holds the filter number. A 1000x1000 RGBA image needs 4001 * 1000 =
  // 4,001,000 bytes, so the check below wants at least 3876 compressed ones.
  const size_t rawSize = (rowLen + 1) * h.height;
  // Deflate cannot expand by more than about 1032:1, so a header that promises more
  // than that from the data at hand is a lie; refuse before allocating.
  if (rawSize > idat.size() * 1032 + 1024) return Fail("image data too short for the stated size", pos);

  std::vector<uint8_t> raw(rawSize);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return Fail("cannot start decompression", pos);
  zs.next_in = idat.data();
  zs.avail_in = static_cast<uInt>(idat.size());
  zs.next_out = raw.data();
  zs.avail_out = static_cast<uInt>(raw.size());
  // The output buffer has exactly the expected size, so a single call must reach the end of the
  // stream. A full buffer without that end means surplus data.
  int rc = inflate(&zs, Z_FINISH);
  const size_t produced = raw.size() - zs.avail_out;
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) return Fail("more image data than the size states", pos);
    return Fail("corrupt image data stream", pos);
  }
  // A stream can end properly and still be too short, which would leave the last rows as zeros.
  if (produced != rawSize) return Fail("less image data than the size states", pos);

  // Undo the row filters in place.
  for (uint32_t y = 0; y < h.height; ++y) {
    uint8_t* line = raw.data() + static_cast<size_t>(y) * (rowLen + 1);
    const uint8_t filter = line[0];
    uint8_t* row = line + 1;
    // Steps back a whole stored line, filter byte included, to land on the first sample above.
    const uint8_t* prev = y ? row - (rowLen + 1) : nullptr;
    for (size_t i = 0; i < rowLen; ++i) {
      // Restoring runs left to right and top to bottom, so the neighbours read here already hold
      // their final values. Another order would predict from filtered bytes.
      int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0;
      int b = prev ? prev[i] : 0;
      int c = (prev && i >= static_cast<size_t>(channels)) ? prev[i - channels] : 0;
      int pred;
      switch (filter) {
        case 0: pred = 0; break;
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: pred = Paeth(a, b, c); break;
        default: return Fail("unknown row filter", pos);
      }
      row[i] = static_cast<uint8_t>(row[i] + pred);
    }
  }

  Image img(static_cast<int>(h.width), static_cast<int>(h.height));
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* row = raw.data() + static_cast<size_t>(y) * (rowLen + 1) + 1;
    for (uint32_t x = 0; x < h.width; ++x) {
      const uint8_t* p = row + static_cast<size_t>(x) * channels;
      Rgba& o = img.at(static_cast<int>(x), static_cast<int>(y));
      switch (h.colorType) {
        case 0: o = {p[0], p[0], p[0], static_cast<uint8_t>(haveGreyKey && p[0] == greyKey ? 0 : 255)}; break;
        case 2:
          o = {p[0], p[1], p[2],
               static_cast<uint8_t>(haveRgbKey && p[0] == rgbKey[0] && p[1] == rgbKey[1] && p[2] == rgbKey[2]
                                        ? 0 : 255)};
          break;
        case 3:
          // The array has 256 slots, but only those the file filled are colours.
          if (p[0] >= paletteSize) return Fail("palette index out of range", pos);
          o = palette[p[0]];
          break;
        case 4: o = {p[0], p[0], p[0], p[1]}; break;
        default: o = {p[0], p[1], p[2], p[3]}; break;
      }
    }
  }
  return img;
}

std::optional<Image> ReadPng(const std::string& path) {
  auto text = ReadFileText(path);
  if (!text) {
    LogError("PNG: cannot open {}", path);
    return std::nullopt;
  }
  // The temporary vector lives until DecodePng returns, which is as long as its span is used.
  return DecodePng(std::vector<uint8_t>(text->begin(), text->end()));
}

}  // namespace gh
