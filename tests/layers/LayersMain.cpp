// qv_layers <root> <table>: checks every include of the product code under
// <root> against the table of layers; prints one line per broken rule and
// ends with 1 when there is any.

#include "tests/layers/LayerCheck.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: qv_layers <root> <table>\n";
        return 2;
    }

    const auto report = layers::checkLayers (argv[1], argv[2]);

    for (const auto& violation : report.violations)
        std::cout << layers::toString (violation) << '\n';

    if (! report.violations.empty())
        return 1;

    std::cout << "layers: " << report.libraries << " libraries, " << report.files << " files, no back edge\n";
    return 0;
}
