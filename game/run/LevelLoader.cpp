/*
 * Turns the text of a level map into a scene ready to run. Register hooks a resolver into the
 * scene manager; the builder it returns reads the map's text and calls Load, which parses it,
 * validates it and hands it to Build. Build creates the objects and ties them to one LevelManager,
 * whose own object stays inactive until the end. The helpers before them make the scenery and the
 * level objects, and mostly do without a picture or template that is not there. Failures come back
 * to the builder through the error string.
 */
#include "game/run/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/ContentStore.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteStrips.h"
#include "engine/render/Texture.h"
#include "game/camera/CameraScript.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "game/level/BridgeScript.h"
#include "game/level/CollapsingPlatform.h"
#include "game/level/DockScript.h"
#include "game/level/IceScript.h"
#include "game/level/LevelBoxMesh.h"
#include "game/level/LevelMapValidator.h"
#include "game/level/OilPump.h"
#include "game/level/OilScript.h"
#include "game/level/SleepingObject.h"
#include "game/level/TerrainScript.h"
#include "game/level/WaterScript.h"
#include "game/run/BalloonScript.h"
#include "game/run/BalloonSystem.h"
#include "game/run/BillboardScript.h"
#include "game/run/Checkpoint.h"
#include "game/run/CoinGroup.h"
#include "game/run/CoinPlaceholder.h"
#include "game/run/CoinSpawner.h"
#include "game/run/FuelCanScript.h"
#include "game/props/CrushableBgObject.h"
#include "game/props/PumpkinSmash.h"
#include "game/run/LevelManager.h"
#include "game/run/TerrainMeshView.h"
#include "game/vehicles/HeadlightsOnOff.h"

