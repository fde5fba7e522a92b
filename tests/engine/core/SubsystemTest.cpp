#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

struct Counted : qe::Subsystem {
    static inline int made = 0;
    int id = ++made;
};

}  // namespace

// Each engine has subsystems of its own, and an engine shut down and used
// again makes new ones rather than handing out those it destroyed.
TEST(SubsystemTest, LookupsNeverOutliveTheSubsystemsTheyFound) {
    Counted::made = 0;
    {
        qe::Engine engine;
        Counted& first = engine.GetSubsystem<Counted>();
        EXPECT_EQ(&engine.GetSubsystem<Counted>(), &first);
        EXPECT_EQ(engine.FindSubsystem<Counted>(), &first);
        engine.Shutdown();
        EXPECT_EQ(engine.FindSubsystem<Counted>(), nullptr);
        EXPECT_EQ(engine.GetSubsystem<Counted>().id, 2);
    }
    qe::Engine next;
    EXPECT_EQ(next.FindSubsystem<Counted>(), nullptr);
    EXPECT_EQ(next.GetSubsystem<Counted>().id, 3);
    EXPECT_EQ(Counted::made, 3);
}
