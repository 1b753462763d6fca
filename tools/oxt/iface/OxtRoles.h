#pragma once

#include <tuple>
#include <type_traits>

namespace oxt
{
/** A view's handle on the few roles of the tool that it uses, taken from
    the tool (or a stand-in) that plays them all, so that the view depends
    on those roles only. Passed by value; the tool outlives its views. */
template <typename... Roles>
class OxtRoles
{
public:
    template <typename Tool>
        requires (std::is_base_of_v<Roles, Tool> && ...)
    OxtRoles (Tool& tool) // NOLINT: converts from the tool on purpose
        : roles (static_cast<Roles*> (&tool)...)
    {
    }

    /** A narrower handle from a wider one. */
    template <typename... Others>
        requires (sizeof...(Others) != sizeof...(Roles) || ! (std::is_same_v<Others, Roles> && ...))
    OxtRoles (const OxtRoles<Others...>& wider) // NOLINT: converts on purpose
        : roles (&wider.template get<Roles>()...)
    {
    }

    template <typename Role>
    Role& get() const
    {
        return *std::get<Role*> (roles);
    }

    /** One role, for a view that takes that role alone. */
    template <typename Role>
        requires (std::is_same_v<Role, Roles> || ...)
    operator Role&() const // NOLINT: converts on purpose
    {
        return get<Role>();
    }

private:
    std::tuple<Roles*...> roles;
};
} // namespace oxt
