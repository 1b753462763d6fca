#pragma once

/** How the kit runs. This program only creates `standalone`: the
    application with its host-alive timer and crash handler. */
enum class KitShellKind
{
    standalone = 0
};
