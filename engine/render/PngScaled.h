// Reads a PNG file straight into a small copy of it, without ever holding the whole picture: the
// compressed data is inflated a little at a time, each row is unfiltered against the one before
// it and its pixels are added into the boxes of the small picture, so memory stays at two rows
// and a 32 KB window whatever the picture's size. For thumbnails of pictures from outside (a
// file of 0.75 MB can claim 16000 x 16000 pixels). Every bit depth, colour type, palette,
// transparency and interlacing of the format is read; chunk checksums are not checked. Safe on
// any thread: it touches nothing but the file it is given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

// The size a PNG's header gives, read without decoding anything; false when it is no PNG.
bool PngSize(std::FILE* file, int& width, int& height);

// Decodes the PNG read from `file` (from its current position) box-filtered down so that neither
// side exceeds `maxSide` pixels (bottom row first, as Bitmap holds rows). A picture of more than
// `maxPixels` pixels, or wider than 2^20, is refused before any of it is decoded. False, with the reason in `why`,
// when the file is no PNG, is damaged or cut short: every row of the picture must decode.
bool DecodePngScaled(std::FILE* file, int maxSide, int64_t maxPixels, Bitmap& out, std::string& why);

}  // namespace engine
