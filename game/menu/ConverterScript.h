#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/ui/ModalPanel.h"
#include "engine/ui/Text.h"

namespace qx {


// Offers gems for the coins a purchase is missing. Shown as the content of
// the modal panel; the conversion itself happens in the purchase step, which
// is run again with convert = true.
class ConverterScript : public qe::Behaviour {
    QE_COMPONENT(ConverterScript)

    // A purchase step: (convert, transaction) -> whether it went through.
    using ConverterAction = std::function<bool(bool convert, const std::optional<std::string>& transaction)>;
    using ConverterCallback = std::function<void(bool convert, const std::optional<std::string>& transaction)>;

    qe::Ref<qe::Text> coinsText;

    ConverterScript() = default;
    ConverterScript(const ConverterScript& o) : qe::Behaviour(o), coinsText(o.coinsText) {}

    // Tries `func` with coins alone; only when that fails opens the converter.
    void Try(int32_t price, const std::string& world, const std::string& vehicle, const std::string& action,
             ConverterAction func);
    void Open(int32_t coins, const std::string& world, const std::string& vehicle, const std::string& action,
              ConverterCallback callback);
    void Convert();

    int32_t gems() const { return gems_; }
    int32_t missing() const { return missing_; }

private:
    int32_t gems_ = 0, missing_ = 0;
    ConverterCallback callback_;
    qe::Ref<ModalPanel> panel_;
    std::string world_, vehicle_, action_;
};

}  // namespace qx
