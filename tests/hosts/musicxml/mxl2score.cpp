// mxl2score FILE.mxl|FILE.xml: prints the Sibelius stand-in's score of a
// MusicXML file as JSON (the form msrun --score reads); exit 1 with the
// reason on standard error when the file cannot be converted.

#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/musicxml/MusicXmlScore.h"

#include <iostream>
#include <string_view>

int main (int argc, char** argv)
{
    if (argc == 2 && (std::string_view (argv[1]) == "help" || std::string_view (argv[1]) == "--help"))
    {
        std::cout << "usage: mxl2score FILE.mxl|FILE.xml\n";
        return 0;
    }
    if (argc != 2)
    {
        std::cerr << "usage: mxl2score FILE.mxl|FILE.xml\n";
        return 2;
    }
    try
    {
        const auto json = musicxml::MusicXmlScore::read (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
        manuscript::FakeScoreJson::fromJson (json); // the stand-in opens it
        std::cout << juce::JSON::toString (json, true) << "\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
