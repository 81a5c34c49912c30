#include "cli/console_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velmora::cli {
namespace {

// Records each piece the buffer hands over.
struct Recorder {
    std::vector<std::string> pieces;
    bool accept = true;
    WholeCharacterBuffer::Sink Sink() {
        return [this](std::string_view piece) {
            pieces.emplace_back(piece);
            return accept;
        };
    }
};

TEST(WholeCharacterBuffer, FlushHoldsBackUnfinishedCharacter) {
    // "Ы" is D0 AB, "€" is E2 82 AC, "😀" is F0 9F 98 80: each row cuts one of them after
    // `first` bytes, flushes, then sends the rest.
    const struct {
        const char* label;
        std::string text;
        std::size_t first;
        std::string expected_first_piece;
    } rows[] = {
        {"two-byte letter cut after its lead", "aЫ", 2, "a"},
        {"three-byte sign cut after two bytes", "a€", 3, "a"},
        {"four-byte sign cut after three bytes", "a\xF0\x9F\x98\x80", 4, "a"},
        {"cut between characters", "ЫЫ", 2, "Ы"},
        {"plain ASCII", "ab", 1, "a"},
    };
    for (const auto& row : rows) {
        Recorder recorder;
        {
            WholeCharacterBuffer buffer(recorder.Sink());
            std::ostream stream(&buffer);
            stream << row.text.substr(0, row.first) << std::flush;
            stream << row.text.substr(row.first) << std::flush;
        }
        ASSERT_EQ(recorder.pieces.size(), 2u) << row.label;
        EXPECT_EQ(recorder.pieces[0], row.expected_first_piece) << row.label;
        EXPECT_EQ(recorder.pieces[0] + recorder.pieces[1], row.text) << row.label;
    }
}

TEST(WholeCharacterBuffer, DestructionDeliversEvenAnUnfinishedTail) {
    Recorder recorder;
    {
        WholeCharacterBuffer buffer(recorder.Sink());
        std::ostream stream(&buffer);
        stream << "a\xD0" << std::flush;
    }
    ASSERT_EQ(recorder.pieces.size(), 2u);
    EXPECT_EQ(recorder.pieces[1], "\xD0");
}

TEST(WholeCharacterBuffer, FailedWriteMakesStreamBad) {
    Recorder recorder;
    recorder.accept = false;
    WholeCharacterBuffer buffer(recorder.Sink());
    std::ostream stream(&buffer);
    stream << "line\n" << std::flush;
    EXPECT_TRUE(stream.bad());
}

}  // namespace
}  // namespace velmora::cli
