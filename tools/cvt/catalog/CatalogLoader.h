#pragma once

#include "lang/Outcome.h"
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
    input: the first broken rule becomes the one diagnostic, its object the
    top-level key or the entry it broke in ("helpersIndex", "vocabs[3]").
    What stays readable follows the rules of the format: a failure at
    `helpersIndex` answers the tables with the `map` already read beside the
    diagnostic; any other failure leaves nothing and answers the diagnostic
    alone. */
lang::Outcome<CatalogTables> parseTeachingCatalog (std::string_view utf8Text);

/** The message of the first rule a read broke; empty after a clean read. */
std::string loadErrorOf (const lang::Outcome<CatalogTables>& read);

/** Loads the embedded document. Counts each load (teachingCatalogLoads). */
lang::Outcome<CatalogTables> loadTeachingCatalog();

/** How many times this process has loaded the embedded document. */
std::size_t teachingCatalogLoads();
} // namespace cvt
