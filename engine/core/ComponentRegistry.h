/*
 * QE_REGISTER_COMPONENT adds a factory during static initialization, and Create later finds it by
 * name and calls it.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qe {

class Component;

// Maps a component type name to a factory, so content documents can create
// components and set their fields.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& typeName, Factory factory);
    static std::unique_ptr<Component> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);
    static std::vector<std::string> Names();
};

}  // namespace qe

// The type needs a default constructor and StaticTypeName, which QE_COMPONENT declares.
#define QE_REGISTER_COMPONENT(Type)                                                    \
    static const bool QE_REG_CONCAT(qe_component_registered_, __COUNTER__) = [] {         \
        ::qe::ComponentRegistry::Register(Type::StaticTypeName(),                      \
                                          [] { return std::make_unique<Type>(); });   \
        return true;                                                                   \
    }()
// The extra level lets __COUNTER__ expand to its number before ## pastes it, so each registration
// gets a variable name of its own.
#define QE_REG_CONCAT_INNER(a, b) a##b
#define QE_REG_CONCAT(a, b) QE_REG_CONCAT_INNER(a, b)
