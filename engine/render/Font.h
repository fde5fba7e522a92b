#pragma once
#include <memory>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace qe {

// One font file opened with FreeType and shaped with HarfBuzz at a pixel size.
class Font {
public:
    // The content font "Fonts/<name>"; null (with `error`) when it is missing or unreadable.
    static std::unique_ptr<Font> Open(FT_LibraryRec_* library, const std::string& name, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // Selects the pixel size for the calls that follow.
    void SetPixelSize(int pixels);
    int pixelSize() const { return size_; }
    float ascender() const;
    float lineHeight() const;
    FT_FaceRec_* face() const { return face_; }
    hb_font_t* hb() const { return hb_; }

private:
    Font() = default;
    std::string name_;
    FT_FaceRec_* face_ = nullptr;
    hb_font_t* hb_ = nullptr;
    int size_ = 0;
};

}  // namespace qe
