/*
 * Holds a picture as four bytes per pixel, row after row without padding, and converts it to and
 * from PNG. Encoding runs through libpng into a byte vector, which saving hands to the atomic file
 * writer. Decoding uses stb_image, and loading reads the whole file before decoding it. Encoding
 * signals failure with an empty vector, decoding with none and an optional reason.
 */
#include "engine/render/Bitmap.h"

#include <csetjmp>
#include <cstring>
#include <fstream>

#include <png.h>

#include "engine/platform/FileUtil.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace qe {

Bitmap::Bitmap(int width, int height, glm::u8vec4 fill) : width_(width), height_(height) {
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], &fill, 4);
}

glm::u8vec4 Bitmap::GetPixel(int x, int y) const {
    // Positions outside the picture read as transparent black, so callers may sample past the
    // edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Widening to size_t
    // before multiplying keeps large pictures from overflowing int.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::SetPixel(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
}

void Bitmap::FlipVertically() {
    size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Halving rounds down: with 5 rows, 0 swaps with 4 and 1 with 3, and the middle row stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[static_cast<size_t>(y) * row];
        uint8_t* b = &pixels_[static_cast<size_t>(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

namespace {
// libpng calls this with each piece of output; the target vector travels as the io pointer set in
// EncodePng.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
void NoFlush(png_structp) {}
void NoWarning(png_structp, png_const_charp) {}
}  // namespace

std::vector<uint8_t> Bitmap::EncodePng() const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    // Row by row into the compressor: besides the compressed bytes, only
    // libpng's own row and window buffers are held (a screen-sized picture
    // encoded all at once needs a filtered copy of itself and more).
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, NoWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also reached with a null png, which the destroy call ignores.
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // libpng reports an error by jumping back here, where setjmp then returns nonzero. The structs
    // are freed and the partial output is dropped, so a failure looks the same as encoding an
    // empty picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        out.shrink_to_fit();
        return out;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t stride = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        png_write_row(png, const_cast<png_bytep>(&pixels_[static_cast<size_t>(y) * stride]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool Bitmap::SavePng(const std::filesystem::path& path) const {
    auto bytes = EncodePng();
    if (bytes.empty()) return false;
    // Written beside and renamed over, so a reader never sees half a picture.
    return WriteFileAtomic(path, bytes);
}

std::optional<Bitmap> Bitmap::DecodePng(const std::vector<uint8_t>& bytes, std::string* error) {
    int w = 0, h = 0, n = 0;
    if (bytes.empty()) {
        if (error) *error = "empty file";
        return std::nullopt;
    }
    // The last argument asks for four channels whatever the file holds, so the copy below can
    // count on 4 bytes per pixel; n receives the file's own channel count and isn't used.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
        return std::nullopt;
    }
    Bitmap img;
    img.width_ = w;
    img.height_ = h;
    // Copied because the buffer comes from stb_image and has to be released with its own function.
    img.pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return img;
}

std::optional<Bitmap> Bitmap::LoadFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open file";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, error);
}

}  // namespace qe
