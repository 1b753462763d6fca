// A rounding run's memory is one budget however many threads it rounds on:
// a small file of sixteen pages, each a path of a million tokens, rounded on
// one thread and on sixteen. Each run is made in a child process of its own,
// whose peak resident size the kernel keeps (getrusage), so what a thread's
// heap keeps after its page shows as the memory it is, and the figure is
// the process's own accounting rather than a time.

#include "platform/Processors.h"
#include "tools/omv/pdf/Flate.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

using namespace omv::rounding;
using omv::pdf::PdfDocument;

namespace
{
constexpr int pages = 16;

// Sixteen pages, each filling one path of a million tokens (polygons of
// four corners), compressed: a file of some tens of kilobytes.
std::string pathHeavyPages()
{
    std::string content;
    for (int tokens = 0; tokens < 1'000'000; tokens += 13)
        content += "10.5 10 m 10.5 20 l 30 20 l 30 10 l h\n";
    content += "f\n";
    const auto compressed = omv::pdf::deflateData (content);

    omvtest::TestPdf pdf;
    std::string kids;
    for (int k = 0; k < pages; ++k)
        kids += std::to_string (3 + 2 * k) + " 0 R ";
    pdf.object (1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.object (2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string (pages) + ">>");
    for (int k = 0; k < pages; ++k)
    {
        pdf.object (3 + 2 * k, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Contents " + std::to_string (4 + 2 * k) + " 0 R>>");
        pdf.stream (4 + 2 * k, " /Filter /FlateDecode", compressed);
    }
    pdf.finish();
    return pdf.bytes;
}

struct ChildRun
{
    bool ok = false;
    std::string output; // the child's answer: the update's bytes, or why not
    long long grownKiB = 0; // its peak resident size past what it began with
};

// Runs `work` in a child process and hands back what it wrote to the pipe
// and how far its resident size grew while it ran.
ChildRun inChild (const std::function<std::string()>& work)
{
    ChildRun run;
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0)
    {
        close (pipeEnds[0]);
        rusage before {};
        getrusage (RUSAGE_SELF, &before);
        const auto answer = work();
        rusage after {};
        getrusage (RUSAGE_SELF, &after);
        const std::string grown = std::to_string (after.ru_maxrss - before.ru_maxrss) + "\n";
        for (const auto* part : { &grown, &answer })
            for (size_t at = 0; at < part->size();)
            {
                const auto wrote = write (pipeEnds[1], part->data() + at, part->size() - at);
                if (wrote <= 0)
                    _exit (2);
                at += static_cast<size_t> (wrote);
            }
        _exit (0);
    }
    close (pipeEnds[1]);
    std::string read;
    char buffer[1 << 16];
    for (ssize_t got; (got = ::read (pipeEnds[0], buffer, sizeof (buffer))) > 0;)
        read.append (buffer, static_cast<size_t> (got));
    close (pipeEnds[0]);
    int status = 0;
    waitpid (child, &status, 0);
    const auto line = read.find ('\n');
    if (child < 0 || ! WIFEXITED (status) || WEXITSTATUS (status) != 0 || line == std::string::npos)
        return run;
    run.ok = true;
    run.grownKiB = std::stoll (read.substr (0, line));
    run.output = read.substr (line + 1);
    return run;
}
} // namespace

TEST (RoundMemory, SixteenThreadsRoundPathHeavyPagesWithinTwiceTheMemoryOfOne)
{
    const auto bytes = pathHeavyPages();
    ASSERT_LT (bytes.size(), 1'000'000u);
    const auto read = PdfDocument::load (bytes);
    ASSERT_TRUE (read.ok()) << read.errorText();
    const auto& doc = *read.get();

    auto roundOn = [&doc] (int threads)
    {
        return inChild ([&doc, threads]
                        {
                            auto rounded = roundPdf (doc, {}, -1, nullptr, nullptr, {}, threads);
                            if (! rounded.ok())
                                return "failed: " + rounded.errorText().toStdString();
                            if (rounded.get().stats.counts[RoundStats::pagesRewritten] != pages)
                                return std::string ("not every page rewritten");
                            return rounded.get().pdf;
                        });
    };
    const auto one = roundOn (0);
    const auto many = roundOn (16);
    ASSERT_TRUE (one.ok && many.ok);
    ASSERT_GT (one.output.size(), bytes.size()) << one.output.substr (0, 200);
    EXPECT_TRUE (many.output == one.output) << many.output.substr (0, 200);
    EXPECT_GT (one.grownKiB, 0);
    EXPECT_LE (many.grownKiB, 2 * one.grownKiB) << "one thread grew by " << one.grownKiB << " KiB, sixteen by " << many.grownKiB;
}

TEST (RoundMemory, TheProcessorsCountedAreThoseTheAffinityMaskAllows)
{
    // The mask is set on the calling thread, which the count reads, and
    // given back after; one processor and, where the mask holds them, two.
    cpu_set_t whole;
    ASSERT_EQ (sched_getaffinity (0, sizeof (whole), &whole), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET (cpu, &whole))
            allowed.push_back (cpu);
    ASSERT_FALSE (allowed.empty());
    EXPECT_EQ (platform::usableProcessors(), static_cast<int> (allowed.size()));
    for (const size_t count : { size_t (1), size_t (2) })
    {
        if (count > allowed.size())
            continue;
        cpu_set_t some;
        CPU_ZERO (&some);
        for (size_t i = 0; i < count; ++i)
            CPU_SET (allowed[i], &some);
        ASSERT_EQ (sched_setaffinity (0, sizeof (some), &some), 0);
        EXPECT_EQ (platform::usableProcessors(), static_cast<int> (count));
    }
    ASSERT_EQ (sched_setaffinity (0, sizeof (whole), &whole), 0);
}
