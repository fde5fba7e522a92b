/*
 * Turns the outline of a simple polygon into convex Box2D shapes. BuildShapes maps the points,
 * welds them and forces counter-clockwise order, then takes one of two paths. A convex outline is
 * cut into a fan of pieces; a concave one is ear-clipped into triangles, which are joined again as
 * long as the result stays convex. The helpers depend on the counter-clockwise order, so the
 * winding fix has to come before them.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>
#include <array>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/PhysicsConvert.h"

namespace qe {

using namespace phys;

QE_REGISTER_COMPONENT(PolygonCollider2D);

namespace {

// The small negative tolerance lets collinear points and rounding noise pass as straight rather
// than as a right turn.
bool IsConvex(const std::vector<b2Vec2>& p) {
    // Counter-clockwise input: every turn must be to the left.
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        b2Vec2 e1 = p[(i + 1) % n] - p[i];
        b2Vec2 e2 = p[(i + 2) % n] - p[(i + 1) % n];
        if (b2Cross(e1, e2) < -1e-6f) return false;
    }
    return true;
}

// Points on an edge count as inside, so a vertex that merely touches a candidate ear blocks it.
bool InTriangle(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
    return b2Cross(b - a, p - a) >= 0.0f && b2Cross(c - b, p - b) >= 0.0f && b2Cross(a - c, p - c) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon into triangles (index triples).
std::vector<std::array<int, 3>> Triangulate(const std::vector<b2Vec2>& p) {
    std::vector<std::array<int, 3>> tris;
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        size_t n = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
            if (b2Cross(p[b] - p[a], p[c] - p[b]) <= 1e-7f) continue;  // reflex or flat
            bool empty = true;
            for (int k : idx)
                if (k != a && k != b && k != c && InTriangle(p[k], p[a], p[b], p[c])) { empty = false; break; }
            if (!empty) continue;
            tris.push_back({a, b, c});
            // Removing the tip makes its two neighbours adjacent. The indices n and i are stale
            // after the erase, so the scan must restart. Each pass of the outer loop removes one
            // index, which guarantees that it ends.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // A self-intersecting outline has no ear left: drop a vertex and go on.
        if (!clipped) idx.erase(idx.begin());
    }
    if (idx.size() == 3) tris.push_back({idx[0], idx[1], idx[2]});
    return tris;
}

}  // namespace

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    points_ = std::move(points);
    Refresh();
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
    VisitField(v, "points", points_);
    Collider2D::Fields(v);
}

void PolygonCollider2D::BuildShapes(const PointMap& map, float, std::vector<std::unique_ptr<b2Shape>>& out) const {
    std::vector<b2Vec2> raw;
    raw.reserve(points_.size());
    for (const glm::vec2& p : points_) raw.push_back(ToB2(map(p)));
    std::vector<b2Vec2> p = WeldPoints(raw, true);
    // Welding can leave fewer than three distinct points, which enclose no area; the collider then
    // adds no shape.
    if (p.size() < 3) return;
    if (SignedArea(p) < 0.0f) std::reverse(p.begin(), p.end());
    if (IsConvex(p)) {
        // Fan into pieces Box2D can hold.
        const size_t maxN = static_cast<size_t>(b2_maxPolygonVertices);
        // Pieces all start at p[0] and overlap by one more point, so no gap opens between them.
        // With a limit of 8 and 10 points, the first piece is p[0] to p[7], and the next starts at
        // 7 and holds p[0], p[7], p[8], p[9].
        for (size_t start = 1; start + 1 < p.size(); start += maxN - 2) {
            std::vector<b2Vec2> piece{p[0]};
            for (size_t k = start; k < p.size() && piece.size() < maxN; ++k) piece.push_back(p[k]);
            if (auto s = MakeConvex(piece)) out.push_back(std::move(s));
        }
        return;
    }
    // Concave: triangles, merged greedily into larger convex pieces.
    std::vector<std::vector<b2Vec2>> pieces;
    for (const auto& t : Triangulate(p)) {
        std::vector<b2Vec2> tri{p[static_cast<size_t>(t[0])], p[static_cast<size_t>(t[1])], p[static_cast<size_t>(t[2])]};
        bool merged = false;
        for (auto& piece : pieces) {
            if (piece.size() >= static_cast<size_t>(b2_maxPolygonVertices)) continue;
            // Find a shared edge (piece has u->v, triangle has v->u).
            for (size_t i = 0; i < piece.size() && !merged; ++i) {
                const b2Vec2& u = piece[i];
                const b2Vec2& v = piece[(i + 1) % piece.size()];
                for (int j = 0; j < 3; ++j) {
                    // Exact comparison works because both sides are copies of the same elements of
                    // p.
                    if (!(tri[static_cast<size_t>(j)] == v && tri[static_cast<size_t>((j + 1) % 3)] == u)) continue;
                    // The triangle's third corner goes between u and v. Piece {0,1,2} and triangle
                    // {0,2,3} share the edge 2->0, so 3 is inserted after 2 and gives {0,1,2,3}.
                    std::vector<b2Vec2> candidate(piece.begin(), piece.begin() + static_cast<long>(i) + 1);
                    candidate.push_back(tri[static_cast<size_t>((j + 2) % 3)]);
                    candidate.insert(candidate.end(), piece.begin() + static_cast<long>(i) + 1, piece.end());
                    if (IsConvex(candidate)) {
                        // u and v refer into the old contents of piece and must not be used after
                        // this; the break and the merged flag end both loops.
                        piece = std::move(candidate);
                        merged = true;
                    }
                    break;
                }
            }
            if (merged) break;
        }
        if (!merged) pieces.push_back(std::move(tri));
    }
    for (const auto& piece : pieces)
        if (auto s = MakeConvex(piece)) out.push_back(std::move(s));
}

}  // namespace qe
