// Fuzzes launch links (`quarrix --url`, an app link on the device): the game
// manager's handling of any text as the last link. A link it keeps is the
// link given; a highlighted friend is never empty.
#include <memory>

#include "bench/fuzz/FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameManagerImpl.h"

namespace {
std::unique_ptr<qe::Engine> g_engine;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    g_engine = std::make_unique<qe::Engine>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(qxfuzz::Text(data, size));
    qe::LaunchOptions::current().url = url;
    qx::GameManagerImpl manager;
    std::string handled = manager.HandleUrl();
    qxfuzz::Check(handled.empty() || handled == url);
    qxfuzz::Check(!manager.highlightedFriend || !manager.highlightedFriend->empty());
    return 0;
}
