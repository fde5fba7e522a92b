/*
 * Checks how long objects live and what they are told on the way: deferred and delayed
 * destruction, late awakening, scene loads, and objects built from JSON documents or copied from
 * others. Probe behaviours write their callbacks to a global log, and qe::Ref handles, which turn
 * empty when their object goes, show the moment of destruction where a raw pointer would dangle.
 * Destroy and LoadSceneAsync take effect in later frames, so tests pump Advance before they look
 * at the outcome.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDocument.h"
#include "support/EngineFixture.h"

namespace {

// Outlives the single test, so the fixture empties it in SetUp.
std::vector<std::string> g_log;

// Has one reference of each kind, to an object, to a component and a list of transforms, so that
// documents and copies can be tested on all of them.
class Probe : public qe::Behaviour {
    QE_COMPONENT(Probe)
    std::string label;
    qe::Ref<qe::GameObject> other;
    qe::Ref<Probe> peer;
    std::vector<qe::Ref<qe::Transform>> list;
    float speed = 1;
    // Documents fill the fields under the names given here, so a field left out could not be set
    // from JSON.
    void Fields(qe::FieldVisitor& v) override {
        QE_FIELD(v, label);
        QE_FIELD(v, other);
        QE_FIELD(v, peer);
        QE_FIELD(v, list);
        QE_FIELD(v, speed);
    }
    void Awake() override { g_log.push_back(label + ":Awake"); }
    void Start() override { g_log.push_back(label + ":Start"); }
    void OnDisable() override { g_log.push_back(label + ":OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ":OnDestroy"); }
};
// Makes the type known to documents by the name "Probe".
QE_REGISTER_COMPONENT(Probe);

class ObjectLifetimeTest : public qxtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_log.clear();
    }
};

TEST_F(ObjectLifetimeTest, DestroyIsDeferredAndTakesChildren) {
    auto* parent = qe::GameObject::Create("Parent");
    auto* child = qe::GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    qe::Ref<qe::GameObject> p(parent), c(child);
    qe::Ref<Probe> probe(child->AddComponent<Probe>());
    qe::Destroy(parent);
    // Still alive: Destroy only marks the parent, and the frame below removes it together with its
    // child and the child's component.
    EXPECT_TRUE(p && c && probe);
    Advance(1);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_FALSE(probe);
    EXPECT_EQ(qe::FindGameObject("Child"), nullptr);
}

TEST_F(ObjectLifetimeTest, DestroyingAComponentLeavesItsObject) {
    auto* go = qe::GameObject::Create("A");
    auto* probe = go->AddComponent<Probe>();
    // Set after Awake has run, but in time for the OnDestroy entry checked at the end.
    probe->label = "p";
    qe::Ref<Probe> handle(probe);
    qe::Destroy(probe);
    Advance(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(qe::FindGameObject("A"), go);
    EXPECT_EQ(g_log.back(), "p:OnDestroy");
}

TEST_F(ObjectLifetimeTest, DelayedDestroyWaitsForGameTime) {
    qe::Ref<qe::GameObject> go(qe::GameObject::Create("A"));
    qe::Destroy(go.get(), 0.5f);
    // 24 * 0.02 s is 0.48 s, just short of the delay; two more frames make 0.52 s.
    Advance(24, 0.02f);
    EXPECT_TRUE(go);
    Advance(2, 0.02f);
    EXPECT_FALSE(go);
}

TEST_F(ObjectLifetimeTest, InactiveObjectsAwakeWhenFirstActivated) {
    auto* go = qe::GameObject::Create("A");
    go->SetActive(false);
    // Awake waits for the first activation on an inactive object, so the label set here is already
    // in place when it is logged.
    go->AddComponent<Probe>()->label = "late";
    EXPECT_TRUE(g_log.empty());
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late:Awake"}));
    Advance(1);
    EXPECT_EQ(g_log.back(), "late:Start");
}

// Makes one object that goes with its scene and one that is taken out of it, to tell the two apart
// when the next scene replaces this one.
void BuildLevelA(qe::Scene&) {
    qe::GameObject::Create("LevelA");
    auto* keeper = qe::GameObject::Create("Keeper");
    qe::DontDestroyOnLoad(keeper);
}
void BuildLevelB(qe::Scene&) { qe::GameObject::Create("LevelB"); }
QE_REGISTER_SCENE("TestLevelA", BuildLevelA);
QE_REGISTER_SCENE("TestLevelB", BuildLevelB);

TEST_F(ObjectLifetimeTest, SceneLoadsFinishOnALaterFrameAndPersistentObjectsSurvive) {
    auto op = qe::SceneManager::LoadSceneAsync("TestLevelA");
    EXPECT_FALSE(op->isDone());
    // A load takes two frames: the first brings progress to 0.9 without finishing, the second
    // completes it.
    Advance(1);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    Advance(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(qe::SceneManager::GetActiveScene()->name(), "TestLevelA");
    qe::Ref<qe::GameObject> levelA(qe::FindGameObject("LevelA"));
    qe::Ref<qe::GameObject> keeper(qe::FindGameObject("Keeper"));
    ASSERT_TRUE(levelA && keeper);

    auto add = qe::SceneManager::LoadSceneAsync("TestLevelB", qe::LoadSceneMode::Additive);
    Advance(2);
    ASSERT_TRUE(add->isDone());
    EXPECT_TRUE(levelA);
    EXPECT_EQ(qe::SceneManager::sceneCount(), 2);

    // Without the additive mode, the load replaces both open scenes. LevelA goes, Keeper stays,
    // and the count of 1 shows that the place where Keeper lives is not counted as a scene.
    qe::SceneManager::LoadSceneAsync("TestLevelB");
    Advance(2);
    EXPECT_FALSE(levelA);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(qe::SceneManager::sceneCount(), 1);
}

TEST_F(ObjectLifetimeTest, UnknownSceneFailsWithAnError) {
    qe::LogCapture log;
    auto op = qe::SceneManager::LoadSceneAsync("NoSuchScene");
    Advance(2);
    // A failed load still counts as done, so code waiting for it is not held for ever; `failed`
    // tells the difference.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "NoSuchScene"));
}

TEST_F(ObjectLifetimeTest, InstantiatedTemplateKeepsReferencesInsideTheCopy) {
    // References are written as paths: "Wheel" names the child, "." gives the Car itself, and "/"
    // leads from the wheel back to the root.
    auto doc = nlohmann::json::parse(R"({
      "name": "Car", "layer": 8,
      "components": [ { "type": "Probe", "label": "body", "other": "Wheel", "peer": "Wheel",
                        "list": [".", "Wheel"], "speed": 4.5 } ],
      "children": [ { "name": "Wheel", "position": [1, 2, 0],
                      "components": [ { "type": "Probe", "label": "wheel", "peer": "/" } ] } ]
    })");
    qe::GameObject* prefab = qe::ObjectDocument::Build(doc, "test car", engine().prefabScene());
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(g_log.empty());  // templates are inert

    // Each reference has to lead into the copy. One still pointing at the template would have the
    // right name but reach an inert object.
    qe::GameObject* copy = qe::Instantiate(prefab);
    auto* body = copy->GetComponent<Probe>();
    auto* wheel = copy->transform()->Find("Wheel")->gameObject();
    EXPECT_EQ(copy->layer(), 8);
    EXPECT_FLOAT_EQ(body->speed, 4.5f);
    EXPECT_EQ(body->other.get(), wheel);
    EXPECT_EQ(body->peer.get(), wheel->GetComponent<Probe>());
    ASSERT_EQ(body->list.size(), 2u);
    EXPECT_EQ(body->list[0].get(), copy->transform());
    EXPECT_EQ(body->list[1].get(), wheel->transform());
    EXPECT_EQ(wheel->GetComponent<Probe>()->peer.get(), body);
    EXPECT_EQ(wheel->transform()->position(), glm::vec3(1, 2, 0));
    // The copy wakes up; the template does not.
    EXPECT_EQ(g_log, (std::vector<std::string>{"body:Awake", "wheel:Awake"}));

    // Copying a live object follows the same rule: the reference moves on to the second copy's own
    // wheel.
    qe::GameObject* second = qe::Instantiate(copy);
    EXPECT_EQ(second->GetComponent<Probe>()->other.get(), second->transform()->Find("Wheel")->gameObject());
}

TEST_F(ObjectLifetimeTest, DocumentErrorsNameTheDocument) {
    qe::LogCapture log;
    auto doc = nlohmann::json::parse(R"({ "name": "X", "components": [ { "type": "Nope" },
        { "type": "Probe", "speed": "fast", "other": "Missing" } ] })");
    // Errors cost only the part they concern. The unknown component is left out, the Probe is
    // still made, and its speed keeps the default of 1 because "fast" is no number.
    qe::GameObject* go = qe::ObjectDocument::Build(doc, "broken.json", nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(log.Contains(qe::LogLevel::Error, "broken.json: unknown component type \"Nope\""));
    EXPECT_TRUE(log.Contains("speed"));
    EXPECT_TRUE(log.Contains("\"Missing\""));
    EXPECT_FLOAT_EQ(go->GetComponent<Probe>()->speed, 1.0f);
}

}  // namespace
