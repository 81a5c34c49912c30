#include "url/site_url_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

using ::testing::IsEmpty;

TEST(SiteUrlCheck, AbsoluteHttpUrlsWithAHostPass) {
    for (const char* url : {"http://example.org/", "https://example.org/", "HTTPS://Ex.org/a/b/",
                            "https://example.org:8080/site/", "http://[::1]/", "https://пример.рф/",
                            "https://user@example.org/a%20b/"}) {
        EXPECT_THAT(SiteUrlWarnings(url), IsEmpty()) << url;
    }
}

TEST(SiteUrlCheck, SaysWhatIsWrong) {
    struct Row {
        std::string url;
        std::vector<std::string> warnings;
    };
    const Row rows[] = {
        {"https://ex.org/?p=",
         {"Предупреждение: URL сайта «https://ex.org/?p=» содержит запрос («?»), пути страниц "
          "попадут в него."}},
        {"https://ex.org/#top/",
         {"Предупреждение: URL сайта «https://ex.org/#top/» содержит фрагмент («#»), пути "
          "страниц попадут в него."}},
        {"https://ex.org/my site/",
         {"Предупреждение: URL сайта «https://ex.org/my site/» содержит пробелы."}},
        {"https://ex.org/a\nb/",
         {"Предупреждение: URL сайта «https://ex.org/a%0Ab/» содержит управляющие символы, в "
          "списке они записаны кодами %XX."}},
        {"https://ex.org/\xE9/",
         {"Предупреждение: URL сайта «https://ex.org/%E9/» содержит байты не в UTF-8, в списке "
          "они записаны кодами %XX."}},
        {"https://ex.org/a|b/",
         {"Предупреждение: URL сайта «https://ex.org/a|b/» записан с ошибкой (знак 17), адреса "
          "страниц могут быть неверны."}},
        // The character is counted as shown: a letter outside ASCII is one, however it is
        // read.
        {"https://пример.рф/a|b/",
         {"Предупреждение: URL сайта «https://пример.рф/a|b/» записан с ошибкой (знак 20), "
          "адреса страниц могут быть неверны."}},
        {"https://ex.org/a b|/",
         {"Предупреждение: URL сайта «https://ex.org/a b|/» записан с ошибкой (знак 19), "
          "адреса страниц могут быть неверны.",
          "Предупреждение: URL сайта «https://ex.org/a b|/» содержит пробелы."}},
        {"https://ex.org/\n|/",
         {"Предупреждение: URL сайта «https://ex.org/%0A|/» записан с ошибкой (знак 19), "
          "адреса страниц могут быть неверны.",
          "Предупреждение: URL сайта «https://ex.org/%0A|/» содержит управляющие символы, в "
          "списке они записаны кодами %XX."}},
        // Several faults: each one said.
        {"https://ex.org/?a b",
         {"Предупреждение: URL сайта «https://ex.org/?a b» содержит запрос («?»), пути страниц "
          "попадут в него.",
          "Предупреждение: URL сайта «https://ex.org/?a b» содержит пробелы."}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SiteUrlWarnings(row.url), row.warnings) << row.url;
    }
}

TEST(SiteUrlCheck, AUrlThatCannotGiveUrlsHasItsFault) {
    constexpr SiteUrlFault none = SiteUrlFault::kNone;
    constexpr SiteUrlFault not_web = SiteUrlFault::kNotWeb;
    constexpr SiteUrlFault no_host = SiteUrlFault::kNoHost;
    struct Row {
        std::string url;
        SiteUrlFault fault;
    };
    const Row rows[] = {
        {"http://example.org/", none},
        {"HTTPS://Ex.org/a/", none},
        {"https://пример.рф/", none},
        {"http://[::1]/", none},
        {"https://user@example.org:8080/", none},
        // Only a host and a scheme are asked here; the rest is for the warnings.
        {"https://ex.org/a|b c/", none},
        {"shop.example.ru/", not_web},
        {"javascript:alert(1)/", not_web},
        {"ftp://example.org/", not_web},
        {"httpx://example.org/", not_web},
        {"http//example.org/", not_web},
        {"//example.org/", not_web},
        {"/var/www/", not_web},
        {"C:\\www\\/", not_web},
        {"example.org:8080/", not_web},
        {"https:///a/", no_host},
        {"http:/example.org/", no_host},
        {"https:example.org/", no_host},
        {"https://:8080/", no_host},
        {"https://user@/", no_host},
        {"https://?q/", no_host},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FindSiteUrlFault(row.url), row.fault) << row.url;
    }
}

}  // namespace
}  // namespace velmora
