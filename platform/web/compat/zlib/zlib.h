// The part of the zlib interface that platform/png.cpp uses, for the web build, whose
// toolchain brings no zlib of its own. Checksums are the standard CRC-32 and Adler-32;
// compression writes stored (uncompressed) deflate blocks, which every PNG reader
// accepts; inflate reads stored blocks only and reports a data error for compressed
// ones (the game itself decodes no PNG; only tools and tests do, in the native build).
#pragma once

#include <cstddef>

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;

#define Z_OK 0
#define Z_STREAM_END 1
#define Z_STREAM_ERROR (-2)
#define Z_DATA_ERROR (-3)
#define Z_BUF_ERROR (-5)
#define Z_NO_FLUSH 0
#define Z_FINISH 4

struct z_stream {
  const Bytef* next_in = nullptr;
  uInt avail_in = 0;
  uLong total_in = 0;
  Bytef* next_out = nullptr;
  uInt avail_out = 0;
  uLong total_out = 0;
  void* state = nullptr;
};

uLong crc32(uLong crc, const Bytef* buf, uInt len);
uLong adler32(uLong adler, const Bytef* buf, uInt len);
uLong compressBound(uLong sourceLen);
int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level);
int inflateInit(z_stream* strm);
int inflate(z_stream* strm, int flush);
int inflateEnd(z_stream* strm);
