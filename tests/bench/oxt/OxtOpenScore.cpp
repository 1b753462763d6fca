// Oxtera opening a score as the kit does, from the host's reply to its
// decoded score tree, for bench_oxt_open to time as a whole process beside
// python3's json.load of the same reply.
//
//   oxt_open_score make BARS STAVES OUT.json
//       writes the score description of a score of that size, as the host
//       sends it for "retrieveScore"
//   oxt_open_score open DESCRIPTION.json
//       serves the file, unchanged, as the reply to "retrieveScore" from a
//       loopback WebSocket peer standing in for Sibelius; the kit's link
//       (its thread, its guarded parse, its hand-off to the message thread)
//       reads it and Oxtera's score loader decodes it on the message thread,
//       as the tool does; prints "staves S bars B notes N" (exit 1 when the
//       reply did not come or was not accepted, with what the kit would
//       tell the user, if anything, on stderr)

#include "engine/comm/web-socket/WebSocketManager.h"
#include "platform/CredentialStore.h"
#include "tests/bench/oxt/ScoreDescription.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Ids.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace
{
namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

// A peer as lean as can be, so that the process holds little beside the
// kit's side of the exchange: takes the intro, hands out a token, answers the
// first call with the file's bytes as its result and waits for the close.
class LeanPeer
{
public:
    explicit LeanPeer (std::string methodResText)
        : result (std::move (methodResText)), acceptor (io, { asio::ip::make_address ("127.0.0.1"), 0 })
    {
        thread = std::thread ([this] { serve(); });
    }

    ~LeanPeer() { thread.join(); }

    int port() const { return acceptor.local_endpoint().port(); }

private:
    void serve()
    {
        try
        {
            websocket::stream<tcp::socket> ws (acceptor.accept());
            ws.accept();
            boost::beast::flat_buffer buffer;
            ws.read (buffer); // the intro
            buffer.clear();
            ws.text (true);
            ws.write (asio::buffer (std::string (R"({"sessionToken": "bench"})")));

            ws.read (buffer); // the call: {"message":..., "args": [msgId, ...]}
            const auto call = boost::beast::buffers_to_string (buffer.data());
            buffer.clear();
            const auto args = call.find ("\"args\"");
            const auto id = args == std::string::npos ? 0 : std::atoi (call.c_str() + call.find ('[', args) + 1);

            // The frame is written from the file's bytes and let go at once.
            {
                std::string frame = R"({"returnValue": {"msgId": )" + std::to_string (id) + R"(, "methodRes": )";
                frame.reserve (frame.size() + result.size() + 2);
                frame += result;
                frame += "}}";
                std::string().swap (result);
                ws.write (asio::buffer (frame));
            }

            ws.read (buffer); // until the kit closes
        }
        catch (const std::exception&)
        {
        }
    }

    std::string result;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::thread thread;
};

std::optional<std::string> readFile (const char* path)
{
    std::ifstream in (path, std::ios::binary | std::ios::ate);
    if (! in)
        return std::nullopt;
    std::string bytes (static_cast<size_t> (in.tellg()), '\0');
    in.seekg (0);
    if (! in.read (bytes.data(), static_cast<std::streamsize> (bytes.size())))
        return std::nullopt;
    return bytes;
}

int make (int bars, int staves, const char* path)
{
    if (bars < 1 || staves < 1)
        return 2;
    const auto text = oxtbench::scoreDescription (staves, bars);
    return juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (path)).replaceWithText (text) ? 0 : 1;
}

int open (const char* path)
{
    auto bytes = readFile (path);
    if (! bytes)
    {
        std::fprintf (stderr, "cannot read %s\n", path);
        return 1;
    }

    auto* messages = juce::MessageManager::getInstance();
    int outcome = 1;
    {
        LeanPeer peer (std::move (*bytes));
        comm::WebSocketOptions options;
        options.port = peer.port();
        options.hostRuns = [] { return true; };
        // What the kit would show the user in its alert box goes to stderr.
        comm::WebSocketManager link (platform::makeMemoryCredentialStore(), [] (const juce::String& message)
                                     { std::fprintf (stderr, "%s\n", message.toRawUTF8()); },
                                     options);

        oxt::Score score { juce::ValueTree (oxt::ids::SCORE) };
        bool answered = false;
        link.sendInvokePluginMsg ("QV_Oxtera", "retrieveScore", juce::var(), [&] (juce::var reply)
                                  {
                                      answered = true;
                                      const auto decoded = oxt::score::io::ScoreLoader (score).decode (reply, oxt::score::io::DecodeMode::Full);
                                      if (! decoded.wholeScore)
                                          return;
                                      int staves = 0, notes = 0;
                                      for (auto staff = score.getStaff (1); staff.isValid(); staff = score.getStaff (staves + 1))
                                      {
                                          ++staves;
                                          notes += oxt::Staff (staff).getNoteListSt().getNumChildren();
                                      }
                                      std::printf ("staves %d bars %d notes %d\n", staves, score.getBarList().getNumChildren(), notes);
                                      outcome = 0;
                                  });
        for (int waited = 0; ! answered && waited < 600; ++waited)
            messages->runDispatchLoopUntil (100);
        link.closeSession();
    }
    juce::MessageManager::deleteInstance();
    return outcome;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String command = argc > 1 ? argv[1] : "";
    if (command == "make" && argc == 5)
        return make (std::atoi (argv[2]), std::atoi (argv[3]), argv[4]);
    if (command == "open" && argc == 3)
        return open (argv[2]);
    const bool help = (command == "help" || command == "--help") && argc == 2;
    std::fprintf (help ? stdout : stderr, "usage: oxt_open_score make BARS STAVES OUT.json | open DESCRIPTION.json\n");
    return help ? 0 : 2;
}
