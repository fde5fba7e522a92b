#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace qe {

// An RGBA8 picture in memory, rows from the top down (as PNG files store them).
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // (x, y) with y counted from the top row.
    glm::u8vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, glm::u8vec4 c);
    void FlipVertically();

    std::vector<uint8_t> EncodePng() const;
    bool SavePng(const std::filesystem::path& path) const;
    // None (with the reason in `error`) when the bytes are not a readable picture.
    static std::optional<Bitmap> DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    static std::optional<Bitmap> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace qe
