// Which step each tutorial names, from the game state and the screens shown.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/GameManagerImpl.h"
#include "game/core/GameSettings.h"
#include "game/core/Level.h"
#include "game/core/VehicleIdentity.h"
#include "game/tutorial/FirstLevelTutorial.h"
#include "game/tutorial/Instructor.h"
#include "game/tutorial/UpgradeTutorial.h"
#include "support/EngineFixture.h"

namespace qxtest {
namespace {

// The tests call Next() on a tutorial directly, with no instructor and no frames in between. Each
// step sits on a named object, so a result can be compared as text.
class TutorialRulesTest : public EngineFixture {
protected:
    // Null entries in the level list are skipped, and an unknown identifier gives a null level.
    std::shared_ptr<qx::Level> Find(const std::string& id) {
        for (auto& l : qx::GameManager::settings()->levels)
            if (l && l->identifier == id) return l;
        return nullptr;
    }
    qx::TutorialStep* Step(const std::string& name) {
        auto* go = qe::GameObject::Create(name);
        auto* s = go->AddComponent<qx::TutorialStep>();
        return s;
    }
    // A ride that did not complete still makes a score, with 0.5 in place of 1. That differs from
    // having no entry at all, and the upgrade tutorial treats the two differently.
    static qx::PlayerState::Score Ride(bool completed) {
        return qx::PlayerState::Score(completed ? 1.0f : 0.5f, completed, 200, 40, completed, false, false);
    }
    std::string freeVehicle() {
        // The cast gives null both when no vehicle is found and when it is not a VehicleIdentity.
        // Either way the result is an empty string, which the upgrade test rejects before using it
        // as a key.
        auto* v = dynamic_cast<const qx::VehicleIdentity*>(
            qx::GameManagerImpl::FindVehicle(qx::GameManager::settings()->freeVehicle.get()));
        return v ? v->vehicleIdentifier() : "";
    }
    // A null step reads as "none", so the expectations can name the absence of a step like any
    // other answer.
    static std::string Name(qx::TutorialStep* s) { return s ? s->gameObject()->name : "none"; }
};

TEST_F(TutorialRulesTest, TheTutorialsAreCompletedAfterTheRemoteTutorialLength) {
    std::map<std::string, qx::PlayerState::Score> scores{{"intro01", Ride(true)}, {"intro02", Ride(true)}};
    qx::GameManager::SetBestScores(scores);
    EXPECT_FALSE(qx::Instructor::IsTutorialCompleted()) << "2 of 3";
    scores["forest01"] = Ride(true);
    // The scores are handed over again after the third entry is added. Two completed levels leave
    // the tutorials open and the third closes them.
    qx::GameManager::SetBestScores(scores);
    EXPECT_TRUE(qx::Instructor::IsTutorialCompleted()) << "3 of 3";
}

TEST_F(TutorialRulesTest, FirstLevelTutorialRestartNextEnd) {
    auto* t = qe::GameObject::Create("Tutorial")->AddComponent<qx::FirstLevelTutorial>();
    t->restart = Step("restart");
    t->next = Step("next");
    t->end = Step("end");
    // New objects are active, so the end step is hidden first; otherwise it would count as shown
    // while the restart cases are checked.
    t->end->gameObject()->SetActive(false);
    const auto first = qx::GameManager::settings()->levels.front();
    qx::GameManager::SelectLevel(first);
    EXPECT_EQ(Name(t->Next()), "restart") << "no ride yet";
    qx::GameManager::SetBestScores({{first->identifier, Ride(false)}});
    EXPECT_EQ(Name(t->Next()), "restart") << "a ride that did not complete";
    t->end->gameObject()->SetActive(true);
    EXPECT_EQ(Name(t->Next()), "end") << "the end screen's step while it is shown";
    // The end step's object stays active here and only the component is switched off, which is
    // enough for the completed ride to lead to "next".
    t->end->SetEnabled(false);
    qx::GameManager::SetBestScores({{first->identifier, Ride(true)}});
    EXPECT_EQ(Name(t->Next()), "next");
    qx::GameManager::SelectLevel(qx::GameManager::settings()->levels.at(1));
    EXPECT_EQ(Name(t->Next()), "none") << "only on the first level";
    qx::GameManager::SelectLevel(first);
    // The first level is selected and completed just as in the "next" case above. The second
    // completed level is the only difference, and it ends the tutorial.
    qx::GameManager::SetBestScores({{first->identifier, Ride(true)}, {"intro02", Ride(true)}});
    EXPECT_EQ(Name(t->Next()), "none") << "done once two levels are completed";
}

TEST_F(TutorialRulesTest, UpgradeTutorialFollowsThePlayerFromTheEndScreenToTheUpgrade) {
    const std::string v = freeVehicle();
    ASSERT_FALSE(v.empty());
    auto* t = qe::GameObject::Create("Tutorial")->AddComponent<qx::UpgradeTutorial>();
    // All nine steps are filled before any call to Next(). The shared name is a placeholder,
    // replaced below by the field's own name, which the table expects.
    for (auto* field : {&t->secondLevel, &t->levelSelect, &t->vehicleSelect, &t->upgradeSpeed, &t->upgradePower,
                        &t->confirmPurchase, &t->play, &t->garage, &t->restart})
        *field = Step("step");
    t->secondLevel->gameObject()->name = "secondLevel";
    t->levelSelect->gameObject()->name = "levelSelect";
    t->vehicleSelect->gameObject()->name = "vehicleSelect";
    t->upgradeSpeed->gameObject()->name = "upgradeSpeed";
    t->upgradePower->gameObject()->name = "upgradePower";
    t->confirmPurchase->gameObject()->name = "confirmPurchase";
    t->play->gameObject()->name = "play";
    t->garage->gameObject()->name = "garage";
    t->restart->gameObject()->name = "restart";
    t->vehicles = qe::GameObject::Create("Vehicles");
    t->upgrades = qe::GameObject::Create("Upgrades");
    t->purchaseAlert = qe::GameObject::Create("Alert");
    t->finish = qe::GameObject::Create("Finish");
    std::string centred = v;
    // The tutorial asks this callback for the centred vehicle. It reads the local string by
    // reference, so assigning `centred` in the loop is enough to move the list.
    t->centredVehicle = [&centred] { return centred; };
    qx::GameManager::SelectVehicle(qx::GameManagerImpl::FindVehicle(qx::GameManager::settings()->freeVehicle.get()));

    // A row describes one moment of the game. `scored` says whether forest02 has a score at all,
    // `completed` whether that ride finished, and `here` whether forest02 is selected and not
    // forest01. The five flags after them say which screens are active.
    struct Case {
        const char* name;
        bool scored, completed, here;
        bool levelSelect, vehicles, upgrades, alert, finish;
        int speed, power;  // equipped levels of slots 0 and 3
        const char* centred;
        const char* expected;
    };
    // For example, with the end screen shown and levels 1 and 2 equipped, the first slot still
    // waits for its upgrade and the answer is "garage". With 2 and 2 nothing is left to buy and it
    // is "restart".
    const Case cases[] = {
        {"no ride of forest02 yet", false, false, true, false, false, false, false, false, 1, 1, "", "none"},
        {"forest02 completed", true, true, true, false, false, false, false, true, 1, 1, "", "none"},
        {"elsewhere", true, false, false, false, false, false, false, false, 1, 1, "", "none"},
        {"on the menu", true, false, true, false, false, false, false, false, 1, 1, "", "secondLevel"},
        {"level list, forest02 chosen", true, false, true, true, false, false, false, false, 1, 1, "", "levelSelect"},
        {"level list, another level", true, false, false, true, false, false, false, false, 1, 1, "", "none"},
        {"vehicle list on the free vehicle", true, false, true, false, true, false, false, false, 1, 1, "free", "vehicleSelect"},
        {"vehicle list on another", true, false, true, false, true, false, false, false, 1, 1, "other", "none"},
        {"end screen, speed to buy", true, false, true, false, false, false, false, true, 1, 2, "", "garage"},
        {"end screen, both bought", true, false, true, false, false, false, false, true, 2, 2, "", "restart"},
        {"garage, speed", true, false, true, false, false, true, false, false, 1, 1, "", "upgradeSpeed"},
        {"garage, power", true, false, true, false, false, true, false, false, 2, 1, "", "upgradePower"},
        {"garage, buying", true, false, true, false, false, true, true, false, 1, 1, "", "confirmPurchase"},
        {"garage, done", true, false, true, false, false, true, false, false, 2, 2, "", "play"},
    };
    // Every row sets the scores, the level, all five screens, both slots and the centred vehicle,
    // so no row depends on what the one before it left behind.
    for (const Case& c : cases) {
        std::map<std::string, qx::PlayerState::Score> scores;
        if (c.scored) scores["forest02"] = Ride(c.completed);
        qx::GameManager::SetBestScores(scores);
        qx::GameManager::SelectLevel(c.here ? Find("forest02") : Find("forest01"));
        t->levelSelect->gameObject()->SetActive(c.levelSelect);
        t->vehicles->SetActive(c.vehicles);
        t->upgrades->SetActive(c.upgrades);
        t->purchaseAlert->SetActive(c.alert);
        t->finish->SetActive(c.finish);
        // Level 3 is made available in both slots first, so the equipped levels of 1 or 2 set next
        // stay within what the player owns.
        qx::GameManager::SetAvailableUpgradeLevel(v, 0, 3);
        qx::GameManager::SetAvailableUpgradeLevel(v, 3, 3);
        qx::GameManager::SetUpgradeLevel(v, 0, c.speed, false);
        qx::GameManager::SetUpgradeLevel(v, 3, c.power, false);
        // The table cannot know the shipped vehicle's identifier, so "free" stands for it; other
        // text is used as it is.
        centred = std::string(c.centred) == "free" ? v : c.centred;
        EXPECT_EQ(Name(t->Next()), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace qxtest
