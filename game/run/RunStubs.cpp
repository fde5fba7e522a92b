/*
 * Registers nine run components with the engine and gives methods of theirs and of
 * CollectableScript bodies that do no work. Callbacks and spawn calls return at once, position and
 * layout queries answer zero, and the text query answers an empty string. CollectableScript gets
 * its bodies here but no registration of its own. No state is written anywhere, so these calls may
 * come in any order.
 */
#include "engine/core/ComponentRegistry.h"
#include "game/run/BalloonScript.h"
#include "game/run/BalloonSystem.h"
#include "game/run/BillboardScript.h"
#include "game/run/Checkpoint.h"
#include "game/run/CoinGroup.h"
#include "game/run/CoinPlaceholder.h"
#include "game/run/CoinScript.h"
#include "game/run/CoinSpawner.h"
#include "game/run/FuelCanScript.h"
#include "game/run/LevelManager.h"
#include "game/vehicles/CarScript.h"

namespace qx {
QE_REGISTER_COMPONENT(CoinScript);
QE_REGISTER_COMPONENT(FuelCanScript);
QE_REGISTER_COMPONENT(Checkpoint);
QE_REGISTER_COMPONENT(CoinPlaceholder);
QE_REGISTER_COMPONENT(CoinGroup);
QE_REGISTER_COMPONENT(CoinSpawner);
QE_REGISTER_COMPONENT(BalloonSystem);
QE_REGISTER_COMPONENT(BalloonScript);
QE_REGISTER_COMPONENT(BillboardScript);
// Only the Behaviour part is passed on; a CollectableScript member without an entry here starts
// from its default initializer instead of the source's value.
CollectableScript::CollectableScript(const CollectableScript& o) : qe::Behaviour(o) {}
void CollectableScript::Start() {}
void CollectableScript::OnTriggerEnter2D(qe::Collider2D*) {}
void CollectableScript::LateUpdate() {}
void CollectableScript::Hide() {}
// Each Fields override in this group calls its direct base, so the visitor reaches Behaviour's
// fields through the whole chain.
void CollectableScript::Fields(qe::FieldVisitor& v) { Behaviour::Fields(v); }
void CoinScript::OnCollected() {}
void CoinScript::Fields(qe::FieldVisitor& v) { CollectableScript::Fields(v); }
void FuelCanScript::OnCollected() {}
void Checkpoint::OnCollected() {}
void CoinPlaceholder::Spawn(LevelManager*, qe::GameObject*, int32_t) {}
float CoinGroup::position() const { return 0; }
// The incoming value is handed straight back, as in CoinSpawner::SpawnGroup: 50 in gives 50 out,
// with no object spawned.
int32_t CoinGroup::Spawn(LevelManager*, qe::GameObject*, qe::GameObject*, qe::GameObject*, int32_t v) { return v; }
void CoinSpawner::Spawn(LevelManager*, int32_t) {}
float CoinSpawner::Y(float, float, float) { return 0; }
float CoinSpawner::Area(float, float, float, float) { return 0; }
float CoinSpawner::X(const LevelManager&, const CoinGroup&) { return 0; }
int32_t CoinSpawner::Value(int32_t, float, float, float, float, float) { return 0; }
int32_t CoinSpawner::SpawnGroup(LevelManager*, CoinGroup&, int32_t v) { return v; }
void CoinSpawner::Fields(qe::FieldVisitor& v) { Behaviour::Fields(v); }
void BalloonSystem::Celebrate() {}
void BalloonSystem::Fields(qe::FieldVisitor& v) { Behaviour::Fields(v); }
// The co_return makes this a coroutine; without it the body would be a plain function that returns
// no Routine.
qe::Routine BalloonSystem::Burst() { co_return; }
void BalloonScript::Start() {}
void BalloonScript::OnBecameVisible() {}
void BalloonScript::DestroyBalloon() {}
glm::vec3 BalloonScript::Position() const { return {}; }
void BalloonScript::Fields(qe::FieldVisitor& v) { Behaviour::Fields(v); }
void BillboardScript::Start() {}
std::string BillboardScript::Text(float, float) { return {}; }
void BillboardScript::Fields(qe::FieldVisitor& v) { Behaviour::Fields(v); }
}  // namespace qx
