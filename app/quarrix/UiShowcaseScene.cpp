// A look at the UI toolkit: the authored settings screen "ui/Showcase" with
// a leaderboard of 100 rows, in the player's language (the "language"
// preference, else the device's). For screenshots of the toolkit and of
// the translations: quarrix --headless --scene UiShowcase --frames 5 --screenshot ui.png
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ContentStore.h"
#include "engine/ui/Text.h"
#include "game/localization/Formatters.h"

namespace {

void BuildUiShowcase(qe::Scene&) {
    qe::GameObject* prefab = qe::ContentStore::LoadPrefab("ui/Showcase");
    if (!prefab) return;
    qe::GameObject* screen = qe::Instantiate(prefab);
    qe::Transform* rowTemplate = screen->transform()->Find("Panel/RowTemplate");
    qe::Transform* content = screen->transform()->Find("Panel/Leaderboard/Content");
    if (!rowTemplate || !content) {
        qe::Log::Error("ui/Showcase lacks its leaderboard rows");
        return;
    }
    const char* names[] = {"Mira", "Okan", "Jules", "Tanvi", "Bruno", "Lena", "Sasha", "Aiko", "Pablo", "Noor"};
    for (int i = 0; i < 100; ++i) {
        qe::GameObject* row = qe::Instantiate(rowTemplate->gameObject(), content);
        row->name = "Row" + std::to_string(i);
        row->SetActive(true);
        auto set = [&](const char* part, const std::string& text) {
            if (qe::Transform* t = row->transform()->Find(part))
                if (auto* label = t->gameObject()->GetComponent<qe::Text>()) label->text = text;
        };
        set("Rank", std::to_string(i + 1));
        set("Name", std::string(names[i % 10]) + " " + std::to_string(i / 10 + 1));
        set("Score", qx::Formatters::ToFormattedDistance(98765 - i * 731));
    }
}

}  // namespace

QE_REGISTER_SCENE("UiShowcase", BuildUiShowcase);
