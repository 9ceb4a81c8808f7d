// Damaged project files: the reader answers 0 or -1 and never crashes or hangs, and
// whatever it accepts writes back stably (write, read, write gives the same bytes).
#include "LargeBase.h"
#include "StorageTestSupport.h"

#include <QDir>

#include <array>
#include <chrono>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}
    qsizetype Below(qsizetype n)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return n <= 0 ? 0 : static_cast<qsizetype>((state_ >> 33) % static_cast<quint64>(n));
    }

private:
    quint64 state_;
};

// Pieces that reach the reader's corners: its element names, integers, references,
// encodings and markup the writer never produces.
const std::array<QByteArray, 26> kTokens = {
    "<Kind>", "</Kind>", "<Slot>", "</Slot>", "<Fact>", "</Fact>", "<Template>", "<C0>", "<ID2>", "</ID2>",
    "&#13;", "&amp;", "&#0;", "&#x1F600;", "<![CDATA[x]]>", "<!--c-->", "<?pi x?>", "\xFF\xFE", "\xEF\xBB\xBF",
    "<?xml version='1.0' encoding='windows-1251'?>", "\xD0\x94", "\xC0", "<", "&", "-1", "2147483648"};

QByteArray mutate(QByteArray b, Random& r)
{
    const int steps = 1 + static_cast<int>(r.Below(4));
    for (int i = 0; i < steps; ++i) {
        const qsizetype at = r.Below(b.size() + 1);
        switch (r.Below(5)) {
        case 0:
            if (!b.isEmpty())
                b[std::min(at, b.size() - 1)] = static_cast<char>(r.Below(256));
            break;
        case 1: b.remove(at, 1 + r.Below(64)); break;
        case 2: b.insert(at, b.mid(r.Below(b.size()), 1 + r.Below(128))); break;
        case 3: b.insert(at, kTokens[static_cast<size_t>(r.Below(kTokens.size()))]); break;
        default: b.truncate(at); break;
        }
    }
    return b;
}

std::vector<QByteArray> corpus()
{
    std::vector<QByteArray> out;
    out.push_back(ProjectFile::ToBytes(*richBase()));
    LargeBaseParams small = LargeBaseParams::Scaled(0.0002);
    small.facts = 6;
    small.rules = 4;
    out.push_back(ProjectFile::ToBytes(*MakeLargeBase(small)));
    const QDir samples(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data"));
    for (const QString& name : samples.entryList({"*.ekb"}, QDir::Files))
        out.push_back(readAll(samples.filePath(name)));
    return out;
}

TEST(ProjectFileMutation, ReaderSurvivesDamageAndAcceptedFilesRoundTrip)
{
    const std::vector<QByteArray> seeds = corpus();
    Random r(0x5eed);
    int accepted = 0;
    int rejected = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (int i = 0; i < 4000 && std::chrono::steady_clock::now() < deadline; ++i) {
        const QByteArray input = mutate(seeds[static_cast<size_t>(i) % seeds.size()], r);
        auto kb = freshBase();
        const int rc = ProjectFile::ReadBytes(input, *kb);
        ASSERT_TRUE(rc == 0 || rc == -1);
        if (rc != 0) {
            ++rejected;
            continue;
        }
        ++accepted;
        const QByteArray first = ProjectFile::ToBytes(*kb);
        auto again = freshBase();
        ASSERT_EQ(ProjectFile::ReadBytes(first, *again), 0) << "case " << i;
        ASSERT_EQ(ProjectFile::ToBytes(*again), first) << "case " << i;
    }
    // Both outcomes must have been exercised for the run to mean anything.
    EXPECT_GT(accepted, 20);
    EXPECT_GT(rejected, 20);
}

} // namespace
