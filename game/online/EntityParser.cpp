#include "game/online/EntityParser.h"

#include "game/online/DictionaryExtension.h"

namespace qx {

// Text is shaped when it is drawn (Indic scripts included), so the strings
// are kept as the server sent them.
Update EntityParser::ToUpdate(const nlohmann::json& object) {
    Update update;
    update.changelog = DictionaryExtension::GetStringArray(object, "changelog");
    update.bonus = DictionaryExtension::GetInt(object, "bonus", 0);
    return update;
}

Message EntityParser::ToMessage(const nlohmann::json& object) {
    Message message;
    auto text = [&](const char* key) -> std::optional<std::string> {
        if (!object.is_object() || !object.contains(key) || object[key].is_null()) return std::nullopt;
        return DictionaryExtension::ToText(object[key]);
    };
    message.title = text("title");
    message.messages = DictionaryExtension::GetStringArray(object, "messages");
    message.url = text("url");
    return message;
}

}  // namespace qx
