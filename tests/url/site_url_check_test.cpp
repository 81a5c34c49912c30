#include "url/site_url_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        {"example.org/",
         {"Предупреждение: URL сайта «example.org/» не начинается с «http://» или «https://»."}},
        {"ftp://example.org/",
         {"Предупреждение: URL сайта «ftp://example.org/» не начинается с «http://» или "
          "«https://»."}},
        {"/var/www/",
         {"Предупреждение: URL сайта «/var/www/» не начинается с «http://» или «https://»."}},
        {"https:///a/", {"Предупреждение: в URL сайта «https:///a/» не указан сервер."}},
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
        {"www.ex.org/?a b",
         {"Предупреждение: URL сайта «www.ex.org/?a b» не начинается с «http://» или «https://».",
          "Предупреждение: URL сайта «www.ex.org/?a b» содержит запрос («?»), пути страниц "
          "попадут в него.",
          "Предупреждение: URL сайта «www.ex.org/?a b» содержит пробелы."}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SiteUrlWarnings(row.url), row.warnings) << row.url;
    }
}

}  // namespace
}  // namespace velmora
