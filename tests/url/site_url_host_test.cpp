// The site URL's host as XML lists and --ascii write it, and the warnings about it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "url/site_url_check.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

struct Row {
    std::string typed;
    std::string ascii;  // as an XML list or --ascii writes it
    std::vector<std::string> warnings;
};

const Row kRows[] = {
    {"https://bücher.de/", "https://xn--bcher-kva.de/", {}},
    // UTS #46 maps letter case before Punycode.
    {"https://BÜCHER.de/", "https://xn--bcher-kva.de/", {}},
    // Only the host: the path stays percent-encoded.
    {"https://пример.рф/папка/",
     "https://xn--e1afmkfd.xn--p1ai/%D0%BF%D0%B0%D0%BF%D0%BA%D0%B0/",
     {}},
    {"http://user@bücher.de:8080/x/", "http://user@xn--bcher-kva.de:8080/x/", {}},
    {"http://юзер:пароль@bücher.de/",
     "http://%D1%8E%D0%B7%D0%B5%D1%80:%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C@xn--bcher-kva.de/",
     {}},
    {"https://bücher.de./", "https://xn--bcher-kva.de./", {}},
    // An ASCII host stays as typed, letter case included; an IP literal too.
    {"https://Example.ORG/ü/", "https://Example.ORG/%C3%BC/", {}},
    {"http://[2001:db8::1]:8080/ü/", "http://[2001:db8::1]:8080/%C3%BC/", {}},
    // No "//": nothing is taken for a host (FindSiteUrlFault refuses such a URL).
    {"bücher.de/", "b%C3%BCcher.de/", {}},
    // A host IDNA refuses keeps its %XX and is named.
    {"https://b\xEF\xBF\xBD"
     "cher.de/",
     "https://b%EF%BF%BDcher.de/",
     {"Предупреждение: в URL сайта «https://b\xEF\xBF\xBD"
      "cher.de/» недопустимое имя "
      "сервера «b\xEF\xBF\xBD"
      "cher.de»."}},
    {"https://bü cher.de/",
     "https://b%C3%BC%20cher.de/",
     {"Предупреждение: в URL сайта «https://bü cher.de/» недопустимое имя сервера «bü "
      "cher.de».",
      "Предупреждение: URL сайта «https://bü cher.de/» содержит пробелы."}},
    // Ports: 65535 is the highest; leading zeros and an empty port are allowed.
    {"https://bücher.de:65535/", "https://xn--bcher-kva.de:65535/", {}},
    {"https://ex.org:00080/", "https://ex.org:00080/", {}},
    {"https://ex.org:/", "https://ex.org:/", {}},
    {"https://bücher.de:65536/",
     "https://xn--bcher-kva.de:65536/",
     {"Предупреждение: в URL сайта «https://bücher.de:65536/» номер порта 65536 больше "
      "65535."}},
    {"https://ex.org:70000/",
     "https://ex.org:70000/",
     {"Предупреждение: в URL сайта «https://ex.org:70000/» номер порта 70000 больше 65535."}},
    {"https://ex.org:18446744073709551617/",
     "https://ex.org:18446744073709551617/",
     {"Предупреждение: в URL сайта «https://ex.org:18446744073709551617/» номер порта "
      "18446744073709551617 больше 65535."}},
};

TEST(SiteUrlHost, AsciiListsWriteTheHostInPunycode) {
    for (const Row& row : kRows) {
        EXPECT_EQ(EncodeSiteUrl(row.typed, NonAscii::kEncode), row.ascii) << row.typed;
    }
}

TEST(SiteUrlHost, TextListsKeepTheUrlAsTyped) {
    for (const Row& row : kRows) {
        EXPECT_EQ(EncodeSiteUrl(row.typed, NonAscii::kKeep), row.typed) << row.typed;
    }
}

TEST(SiteUrlHost, WarnsOfAnInvalidHostNameAndATooHighPort) {
    for (const Row& row : kRows) {
        EXPECT_EQ(SiteUrlWarnings(row.typed), row.warnings) << row.typed;
    }
}

}  // namespace
}  // namespace velmora
