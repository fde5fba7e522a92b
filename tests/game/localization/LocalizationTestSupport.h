#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/ContentStore.h"
#include "game/localization/LanguageManager.h"
#include "support/EngineFixture.h"

namespace qxtest {

// An engine test with its own content folder for text tables and a chosen
// device language (through LC_ALL). Everything is put back afterwards.
class LocalizationFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        originalRoot_ = qe::ContentStore::root();
        if (const char* v = std::getenv("LC_ALL")) originalLcAll_ = v;
        SetDeviceLanguage("en_GB.UTF-8");
        qx::LanguageManager::Instance().Reload();
    }
    void TearDown() override {
        if (originalLcAll_) setenv("LC_ALL", originalLcAll_->c_str(), 1);
        else unsetenv("LC_ALL");
        if (!contentDir_.empty()) {
            qe::ContentStore::SetRoot(originalRoot_);
            qe::ContentStore::ClearCache();
            std::error_code ec;
            std::filesystem::remove_all(contentDir_, ec);
        }
        qx::LanguageManager::Instance().Reload();
        EngineFixture::TearDown();
    }
    static void SetDeviceLanguage(const std::string& locale) { setenv("LC_ALL", locale.c_str(), 1); }

    // Switches to a content folder holding the given files (path -> text).
    void UseContent(const std::map<std::string, std::string>& files) {
        contentDir_ = dataDir().parent_path() / "content";
        for (auto& [path, text] : files) {
            auto file = contentDir_ / path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << text;
        }
        qe::ContentStore::SetRoot(contentDir_);
        qe::ContentStore::ClearCache();
        qx::LanguageManager::Instance().Reload();
    }

    // A gettext catalogue from key/text pairs.
    static std::string Po(const std::string& lang, const std::map<std::string, std::string>& entries) {
        std::string s = "msgid \"\"\nmsgstr \"Language: " + lang + "\\n\"\n\n";
        for (auto& [k, v] : entries) s += "msgid \"" + k + "\"\nmsgstr \"" + v + "\"\n\n";
        return s;
    }

private:
    std::filesystem::path originalRoot_, contentDir_;
    std::optional<std::string> originalLcAll_;
};

}  // namespace qxtest