namespace qx {

namespace {

const char* MapFolder = "levels/";

glm::vec4 ParseColor(const std::string& text, const glm::vec4& fallback) {
    // Tiled colours: "#AARRGGBB" or "#RRGGBB".
    if (text.size() != 7 && text.size() != 9) return fallback;
    // Reads two hex digits starting at an index and scales them to 0..1, so "80" becomes 128 /
    // 255, about 0.50. std::stoi throws on text it cannot read, which is why the calls sit inside
    // the try block.
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
    try {
        // Alpha comes first in the nine-character form but last in the vector: "#80FF0000" gives
        // {1, 0, 0, 0.50}.
        if (text.size() == 9) return {byte(3), byte(5), byte(7), byte(1)};
        return {byte(1), byte(3), byte(5), 1.0f};
    } catch (const std::exception&) {
        return fallback;
    }
}

qe::GameObject* SpriteObject(const std::string& name, const std::string& texture, glm::vec3 position,
                             qe::Transform* parent = nullptr) {
    auto* go = qe::GameObject::Create(name);
    // The parent is set before the position, because callers pass a world position even for a
    // child; the other way round, the parent's own offset would be added to it.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPosition(position);
    auto* sprite = go->AddComponent<qe::SpriteRenderer>();
    sprite->sprite = qe::Sprite::Load(texture);
    return go;
}

// A flag on a post: the finish or a checkpoint.
void AddFlag(qe::GameObject* at, const std::string& flagTexture) {
    // Both sprites are placed from the world position of the object they mark, which is the foot
    // of the post. A larger z lies farther from the camera, so 0.5 puts them behind the track at z
    // 0.
    glm::vec3 base = at->transform()->position();
    auto* postGo = SpriteObject("Post", "Textures/flag_post", base + glm::vec3(0, 0.64f, 0.5f), at->transform());
    (void)postGo;
    SpriteObject("Flag", flagTexture, base + glm::vec3(0.36f, 1.05f, 0.5f), at->transform());
}

// The dark rock behind a tunnel, from the ceiling down below the ground,
// just behind the ground strip, so the sky does not show through.
void AddCaveWall(const LevelMap::Object& ceiling) {
    // A ceiling of fewer than two points spans no width, and without the picture there is nothing
    // to draw, so either case leaves the tunnel without a wall.
    if (ceiling.points.size() < 2 || !qe::ContentStore::Exists("Textures/Ground/cave")) return;
    float x0 = ceiling.points.front().x, x1 = x0, top = ceiling.points.front().y;
    for (const glm::vec2& p : ceiling.points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        top = std::max(top, p.y);
    }
    // The wall reaches into the ceiling slab above and well below the ground.
    const float y0 = top - 12.0f, y1 = top + 1.0f;
    // The sprite is placed by its middle. A ceiling from x 10 to 50 whose highest point is 8 gives
    // a wall from y -4 to 9, centred at (30, 2.5).
    auto* wall = SpriteObject("CaveWall", "Textures/Ground/cave", {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 1.2f});
    if (auto* sprite = wall->GetComponent<qe::SpriteRenderer>()) {
        sprite->castShadows = false;
        const glm::vec2 size = sprite->sprite ? sprite->sprite->size() : glm::vec2(1.0f);
        // The scale is the wanted size divided by the picture's own size, so the picture is
        // stretched to the wall whatever its resolution: 40 units of wall over a picture 10 units
        // wide gives 4. Without a sprite the size counts as 1, which avoids reading a null
        // pointer.
        wall->transform()->SetLocalScale({(x1 - x0) / size.x, (y1 - y0) / size.y, 1});
    }
}

// A rock wall at the left end of the ground behind the start, so nothing
// backs off the level into empty sky. Its right face is the ground's end.
void AddStartWall(const LevelMap& map) {
    // Doubles as the "found one" flag: while it is null the first ground point is taken whatever
    // its x, so the starting value of end never competes. Ceilings are left out because the wall
    // has to stand on the ground.
    const LevelMap::Object* leftmost = nullptr;
    glm::vec2 end{0.0f};
    for (const auto& object : map.objects) {
        if (object.type != "Terrain" || object.Bool("ceiling", false)) continue;
        for (const glm::vec2& p : object.points)
            if (!leftmost || p.x < end.x) {
                leftmost = &object;
                end = p;
            }
    }
    if (!leftmost) return;
    constexpr float Width = 1.0f, Below = 2.0f, Above = 30.0f;
    auto* wall = qe::GameObject::Create("StartWall");
    wall->SetLayer(10);  // ground: ghosts stop at it too
    // The box is placed by its centre, hence the halves. For a ground end at (-20, 3) the centre
    // is (-20.5, 17) and the height 32, so the right face is at x -20 and the wall runs from y 1
    // to y 33.
    wall->transform()->SetPosition({end.x - Width * 0.5f, end.y + (Above - Below) * 0.5f, 0});
    auto* box = wall->AddComponent<qe::BoxCollider2D>();
    box->SetSize({Width, Above + Below});
    // The collider is complete at this point, so a missing picture costs only the look and the
    // wall still stops the vehicle.
    if (!qe::ContentStore::Exists("Textures/Ground/rock")) return;
    auto* look = SpriteObject("Rock", "Textures/Ground/rock", wall->transform()->position() + glm::vec3(0, 0, 0.2f),
                              wall->transform());
    if (auto* sprite = look->GetComponent<qe::SpriteRenderer>()) {
        sprite->castShadows = false;
        const glm::vec2 size = sprite->sprite ? sprite->sprite->size() : glm::vec2(1.0f);
        look->transform()->SetLocalScale({Width / size.x, (Above + Below) / size.y, 1});
    }
}

// Balloons on ropes for a celebration, fanned over the flag: the ropes start
// near the ground either side of the post, the middle balloons fly highest.
void AddBalloons(BalloonSystem* celebration, int count, int firstTint, const std::string& where) {
    constexpr int MaxBalloons = 12;
    // A count of zero or less is a valid way for a map to ask for no balloons, so it returns
    // without a warning.
    if (count <= 0) return;
    if (count > MaxBalloons) {
        qe::Log::Warning(qe::Format("{0}: {1} balloons are too many; it gets {2}", where, count, MaxBalloons));
        count = MaxBalloons;
    }
    const char* balloonPath = "Prefabs/Level/balloon";
    qe::GameObject* tpl = qe::ContentStore::Exists(balloonPath) ? qe::ContentStore::LoadPrefab(balloonPath) : nullptr;
    if (!tpl) {
        qe::Log::Warning(where + ": the balloon template is missing; it celebrates without balloons");
        return;
    }
    // The confetti is optional: without its template the path stays as it was and the balloons are
    // still made. A missing balloon template, by contrast, ends the method above.
    if (qe::ContentStore::Exists("Prefabs/Level/confetti")) celebration->confetti.path = "Prefabs/Level/confetti";
    else qe::Log::Warning(where + ": the confetti template is missing; balloons burst without confetti");
    static const glm::vec4 tints[] = {{0.95f, 0.22f, 0.26f, 1}, {1.0f, 0.80f, 0.15f, 1}, {0.22f, 0.55f, 1.0f, 1},
                                      {0.30f, 0.82f, 0.32f, 1}, {0.78f, 0.35f, 0.95f, 1}, {1.0f, 0.55f, 0.15f, 1}};
    qe::Transform* at = celebration->transform();
    glm::vec3 base = at->position();
    // The index of the middle balloon, which may fall between two. With 5 balloons it is 2, so the
    // sides run -1, -0.5, 0, 0.5, 1; with 4 it is 1.5. A single balloon gives 0, and the test in
    // the loop then avoids dividing by zero.
    float middle = static_cast<float>(count - 1) * 0.5f;
    for (int i = 0; i < count; ++i) {
        // -1 at the left end, 1 at the right.
        float side = middle > 0 ? (static_cast<float>(i) - middle) / middle : 0.0f;
        // Each balloon gets a depth of its own, 0.02 behind the one before, so overlapping
        // balloons and ropes do not share a plane.
        float z = 0.6f + 0.02f * static_cast<float>(i);
        auto* anchor = qe::GameObject::Create("RopeStart");
        anchor->transform()->SetParent(at, false);
        anchor->transform()->SetPosition(base + glm::vec3(0.36f * (static_cast<float>(i) - middle), 0.05f, z));
        qe::GameObject* balloon = qe::Instantiate(tpl, at);
        auto* script = balloon ? balloon->GetComponent<BalloonScript>() : nullptr;
        // A template without the script can't be tied to a rope, so the balloon and its anchor are
        // both removed before giving up; otherwise they would stay in the level as loose objects.
        if (!script) {
            qe::Log::Warning(where + ": the balloon template has no BalloonScript");
            if (balloon) qe::Destroy(balloon);
            qe::Destroy(anchor);
            return;
        }
        // Rope length 2.45-3.7; the knot leans out a little so the ropes swing once freed.
        float length = 3.7f - 1.1f * std::abs(side) + (i % 2 ? -0.15f : 0.0f);
        // The sideways shift of the knot, from -0.25 at the left end to 0.25 at the right; the
        // middle balloon of an odd count hangs straight above its anchor.
        float lean = 0.25f * side;
        glm::vec3 knot = anchor->transform()->position() + glm::vec3(lean, 0, 0);
        // Pythagoras keeps the distance from anchor to knot equal to the rope length despite the
        // lean. For the fourth of 5 balloons side is 0.5, length 3.7 - 0.55 - 0.15 = 3.0 and lean
        // 0.125, so the knot sits about 2.997 above the anchor. The max keeps the square root from
        // ever seeing a negative number.
        knot.y += std::sqrt(std::max(0.0f, length * length - lean * lean));
        balloon->transform()->SetPosition(knot + script->offset);
        script->ropeStart = anchor->transform();
        // The tint index wraps around the six colours: three balloons starting at tint 4 get 4, 5
        // and 0.
        if (auto* sprite = balloon->GetComponent<qe::SpriteRenderer>())
            sprite->color = tints[static_cast<size_t>(firstTint + i) % std::size(tints)];
        celebration->balloonsScript.emplace_back(script);
    }
}

// Rolling hills far behind the track, in two rows; the perspective camera
// moves the farther row more slowly, which gives the depth. Each hill is drawn
// as strips that hug its outline: an opaque core (that hides the row behind it
// and is shaded once) under a thin blended edge, so the sky above the outline
// costs nothing. A picture whose pixels are not at hand is drawn as a sprite.
void AddBackdrop(const LevelMap& map) {
    // Scenery with no behaviour of its own: a run that draws nothing skips
    // the strips (the picture's pixels decoded and walked) and its renderers.
    if (qe::LaunchOptions::current().noRender) return;
    // Both ends start at 0, so the span covers x 0 even when the map's points lie entirely to one
    // side of it, and a map without points still gets hills around the origin.
    float lo = 0, hi = 0;
    for (const auto& object : map.objects)
        for (const glm::vec2& p : object.points) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
    auto* backdrop = qe::GameObject::Create("Backdrop");
    struct Row {
        const char* texture;
        float z, y, scale, step;
    };
    // The strips of each picture, built once.
    static std::map<std::string, std::shared_ptr<qe::MeshData>> strips;
    // The set named by the map's "sky" ("<sky>_far", "<sky>_near"); the hills otherwise.
    const std::string sky = map.String("sky", "forest");
    // Falls back row by row, so a sky that brings just one of its two pictures is combined with
    // the standard hills for the other.
    auto picture = [&sky](const char* row, const char* fallback) {
        const std::string own = "Textures/Sky/" + sky + row;
        return qe::ContentStore::Exists(own) ? own : std::string(fallback);
    };
    // These strings must outlive the loop below, because the rows keep bare pointers into them.
    const std::string farPicture = picture("_far", "Textures/Sky/hills_far");
    const std::string nearPicture = picture("_near", "Textures/Sky/hills_near");
    // The step grows with the scale: 10.24 * 14 = 143.36 between far hills and 10.24 * 7 = 71.68
    // between near ones. Changing a scale without its step would open gaps or overlaps between
    // neighbours.
    for (const Row& row : {Row{farPicture.c_str(), 70, -6, 14, 10.24f * 14}, Row{nearPicture.c_str(), 32, -3, 7, 10.24f * 7}}) {
        if (!qe::ContentStore::Exists(row.texture)) continue;
        auto sprite = qe::Sprite::Load(row.texture);
        // A reference into the map, so the mesh built on the next line is kept for later levels
        // too. If no mesh comes back the entry stays null: the row is drawn with sprites and the
        // next level tries again.
        auto& mesh = strips[row.texture];
        if (!mesh) mesh = qe::SpriteStrips::Build(*sprite);
        std::vector<std::shared_ptr<qe::Material>> materials;
        if (mesh) {
            // One pair of materials serves the whole row, the opaque one for the core first and
            // the blended one for the edge second. The hills share them, so changing one changes
            // the row.
            materials = {qe::Material::Create("Unlit/Texture"), qe::Material::Create("Unlit/Transparent")};
            for (auto& m : materials) m->SetTexture("_MainTex", sprite->texture);
        }
        // Runs one step past each end, so the camera still sees hills there. With lo 0 and hi 200
        // the near row stands at -71.68, 0, 71.68, 143.36 and 215.04.
        for (float x = lo - row.step; x <= hi + row.step; x += row.step) {
            qe::GameObject* hill;
            if (mesh) {
                hill = qe::GameObject::Create("Hills");
                hill->transform()->SetParent(backdrop->transform(), false);
                hill->transform()->SetPosition({x, row.y, row.z});
                hill->AddComponent<qe::MeshFilter>()->mesh = mesh;
                auto* renderer = hill->AddComponent<qe::MeshRenderer>();
                renderer->materials = materials;
                renderer->castShadows = false;
                renderer->receiveShadows = false;
                renderer->clippedByOccluders = true;  // most of a hill is behind the ground
                // A near hill's core hides the far row behind it.
                qe::SpriteStrips::CoreOutline(*mesh, renderer->occluderTop, renderer->occluderFloor);
            } else {
                hill = SpriteObject("Hills", row.texture, {x, row.y, row.z}, backdrop->transform());
                if (auto* sr = hill->GetComponent<qe::SpriteRenderer>()) sr->castShadows = false;
            }
            // Applies to both kinds of hill; the z scale stays 1 because the picture is flat.
            hill->transform()->SetLocalScale({row.scale, row.scale, 1});
        }
    }
}

std::shared_ptr<qe::Material> TexturedMaterial(const char* shader, const char* texture) {
    auto material = qe::Material::Create(shader);
    // Without the picture the material is still returned, just with no texture set, so callers
    // need no null check. Repeat is set on the texture itself because these surfaces can be larger
    // than one copy of the picture.
    if (qe::ContentStore::Exists(texture)) {
        auto t = qe::Texture::Load(texture);
        if (t) t->wrapMode = qe::WrapMode::Repeat;
        material->SetTexture("_MainTex", t);
    }
    return material;
}

// Returns null when there is no such material. Callers either test for that, as the ice does, or
// pass the null on, as the bridge and the dock do.
std::shared_ptr<qe::PhysicsMaterial2D> PhysicsMaterial(const std::string& name) {
    const std::string path = "PhysicsMaterials/" + name;
    return qe::ContentStore::Exists(path) ? qe::ContentStore::Load<qe::PhysicsMaterial2D>(path) : nullptr;
}

// An area object (water, oil, ice) over a map rectangle: the object stands at
// the middle of the rectangle's top edge, its box collider covers it. Built
// inactive so the component's creation sees its settings.
template <class T>
T* AreaObject(const LevelMap::Object& object, const char* name, int layer) {
    auto* go = qe::GameObject::Create(object.name.empty() ? name : object.name);
    // The caller has to finish the settings and then activate the object; one that forgets leaves
    // the area asleep.
    go->SetActive(false);
    go->SetLayer(layer);
    go->transform()->SetPosition({object.center().x, object.position.y, 0});
    const glm::vec2 size = object.size;
    auto* box = go->AddComponent<qe::BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset({0, -size.y * 0.5f});
    auto* area = go->AddComponent<T>();
    // The same rectangle as the collider, relative to the object, with y pointing up: an area 4
    // wide and 2 high gives {-2, -2, 4, 2}, whose top edge lies at the object's own height.
    // Collider and rect must change together, or the drawn area and the touched one drift apart.
    area->rect = {-size.x * 0.5f, -size.y, size.x, size.y};
    return area;
}

// Water, oil, ice, oil pumps, bridges, docks and collapsing platforms.
bool BuildLevelObject(const LevelMap::Object& object, LevelManager* manager) {
    // The result says whether the type belongs here, not whether something was built: a bridge
    // with the wrong number of points or a pump without its template still gives true. On false,
    // Build goes on to test its remaining types.
    const std::string& type = object.type;
    if (type == "Water") {
        auto* water = AreaObject<WaterScript>(object, "Water", qe::LayerMask::NameToLayer("Water"));
        water->material = TexturedMaterial("Unlit/Transparent", "Textures/Level/water");
        // The component's own value serves as the fallback, so a map that leaves out a property
        // keeps the default set in the class. The drag here and the oil's settings below work the
        // same way.
        water->forceMagnitude = object.Float("force", water->forceMagnitude);
        water->drag = object.Float("drag", water->drag);
        water->waterSplashFX.path = "Prefabs/Level/water_splash";
        water->sfx = qe::AudioClip::Load("Sounds/splash");
        water->levelManager = manager;
        // Activation comes after the last setting, since the component's creation reads them. The
        // renderer is looked up only afterwards, and the test allows for there being none.
        water->gameObject()->SetActive(true);
        if (auto* r = water->GetComponent<qe::MeshRenderer>()) r->castShadows = false;
    } else if (type == "Oil") {
        // Oil shares the layer of water, so layer-based rules treat the two alike.
        auto* oil = AreaObject<OilScript>(object, "Oil", qe::LayerMask::NameToLayer("Water"));
        oil->material = TexturedMaterial("Unlit/Transparent", "Textures/Level/oil");
        oil->density = object.Float("density", oil->density);
        oil->linearDrag = object.Float("drag", oil->linearDrag);
        oil->waterSplashFX.path = "Prefabs/Level/oil_splash";
        oil->sfx = qe::AudioClip::Load("Sounds/splash");
        oil->levelManager = manager;
        oil->gameObject()->SetActive(true);
        if (auto* r = oil->GetComponent<qe::MeshRenderer>()) r->castShadows = false;
    } else if (type == "Ice") {
        auto* ice = AreaObject<IceScript>(object, "Ice", 10);
        ice->material = TexturedMaterial("Lit/Texture", "Textures/Level/ice");
        // A fresh material for each ice area, filled from the loaded one by value. Writing the
        // map's friction straight into the loaded material would alter it for its other users.
        auto slippery = std::make_shared<qe::PhysicsMaterial2D>();
        if (auto shipped = PhysicsMaterial("ice")) *slippery = *shipped;
        // The map's value wins, then the friction already in the material if it is above 0, then
        // 0.03. A stored friction of 0 therefore counts as not set, while a map may still ask for
        // 0 itself.
        slippery->friction = object.Float("friction", slippery->friction > 0 ? slippery->friction : 0.03f);
        ice->physicsMaterial = slippery;
        ice->gameObject()->SetActive(true);
    } else if (type == "OilPump") {
        const char* path = "Prefabs/Level/oil_pump";
        if (qe::GameObject* tpl = qe::ContentStore::Exists(path) ? qe::ContentStore::LoadPrefab(path) : nullptr) {
            qe::GameObject* pump = qe::Instantiate(tpl);
            // The clamp keeps both the depth and the script's index within 0 to 4. Distance 2 puts
            // the pump at z 6.8; a map asking for 7 gets 4 and z 12.8.
            const int distance = std::clamp(object.Int("distance", 0), 0, 4);
            pump->transform()->SetPosition({object.position.x, object.position.y, 0.8f + 3.0f * static_cast<float>(distance)});
            if (auto* script = pump->GetComponent<OilPump>()) script->distanceIndex = distance;
        }
    } else if (type == "Bridge") {
        // A bridge hangs between exactly two points. Other counts are skipped but still answered
        // with true, so Build does not report the class as unknown.
        if (object.points.size() != 2) return true;
        const glm::vec2 a = object.points[0], b = object.points[1];
        auto* go = qe::GameObject::Create(object.name.empty() ? "Bridge" : object.name);
        go->SetActive(false);
        go->transform()->SetPosition({a.x, a.y, 0});
        auto* bridge = go->AddComponent<BridgeScript>();
        // The far end is relative to the object, which stands at the first point: from (10, 2) to
        // (18, 3) it is (8, 1, 0).
        bridge->end = {b - a, 0};
        bridge->segmentTemplate.path = "Prefabs/Level/bridge_plank";
        bridge->segmentMaterial = PhysicsMaterial("wood");
        // Planks heavy enough for the solver to keep the chain together under a vehicle.
        bridge->segmentMass = object.Float("plankMass", 0.3f);
        go->AddComponent<SleepingObject>();
        go->SetActive(true);
    } else if (type == "Dock") {
        qe::GameObject* go = DockScript::CreateFromMap(object);
        if (auto* dock = go->GetComponent<DockScript>()) {
            dock->material = PhysicsMaterial("wood");
            dock->materials = {TexturedMaterial("Lit/Texture", "Textures/Level/dock")};
        }
    } else if (type == "CollapsingPlatform") {
        auto* go = qe::GameObject::Create(object.name.empty() ? "CollapsingPlatform" : object.name);
        // Kept inactive until the collider, the board and the manager are in place, so the
        // platform does not start half set up.
        go->SetActive(false);
        go->SetLayer(10);
        const glm::vec2 c = object.center();
        go->transform()->SetPosition({c.x, c.y, 0});
        auto* box = go->AddComponent<qe::BoxCollider2D>();
        box->SetSize(object.size);
        const bool trigger = object.Bool("trigger", false);
        box->SetIsTrigger(trigger);
        // The board: the dock's picture on a box mesh over the rectangle.
        auto* look = qe::GameObject::Create("Board");
        look->transform()->SetParent(go->transform(), false);
        auto* mesh = look->AddComponent<qe::MeshFilter>();
        // Unlike the area objects, the platform stands at the middle of its rectangle, so the
        // board reaches half its size each way: 4 by 0.5 gives {-2, -0.25, 4, 0.5}, matching the
        // collider, which has no offset.
        LevelRect rect{-object.size.x * 0.5f, -object.size.y * 0.5f, object.size.x, object.size.y};
        mesh->mesh = LevelBoxMesh::Build(rect, 1.6f);
        auto* renderer = look->AddComponent<qe::MeshRenderer>();
        renderer->materials = {TexturedMaterial("Lit/Texture", "Textures/Level/dock")};
        auto* platform = go->AddComponent<CollapsingPlatform>();
        platform->audioClip = qe::AudioClip::Load("Sounds/head_smash");
        platform->levelManager = manager;
        go->SetActive(true);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool LevelLoader::Exists(const std::string& name) { return qe::ContentStore::Exists(MapFolder + name); }

void LevelLoader::Register() {
    // Makes repeated calls harmless: a second one would otherwise add a second resolver for the
    // same maps.
    static bool registered = false;
    if (registered) return;
    registered = true;
    qe::SceneManager::AddResolver([](const std::string& name) -> qe::SceneManager::Builder {
        if (!Exists(name)) return nullptr;
        // The name is captured by value, since the builder can run after the resolver's argument
        // is gone. The text is read when the builder runs, not when the name is resolved.
        return [name](qe::Scene& scene) {
            auto text = qe::ContentStore::ReadText(MapFolder + name);
            // Set in advance for the case where no text comes back: Load is then not called, and
            // the log still gets a reason.
            std::string error = name + ": the map is missing";
            if (text && Load(scene, name, *text, &error)) return;
            // A refused map is never ridden: the player goes back to the start screen.
            qe::Log::Error("Level " + name + " cannot be loaded: " + error);
            if (qe::SceneManager::Exists("Main")) qe::SceneManager::LoadScene("Main");
        };
    });
}

bool LevelLoader::Load(qe::Scene& scene, const std::string& name, const std::string& text, std::string* error) {
    // A parse failure has already written its reason into error, so returning false is enough.
    auto map = LevelMap::Parse(text, name, error);
    if (!map) return false;
    if (auto problems = LevelMapValidator::Check(*map); !problems.empty()) {
        if (error) {
            *error = problems.front();
            // Each problem starts with the map's name and a two-character separator, kept for the
            // first and cut from the rest: for "forest03" that is 10 characters. Problems must
            // keep this form, because substr throws when the text is shorter than the cut.
            for (size_t i = 1; i < problems.size(); ++i) *error += "; " + problems[i].substr(name.size() + 2);
        }
        return false;
    }
    try {
        Build(scene, *map);
        return true;
    } catch (const std::exception& e) {
        // An exception can leave a level half built, so the scene's root objects are destroyed at
        // once rather than left to run. This clears the whole scene, so nothing worth keeping may
        // be put there before Load.
        for (qe::GameObject* root : scene.GetRootGameObjects()) qe::DestroyImmediate(root);
        if (error) *error = name + ": the level cannot be built: " + e.what();
        return false;
    }
}

// Works in a fixed order: the manager first, since later objects store a pointer to it; then the
// finish, the sounds, the camera and the map's objects; then the scenery and the coin groups.
// Problems such as a missing start or finish are logged and the build goes on.
void LevelLoader::Build(qe::Scene&, const LevelMap& map) {
    // The run controller's object; its first child is the finish line.
    auto* levelGo = qe::GameObject::Create("Level");
    levelGo->SetActive(false);  // wakes once everything is in place
    auto* manager = levelGo->AddComponent<LevelManager>();
    manager->testCarTemplate.path = "Prefabs/Vehicles/rusty";
    manager->gravity = {map.Float("gravityX", 0), map.Float("gravityY", -9.81f)};
    manager->leftLimit = map.Float("leftLimit", -15);
    // The cast drops any fraction, so 1499.9 becomes 1499.
    manager->targetCoinValue = static_cast<int32_t>(map.Float("targetCoinValue", 0));
    manager->particleColor = ParseColor(map.String("particleColor", ""), manager->particleColor);
    // Each world has its own theme ("Sounds/Music/forest" for "forest03").
    const std::string world = map.name.substr(0, map.name.find_last_not_of("0123456789") + 1);
    const std::string theme = "Sounds/Music/" + world;
    manager->themeClip = qe::AudioClip::Load(qe::ContentStore::Exists(theme) ? theme : "Sounds/Music/forest");
    manager->coinAudioClip = qe::AudioClip::Load("Sounds/coin");
    manager->fuelCanAudioClip = qe::AudioClip::Load("Sounds/fuel_can");
    manager->fuelWarningClip = qe::AudioClip::Load("Sounds/fuel_warning");

    const auto finishObjects = map.ObjectsOfType("Finish");
    // The first finish counts; further ones in the map are ignored.
    const LevelMap::Object* finishes = finishObjects.empty() ? nullptr : finishObjects.front();
    auto* finishGo = qe::GameObject::Create("Finish");
    // Has to come before the sound sources are added below, because the finish must be the first
    // child of the level object. It is made even when the map has none, which keeps that order
    // intact.
    finishGo->transform()->SetParent(levelGo->transform(), false);
    if (finishes) {
        glm::vec2 c = finishes->center();
        // The foot of the flag goes to the middle of the rectangle's lower edge: with the centre
        // at y 5 and a height of 4 that is y 3.
        finishGo->transform()->SetPosition({c.x, c.y - finishes->size.y * 0.5f, 0});
    } else {
        qe::Log::Error("Level " + map.name + " has no Finish");
    }
    auto* finishCelebration = finishGo->AddComponent<BalloonSystem>();
    finishCelebration->levelManager = manager;
    finishCelebration->sfxCheering = qe::AudioClip::Load("Sounds/cheering");
    finishCelebration->sfxFireworks = qe::AudioClip::Load("Sounds/fireworks");
    AddFlag(finishGo, "Textures/flag_finish");
    AddBalloons(finishCelebration, finishes ? finishes->Int("balloons", 5) : 5, 0,
                "Level " + map.name + ": the finish");

    // Sound sources of the run.
    auto addSource = [&](const char* name) {
        auto* go = qe::GameObject::Create(name);
        go->transform()->SetParent(levelGo->transform(), false);
        auto* source = go->AddComponent<qe::AudioSource>();
        source->playOnAwake = false;
        // The run's sounds are effects: the effects switch and muting reach them.
        std::string group;
        // The call fills group with the name that FindGroup then looks up. Without the mixer the
        // source keeps its default output and still works.
        if (auto mixer = qe::AudioMixer::FromReference("Audio/MainMixer#SFX", group))
            source->outputAudioMixerGroup = mixer->FindGroup(group);
        return source;
    };
    manager->sfxAudioSource = addSource("Effects");
    manager->engineAudioSource = addSource("Engine");
    manager->engineHighAudioSource = addSource("EngineHigh");

    // Camera.
    auto* cameraGo = qe::GameObject::Create("Main Camera");
    cameraGo->tag = "MainCamera";
    auto* camera = cameraGo->AddComponent<qe::Camera>();
    // The map's "skyColor" (a night level's dark blue); a day's blue otherwise.
    camera->backgroundColor = ParseColor(map.String("skyColor", ""), {0.50f, 0.74f, 0.95f, 1.0f});
    cameraGo->AddComponent<CameraScript>();
    manager->camera = cameraGo;

    // The ground's pictures, repeating along the track: grass, and rock for ceilings.
    auto repeating = [](const char* path) -> std::shared_ptr<qe::Texture> {
        if (!qe::ContentStore::Exists(path)) return nullptr;
        auto texture = qe::Texture::Load(path);
        if (texture) texture->wrapMode = qe::WrapMode::Repeat;
        return texture;
    };
    // The map's "ground" names the picture ("sand" for the beach); grass otherwise.
    const std::string groundPath = "Textures/Ground/" + map.String("ground", "grass");
    // The ground falls back in stages: the map's own picture, then grass, then null. Rock falls
    // back to whatever the ground got, so a ceiling ends up without a picture only when the ground
    // has none either.
    std::shared_ptr<qe::Texture> groundTexture =
        repeating(qe::ContentStore::Exists(groundPath) ? groundPath.c_str() : "Textures/Ground/grass");
    std::shared_ptr<qe::Texture> rockTexture = repeating("Textures/Ground/rock");
    if (!rockTexture) rockTexture = groundTexture;

    // Remembered for the coin groups, which are built after the loop. With several spawners in a
    // map the last one gets both the groups and the manager's pointer.
    qe::GameObject* spawner = nullptr;
    for (const auto& object : map.objects) {
        const std::string& type = object.type;
        glm::vec2 c = object.center();
        if (type == "Start") {
            manager->startPosition = {object.position.x, object.position.y, 0};
        } else if (type == "Terrain") {
            qe::GameObject* ground = TerrainScript::CreateFromMap(object);
            auto* view = ground->AddComponent<TerrainMeshView>();
            if (auto* terrain = ground->GetComponent<TerrainScript>()) {
                const auto& texture = terrain->ceiling ? rockTexture : groundTexture;
                // Only ceilings get the wall, as it covers the open background of a tunnel.
                if (terrain->ceiling) AddCaveWall(object);
                if (texture) {
                    auto material = qe::Material::Create("Lit/Texture");
                    material->SetTexture("_MainTex", texture);
                    terrain->materials = {material};
                    // The bands are switched off only when there is a picture to show; otherwise
                    // they stay and the vertex-colour material draws them.
                    view->colourBands = false;
                } else {
                    terrain->materials = {qe::Material::Create("Lit/VertexColor")};
                }
            }
        } else if (type == "Checkpoint") {
            // The flag and its balloons stay for the celebration; the pick-up
            // area is a child of its own, which may go once it is touched.
            auto* go = qe::GameObject::Create("Checkpoint " + std::to_string(object.Int("index", 1)));
            // The object stands at the lower edge of the rectangle, where the post has its foot,
            // so the gate's box below is shifted up by half its height to start at the ground.
            go->transform()->SetPosition({c.x, c.y - object.size.y * 0.5f, 0});
            auto* gate = qe::GameObject::Create("Gate");
            gate->transform()->SetParent(go->transform(), false);
            auto* trigger = gate->AddComponent<qe::BoxCollider2D>();
            trigger->SetIsTrigger(true);
            trigger->SetOffset({0, std::max(object.size.y, 2.0f) * 0.5f});
            // A thin or flat rectangle in the map still gives a gate the vehicle can hit: 0.2 by 1
            // becomes 0.5 by 2, with an offset of 1. The offset above uses the same minimum height
            // and must keep doing so.
            trigger->SetSize({std::max(object.size.x, 0.5f), std::max(object.size.y, 2.0f)});
            auto* marker = gate->AddComponent<Checkpoint>();
            marker->levelManager = manager;
            auto* celebration = go->AddComponent<BalloonSystem>();
            celebration->levelManager = manager;
            celebration->sfxCheering = qe::AudioClip::Load("Sounds/cheering");
            celebration->sfxFireworks = qe::AudioClip::Load("Sounds/fireworks");
            AddFlag(go, "Textures/flag_checkpoint");
            // The first tint depends on the index, so neighbouring flags differ: checkpoint 1
            // starts at tint 2, checkpoint 2 at tint 4. An index of 2 fills the manager's second
            // slot and any other value the first, where a later checkpoint replaces an earlier
            // one.
            AddBalloons(celebration, object.Int("balloons", 3), 2 * object.Int("index", 1),
                        "Level " + map.name + ": " + go->name);
            (object.Int("index", 1) == 2 ? manager->checkpoint2 : manager->checkpoint1) = celebration;
        } else if (type == "FuelCan") {
            if (qe::GameObject* tpl = qe::ContentStore::LoadPrefab("Prefabs/Level/fuel_can")) {
                qe::GameObject* can = qe::Instantiate(tpl);
                can->transform()->SetPosition({object.position.x, object.position.y, 0});
                // Without this pointer the can would still be picked up, but its OnCollected would
                // do nothing.
                if (auto* script = can->GetComponent<FuelCanScript>()) script->levelManager = manager;
            }
        } else if (type == "CoinSpawner") {
            spawner = qe::GameObject::Create("CoinSpawner");
            spawner->transform()->SetPosition({object.position.x, object.position.y, 0});
            auto* coins = spawner->AddComponent<CoinSpawner>();
            coins->slope = object.Float("slope", 1);
            coins->intercept = object.Float("intercept", 0.25f);
            coins->goldCoinTemplate.path = "Prefabs/Level/coin_gold";
            coins->silverCoinTemplate.path = "Prefabs/Level/coin_silver";
            coins->bronzeCoinTemplate.path = "Prefabs/Level/coin_bronze";
            manager->coinSpawner = coins;
        } else if (type == "Prop") {
            std::string path = object.String("prefab", "");
            // An empty path is not looked up but ends in the same warning as a prefab that fails
            // to load; the level goes on without the prop.
            if (qe::GameObject* tpl = path.empty() ? nullptr : qe::ContentStore::LoadPrefab(path)) {
                qe::GameObject* prop = qe::Instantiate(tpl);
                // Depth 3 is the default, which puts a prop behind the track unless the map says
                // otherwise.
                prop->transform()->SetPosition({object.position.x, object.position.y, object.Float("z", 3)});
                float scale = object.Float("scale", 1);
                prop->transform()->SetLocalScale({scale, scale, 1});
                // Breakables play their sound through the run.
                for (auto* pumpkin : prop->GetComponentsInChildren<PumpkinSmash>()) pumpkin->levelManager = manager;
                for (auto* crushable : prop->GetComponentsInChildren<CrushableBgObject>())
                    crushable->levelManager = manager;
            } else {
                qe::Log::Warning("Level " + map.name + ": prop \"" + path + "\" not found");
            }
        } else if (BuildLevelObject(object, manager)) {
            // Built above.
        } else if (type == "CoinGroup" || type == "Finish") {
            // Built before and after this pass.
        } else if (type == "Headlights") {
            // A zone (tunnel mouth, tunnel exit) that switches the vehicle's lights.
            auto* go = qe::GameObject::Create(object.name.empty() ? "Headlights" : object.name);
            go->transform()->SetPosition({c.x, c.y, 0});
            auto* zone = go->AddComponent<qe::BoxCollider2D>();
            zone->SetIsTrigger(true);
            // The minimum of 0.5 each way keeps a zone drawn as a line or a point from becoming an
            // empty box.
            zone->SetSize({std::max(object.size.x, 0.5f), std::max(object.size.y, 0.5f)});
            go->AddComponent<HeadlightsOnOff>()->turnLightsOn = object.Bool("on", true);
        } else if (type == "Sign") {
            auto* go = qe::GameObject::Create("Sign");
            go->transform()->SetPosition({object.position.x, object.position.y, 0});
            auto* sign = go->AddComponent<BillboardScript>();
            sign->levelManager = manager;
            sign->precision = object.Float("precision", 100);
        } else {
            // An unknown class is reported with its id and name so it can be found in the map, and
            // then skipped; the remaining objects are still built.
            qe::Log::Error(qe::Format("Level {0}: object {1} (\"{2}\") has the unknown class \"{3}\"", map.name,
                                      object.id, object.name, type));
        }
    }
    if (map.ObjectsOfType("Start").empty()) qe::Log::Error("Level " + map.name + " has no Start");
    AddStartWall(map);
    AddBackdrop(map);
    // Coin groups go under the spawner, in map order.
    for (const LevelMap::Object* object : map.ObjectsOfType("CoinGroup")) {
        // The groups wait until after the loop because a map may list them before their spawner.
        // Without a spawner one message is enough for them all, hence the break.
        if (!spawner) {
            qe::Log::Error("Level " + map.name + ": coin group without a CoinSpawner");
            break;
        }
        auto* group = qe::GameObject::Create("CoinGroup");
        group->transform()->SetParent(spawner->transform(), false);
        group->AddComponent<CoinGroup>();
        for (const glm::vec2& p : object->points) {
            auto* slot = qe::GameObject::Create("Slot");
            slot->transform()->SetParent(group->transform(), false);
            // The map's points are world positions, so the slot is placed after it has its parent,
            // and moving the spawner object in the map does not shift the coins.
            slot->transform()->SetPosition({p.x, p.y, 0});
            slot->AddComponent<CoinPlaceholder>();
        }
    }
    // Comes last: the manager, the finish and the sound sources beneath it wake only now, when the
    // camera, start position, checkpoints and coin slots are set. Objects outside this parent were
    // not held back by it.
    levelGo->SetActive(true);
}

}  // namespace qx
