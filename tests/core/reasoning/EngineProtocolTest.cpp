// The engine's records: percent-decoding as the runner reads them, against the plain
// character-by-character reading and against Encode.
#include "reasoning/EngineProtocol.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// A character at a time: a '%' with two hex digits after it is the byte they give.
std::string decodedCharByChar(std::string_view text)
{
    // Returns the hex value of the character, or -1 for anything else.
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist, so "%" or "%2" at the end is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            // Skipping the two digits means a decoded "%25" is never read again. "%%41" keeps the
            // first '%' (no hex follows it) and then decodes "%41".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct DecodeCase {
    const char* encoded;
    const char* decoded;
};

class EngineProtocolDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(EngineProtocolDecode, GivesTheBytes)
{
    // Decode returns a new string, while DecodeTo appends to one and must keep what was there
    // before.
    EXPECT_EQ(EngineProtocol::Decode(GetParam().encoded), GetParam().decoded);
    std::string appended = "kept";
    EngineProtocol::DecodeTo(appended, GetParam().encoded);
    EXPECT_EQ(appended, std::string("kept") + GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineProtocolDecode,
                         ::testing::Values(DecodeCase{"", ""}, DecodeCase{"plain", "plain"}, DecodeCase{"%20", " "},
                                           DecodeCase{"a%20b%0Ac", "a b\nc"}, DecodeCase{"%4a%4A", "JJ"},
                                           DecodeCase{"%", "%"}, DecodeCase{"%2", "%2"}, DecodeCase{"x%2", "x%2"},
                                           DecodeCase{"%%41", "%A"}, DecodeCase{"%zz%41", "%zzA"},
                                           DecodeCase{"%4%41", "%4A"}, DecodeCase{"end%", "end%"},
                                           DecodeCase{"%25%25", "%%"}, DecodeCase{"\xD0\x94%20", "\xD0\x94 "}));

TEST(EngineProtocol, DecodeAgreesWithTheCharacterByCharacterReading)
{
    std::mt19937 rng(7);
    // '%' appears three times so that escapes, broken ones included, come up often.
    const std::string alphabet = "%%%0123456789abcdefABCDEFgGz \n\x7F\xD0\x94";
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        // rng() % 12 gives lengths from 0 to 11, so empty strings are tested too.
        for (int i = int(rng() % 12); i > 0; --i)
            text += alphabet[rng() % alphabet.size()];
        EXPECT_EQ(EngineProtocol::Decode(text), decodedCharByChar(text)) << text;
    }
}

TEST(EngineProtocol, EveryByteComesBackFromEncode)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // All 256 byte values must survive Encode followed by Decode.
    EXPECT_EQ(EngineProtocol::Decode(EngineProtocol::Encode(all)), all);
}

} // namespace
