#pragma once

#include <memory>

#include "platform/core/node.h"
#include "platform/scene/environment.h"

namespace plat {

// Sets the environment of the world it is in; the first one found in tree order counts.
class WorldEnvironment : public Node {
public:
    WorldEnvironment() = default;
    explicit WorldEnvironment(std::shared_ptr<Environment> environment)
        : _environment(std::move(environment)) {}
    DrawRole draw_role() const override { return DrawRole::ENVIRONMENT; }

    const std::shared_ptr<Environment>& environment() const { return _environment; }
    void set_environment(std::shared_ptr<Environment> environment) { _environment = std::move(environment); }

private:
    std::shared_ptr<Environment> _environment;
};

} // namespace plat
