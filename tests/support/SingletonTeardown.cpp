// Every test program tears down the engine's singletons after its last test,
// so objects waiting in the autorelease pool (and stores, caches, clients)
// are released before the process ends and leak checkers see a clean exit.
#include "platform/Singletons.h"

#include <gtest/gtest.h>

namespace {

class SingletonTeardown : public ::testing::Environment {
public:
    void TearDown() override { engine::Singletons::destroyAll(); }
};

[[maybe_unused]] ::testing::Environment* const g_teardown =
    ::testing::AddGlobalTestEnvironment(new SingletonTeardown);

} // namespace
