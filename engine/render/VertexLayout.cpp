/*
 * Tells GL how to read the two vertex structs at attribute locations 0 to 4. The vertex buffer
 * must be bound first, because each pointer call records the buffer bound at that moment. Both
 * layouts set every location on or off, so either can follow the other.
 */
#include "engine/render/VertexLayout.h"

#include <cstddef>

#include "engine/render/GL.h"

namespace qe {

void VertexLayout::SetupMesh() {
    GLsizei s = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, uv2)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
}

void VertexLayout::SetupBatch() {
    GLsizei s = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    // A batch vertex has no normal or uv2, so shaders read the constants set here.
    glDisableVertexAttribArray(1);
    glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    glDisableVertexAttribArray(3);
    glVertexAttrib2f(3, 0.0f, 0.0f);
    // Normalised bytes: 255 reaches the shader as 1.0 and 51 as 0.2.
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, s, reinterpret_cast<void*>(offsetof(BatchVertex, color)));
}

}  // namespace qe
