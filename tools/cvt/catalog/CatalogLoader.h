#pragma once

#include "tools/cvt/catalog/CatalogSpecs.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cvt
{
/** The name of the embedded teaching catalogue among the program's resources. */
inline constexpr std::string_view kTeachingCatalogResource = "cvt/teaching-catalog.json";

/** The text split at every comma, each piece trimmed, empty pieces dropped. */
std::vector<std::string> tokensOf (std::string_view text);

/** Reads a teaching catalogue document (UTF-8 JSON text). Never throws on bad
    input: the first broken rule becomes `loadError`, and what stays readable
    after it follows the rules of the format (texts read before `vocabs`
    survive a failure there; any later failure empties everything). */
CatalogTables parseTeachingCatalog (std::string_view utf8Text);

/** Loads the embedded document. Counts each load (teachingCatalogLoads). */
CatalogTables loadTeachingCatalog();

/** How many times this process has loaded the embedded document. */
std::size_t teachingCatalogLoads();
} // namespace cvt
