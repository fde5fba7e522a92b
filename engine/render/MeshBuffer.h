#pragma once
#include <cstdint>
#include <vector>

namespace qe {

struct MeshData;

// GL buffers of one mesh: interleaved vertices and one index range per
// sub-mesh. Re-uploaded when the mesh's version changes.
class MeshBuffer {
public:
    MeshBuffer() = default;
    ~MeshBuffer();
    MeshBuffer(const MeshBuffer&) = delete;
    MeshBuffer& operator=(const MeshBuffer&) = delete;

    // Makes the buffers current for `mesh`, uploading when needed; false
    // without GL or when the mesh is empty.
    bool Bind(const MeshData& mesh);
    // Draws sub-mesh `index` (after Bind).
    void DrawSubMesh(size_t index) const;
    // Draws `count` indices of sub-mesh `index` from its index `first` on.
    void DrawSubMeshPart(size_t index, uint32_t first, uint32_t count) const;
    size_t subMeshCount() const { return ranges_.size(); }

private:
    void Release();
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    uint32_t generation_ = 0;
    const MeshData* uploaded_ = nullptr;
    uint32_t version_ = 0;
    struct Range {
        uint32_t first, count;
    };
    std::vector<Range> ranges_;
};

}  // namespace qe
