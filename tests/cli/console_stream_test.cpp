#include "cli/console_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace velmora::cli {
namespace {

// Records each piece the buffer hands over.
struct Recorder {
    std::vector<std::string> pieces;
    std::error_code failure;  // what every write answers; none: it succeeds
    WholeCharacterBuffer::Sink Sink() {
        return [this](std::string_view piece) {
            pieces.emplace_back(piece);
            return failure;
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

TEST(WholeCharacterBuffer, FailedWriteMakesStreamBadAndKeepsTheReason) {
    Recorder recorder;
    recorder.failure = std::make_error_code(std::errc::broken_pipe);
    WholeCharacterBuffer buffer(recorder.Sink());
    std::ostream stream(&buffer);
    stream << "line\n" << std::flush;
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(buffer.error(), std::errc::broken_pipe);
    // Nothing more is tried once a write failed.
    stream.clear();
    stream << "more\n" << std::flush;
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(recorder.pieces.size(), 1U);
}

TEST(WholeCharacterBuffer, ALongTextIsHandedOnWithoutAFlush) {
    Recorder recorder;
    WholeCharacterBuffer buffer(recorder.Sink());
    std::ostream stream(&buffer);
    const std::string line = "https://example.org/страница.htm\r\n";
    for (int i = 0; i < 5000; ++i) stream << line;
    ASSERT_FALSE(recorder.pieces.empty());  // handed on before any flush
    stream << std::flush;
    std::string all;
    for (const std::string& piece : recorder.pieces) all += piece;
    std::string expected;
    for (int i = 0; i < 5000; ++i) expected += line;
    EXPECT_TRUE(all == expected);  // compared as a boolean: a failure should not print it all
    for (const std::string& piece : recorder.pieces) {
        // The letters here are two bytes long: a piece never ends with a lead byte.
        EXPECT_LT(static_cast<unsigned char>(piece.back()), 0xC0);
    }
}

}  // namespace
}  // namespace velmora::cli
