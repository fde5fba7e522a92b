// Fuzzes the translation files. First byte even: the rest is a gettext
// catalogue (.po) read by PoFile. Odd: the rest is the language list
// (locales/languages.json), read by the language manager from a content
// folder that also holds the shipped catalogues, and every language it lists
// is then loaded.
#include <filesystem>

#include "bench/fuzz/FuzzSupport.h"
#include "engine/platform/ContentStore.h"
#include "game/localization/LanguageManager.h"
#include "game/localization/PoFile.h"

namespace fs = std::filesystem;

namespace {
fs::path g_content;  // scratch content folder: locales/ with the shipped .po files
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qxfuzz::Init();
    fs::path shipped = qe::ContentStore::root() / "locales";
    g_content = qxfuzz::Scratch() / "content";
    fs::create_directories(g_content / "locales");
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(shipped, ec))
        if (entry.path().extension() == ".po") fs::copy_file(entry.path(), g_content / "locales" / entry.path().filename(), ec);
    qe::ContentStore::SetRoot(g_content);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto text = qxfuzz::Text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        qx::PoFile po = qx::PoFile::Parse(text, "fuzz.po");
        qxfuzz::Check(po.errors >= 0);
        return 0;
    }
    qxfuzz::WriteScratch("content/locales/languages.json", text);
    qe::ContentStore::ClearCache();
    auto& languages = qx::LanguageManager::Instance();
    languages.Reload();
    // English is always offered, whatever the list says.
    qxfuzz::Check(languages.IsLanguageSupported(qx::LanguageManager::English));
    const auto list = languages.GetSupportedLanguages();
    for (const auto& language : list) (void)languages.ChangeLanguage(language.code);
    return 0;
}
