/*
 * Checks the two ways a driver's look is changed: styles and hats are listed and fetched by name
 * from the shipped content, and a style is applied to a driver. Applying it replaces the driver's
 * mesh paths and reports the parts that changed through a callback, which the test records and
 * compares.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/vehicles/Driver.h"
#include "game/vehicles/DriverStyle.h"
#include "game/vehicles/Headgear.h"
#include "support/EngineFixture.h"

namespace {

using DriverLookTest = qxtest::EngineFixture;

TEST_F(DriverLookTest, StylesAndHeadgearLoadByIdentifier) {
    auto styles = qx::DriverStyle::LoadAll();
    ASSERT_GE(styles.size(), 2u);
    for (auto& style : styles) {
        SCOPED_TRACE(style->contentPath);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(style->contentPath.rfind("Driver Styles/", 0), 0u);
        EXPECT_FALSE(style->head.empty());
        EXPECT_FALSE(style->leftShank.empty());
        // Compares pointers, not contents: loading by name must return the same object the list
        // holds, not a second copy.
        EXPECT_EQ(qx::DriverStyle::Load(style->name()), style);
    }
    auto hats = qx::Headgear::LoadAll();
    ASSERT_GE(hats.size(), 2u);
    for (auto& hat : hats) {
        SCOPED_TRACE(hat->contentPath);
        EXPECT_NE(hat->headgear.get(), nullptr);
        EXPECT_EQ(qx::Headgear::Load(hat->name()), hat);
    }
    // An unknown name gives null rather than an error, so callers have to check the result.
    EXPECT_EQ(qx::DriverStyle::Load("no such style"), nullptr);
    EXPECT_EQ(qx::DriverStyle::Load(""), nullptr);
    EXPECT_EQ(qx::Headgear::Load("no such hat"), nullptr);
}

TEST_F(DriverLookTest, SetStyleSharesTheStylesMeshes) {
    auto* driver = qe::GameObject::Create("Driver")->AddComponent<qx::Driver>();
    // Three parts start with a mesh and the others empty, which gives the style one part to
    // replace twice over, one to fill and one to clear.
    driver->head = "Meshes/old/head";
    driver->leftShank = "Meshes/old/leftShank";
    driver->rightThigh = "Meshes/old/rightThigh";
    std::vector<std::pair<std::string, std::string>> changes;
    driver->onMeshChanged = [&](const std::string& part, const std::string& mesh) { changes.emplace_back(part, mesh); };

    // A null style is accepted and leaves the driver as it was, with no callback.
    driver->SetStyle(nullptr);
    EXPECT_EQ(driver->head, "Meshes/old/head");
    EXPECT_TRUE(changes.empty());

    qx::DriverStyle style;
    style.head = "Meshes/new/head";
    style.body = "Meshes/new/body";
    style.leftShank = "Meshes/new/leftShank";
    driver->SetStyle(&style);
    EXPECT_EQ(driver->head, "Meshes/new/head");
    EXPECT_EQ(driver->body, "Meshes/new/body");
    EXPECT_EQ(driver->leftShank, "Meshes/new/leftShank");
    EXPECT_TRUE(driver->rightThigh.empty());  // a part the style leaves empty is cleared, not kept
    // The order is part of the check, and rightThigh comes before leftShank although it is being
    // cleared. Parts that were empty and stay empty raise no call, so four entries are the full
    // record.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"head", "Meshes/new/head"},
                                                                         {"body", "Meshes/new/body"},
                                                                         {"rightThigh", ""},
                                                                         {"leftShank", "Meshes/new/leftShank"}}));
}

}  // namespace
