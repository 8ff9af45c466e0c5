/*
 * Provides zlib calls that store data instead of compressing it. compress2 writes a header, stored
 * blocks and an Adler-32 checksum; inflate reads such a stream back in a single call, checking
 * each block's length and finally the checksum over its output. crc32 stands apart from both and
 * can be continued over several buffers.
 */
#include "compat/zlib/zlib.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uLong kStoredBlock = 65535;  // the most a stored deflate block holds

struct CrcTable {
  uLong entries[256];
  CrcTable() {
    for (uLong n = 0; n < 256; ++n) {
      uLong c = n;
      // Eight shifts, low bit first, work out what one byte does to the checksum, so crc32 can
      // take a byte per step.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
  }
};

}  // namespace

uLong crc32(uLong crc, const Bytef* buf, uInt len) {
  static const CrcTable table;
  if (!buf) return 0;
  // Undoes the final inversion of the previous call, so passing a result back in continues the
  // checksum as if the buffers were one.
  uLong c = (crc ^ 0xFFFFFFFFUL) & 0xFFFFFFFFUL;
  for (uInt i = 0; i < len; ++i) c = table.entries[(c ^ buf[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFUL;
}

uLong adler32(uLong adler, const Bytef* buf, uInt len) {
  if (!buf) return 1;
  uLong a = adler & 0xFFFF, b = (adler >> 16) & 0xFFFF;
  for (uInt i = 0; i < len; ++i) {
    // Reducing at every byte keeps both sums below 65521, so they fit the two 16-bit halves of the
    // result.
    a = (a + buf[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

uLong compressBound(uLong sourceLen) {
  // 70000 bytes need 2 blocks, so 70000 + 10 + 6 = 70016. An exact multiple of the block size
  // counts one block too many, which only makes the bound larger.
  const uLong blocks = sourceLen / kStoredBlock + 1;
  return sourceLen + blocks * 5 + 6;  // block headers, the stream header and the checksum
}

int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int /*level*/) {
  // destLen is the capacity on entry and the bytes written on return. Requiring the full bound
  // here lets the loop write without further checks.
  if (*destLen < compressBound(sourceLen)) return Z_BUF_ERROR;
  Bytef* out = dest;
  *out++ = 0x78;  // deflate, 32K window
  *out++ = 0x01;  // no preset dictionary, fastest; (0x78 << 8 | 0x01) % 31 == 0
  uLong done = 0;
  // Runs at least once, because an empty source still needs a final block. 70000 bytes become
  // blocks of 65535 and 4465.
  do {
    const uLong n = std::min(kStoredBlock, sourceLen - done);
    const bool last = done + n == sourceLen;
    *out++ = last ? 1 : 0;  // BFINAL, BTYPE 00 (stored)
    *out++ = static_cast<Bytef>(n & 0xFF);
    *out++ = static_cast<Bytef>(n >> 8);
    *out++ = static_cast<Bytef>(~n & 0xFF);
    *out++ = static_cast<Bytef>((~n >> 8) & 0xFF);
    if (n) std::memcpy(out, source + done, n);
    out += n;
    done += n;
  } while (done < sourceLen);
  const uLong check = adler32(1, source, static_cast<uInt>(sourceLen));
  for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<Bytef>((check >> shift) & 0xFF);
  *destLen = static_cast<uLong>(out - dest);
  return Z_OK;
}

int inflateInit(z_stream* strm) {
  if (!strm) return Z_STREAM_ERROR;
  strm->total_in = strm->total_out = 0;
  return Z_OK;
}

// Reads a whole stream of stored blocks in one call (the way platform/png.cpp calls it).
int inflate(z_stream* strm, int /*flush*/) {
  const Bytef* in = strm->next_in;
  uLong left = strm->avail_in;
  // Hands out the next n input bytes, or null without moving when fewer are left.
  auto take = [&](uLong n) -> const Bytef* {
    if (left < n) return nullptr;
    const Bytef* at = in;
    in += n;
    left -= n;
    return at;
  };
  const Bytef* header = take(2);
  if (!header || (header[0] & 0x0F) != 8 || ((header[0] << 8) | header[1]) % 31 != 0 || (header[1] & 0x20))
    return Z_DATA_ERROR;
  Bytef* const outStart = strm->next_out;
  // Every early break below reports bad data unless it sets another result first.
  int result = Z_DATA_ERROR;
  for (;;) {
    const Bytef* block = take(5);
    if (!block) break;
    if ((block[0] & 0x06) != 0) break;  // a compressed block: not read here
    const uLong n = block[1] | (uLong{block[2]} << 8);
    const uLong check = block[3] | (uLong{block[4]} << 8);
    // The second length is the first with its bits flipped, for example 5 and 0xFFFA.
    if ((n ^ 0xFFFF) != check) break;
    const Bytef* data = take(n);
    if (!data) break;
    if (n > strm->avail_out) {
      result = Z_BUF_ERROR;
      break;
    }
    std::memcpy(strm->next_out, data, n);
    strm->next_out += n;
    strm->avail_out -= static_cast<uInt>(n);
    if (block[0] & 1) {
      const Bytef* sum = take(4);
      const uLong want = sum ? (uLong{sum[0]} << 24) | (uLong{sum[1]} << 16) | (uLong{sum[2]} << 8) | sum[3] : 0;
      // The sum covers the output from outStart on, so all blocks must land in one continuous
      // buffer.
      if (sum && want == adler32(1, outStart, static_cast<uInt>(strm->next_out - outStart))) result = Z_STREAM_END;
      break;
    }
  }
  // avail_in still holds its value from entry here, so this must come before it is overwritten
  // below.
  strm->total_in += strm->avail_in - left;
  strm->total_out += static_cast<uLong>(strm->next_out - outStart);
  strm->next_in = in;
  strm->avail_in = static_cast<uInt>(left);
  return result;
}

// inflateInit allocates nothing, so there is nothing to release.
int inflateEnd(z_stream* /*strm*/) { return Z_OK; }
