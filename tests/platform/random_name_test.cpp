/*
 * Checks the random suffixes and the loop that tries names until one can be created.
 * CreateWithFreshName hands each candidate to a callback, which does the creating and returns an
 * error code. A "taken" error leads to another candidate, while success or any other error ends
 * the loop.
 */
#include "platform/random_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include "platform/windows_error.h"
#endif

namespace velmora {
namespace {

TEST(RandomName, SuffixesAreSixLowerCaseLettersOrDigitsAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string suffix = platform::RandomSuffix();
        ASSERT_EQ(suffix.size(), 6U) << suffix;
        for (const char c : suffix) {
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << suffix;
        }
        seen.insert(suffix);
    }
    // Six places of 36 characters give 2,176,782,336 suffixes, so among 1000 evenly drawn ones a
    // repeat turns up in about one run of 4,400.
    EXPECT_EQ(seen.size(), 1000U);
}

// The errors by which this system says a name is taken.
std::vector<std::error_code> TakenErrors() {
#if defined(_WIN32)
    return {platform::WindowsError(80), platform::WindowsError(183)};  // FILE_, ALREADY_EXISTS
#else
    return {std::error_code(EEXIST, std::system_category())};
#endif
}

TEST(RandomName, CreateWithFreshNameTriesAnotherNameOnlyWhileNamesAreTaken) {
    for (const std::error_code& taken : TakenErrors()) {
        std::vector<std::string> tried;
        std::string name;
        const std::error_code error =
            platform::CreateWithFreshName(".tmp-", name, [&](const std::string& candidate) {
                tried.push_back(candidate);
                // The candidate is already counted here: calls 1 and 2 see sizes 1 and 2 and
                // report "taken", call 3 succeeds.
                return tried.size() < 3 ? taken : std::error_code();
            });
        EXPECT_FALSE(error) << taken.message();
        ASSERT_EQ(tried.size(), 3U) << taken.message();
        // The caller gets the name that was really created, not an earlier refused one.
        EXPECT_EQ(name, tried.back());
        EXPECT_EQ(name.rfind(".tmp-", 0), 0U) << name;
        EXPECT_EQ(name.size(), 5U + 6U) << name;
        EXPECT_NE(tried[0], tried[1]);
    }
}

TEST(RandomName, CreateWithFreshNameStopsAtAnotherErrorOrAfterAHundredNames) {
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    const std::error_code taken = TakenErrors().front();
    // Both errors go through the same callback, so only their kind can explain 1 call against 100.
    for (const std::error_code& always : {denied, taken}) {
        int calls = 0;
        std::string name = "kept";
        const std::error_code error =
            platform::CreateWithFreshName(".tmp-", name, [&](const std::string&) {
                ++calls;
                return always;
            });
        EXPECT_EQ(error, always);
        EXPECT_EQ(calls, always == denied ? 1 : 100);
        EXPECT_EQ(name, "kept");  // nothing was created
    }
}

}  // namespace
}  // namespace velmora
