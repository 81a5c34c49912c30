#include "profile/profile_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const ProfileFields kFields{"/srv/shop", "htm", "https://shop.example", "sitemap.txt"};

std::vector<std::string> Texts(const std::vector<LogLine>& lines) {
    std::vector<std::string> texts;
    for (const LogLine& line : lines) {
        EXPECT_EQ(line.kind, LogKind::kWarning) << line.text;
        texts.push_back(line.text);
    }
    return texts;
}

// The defaults run the list every profile made before options existed.
TEST(MakeProfileRun, DefaultOptionsRunTheDefaultList) {
    const ProfileRun run = MakeProfileRun(kFields, {});
    EXPECT_EQ(run.inputs.folder, "/srv/shop");
    EXPECT_EQ(run.inputs.extension, "htm");
    EXPECT_EQ(run.inputs.site_url, "https://shop.example");
    EXPECT_EQ(run.inputs.file_name, "sitemap.txt");
    EXPECT_EQ(run.inputs.format, std::nullopt);
    const ListOptions defaults;
    EXPECT_EQ(run.options.lastmod, defaults.lastmod);
    EXPECT_EQ(run.options.lastmod_sources, defaults.lastmod_sources);
    EXPECT_EQ(run.options.patterns, defaults.patterns);
    EXPECT_EQ(run.options.index_name, defaults.index_name);
    for (const bool ListOptions::*flag :
         {&ListOptions::indexable, &ListOptions::clean_urls, &ListOptions::slash,
          &ListOptions::robots_txt, &ListOptions::split, &ListOptions::sort, &ListOptions::ascii}) {
        EXPECT_EQ(run.options.*flag, defaults.*flag);
    }
    EXPECT_THAT(run.warnings, IsEmpty());
}

// Each option reaches the run as the list option of the same name, and only that one.
TEST(MakeProfileRun, EachOptionBecomesItsListOption) {
    struct Row {
        const char* what;
        std::function<void(ProfileOptions&)> choose;
        std::function<bool(const ProfileRun&)> ran;
    };
    const Row rows[] = {
        {"format xml", [](ProfileOptions& o) { o.format = "xml"; },
         [](const ProfileRun& r) { return r.inputs.format == ListFormat::kXml; }},
        {"format txt", [](ProfileOptions& o) { o.format = "txt"; },
         [](const ProfileRun& r) { return r.inputs.format == ListFormat::kText; }},
        {"lastmod none", [](ProfileOptions& o) { o.lastmod = "none"; },
         [](const ProfileRun& r) {
             return !r.options.lastmod && r.options.lastmod_sources.empty();
         }},
        {"lastmod sources", [](ProfileOptions& o) { o.lastmod = "page, git"; },
         [](const ProfileRun& r) {
             return r.options.lastmod && r.options.lastmod_sources ==
                                             std::vector{LastmodSource::kPage, LastmodSource::kGit};
         }},
        {"exclusions", [](ProfileOptions& o) { o.exclusions = ""; },
         [](const ProfileRun& r) { return r.options.patterns.empty(); }},
        {"index", [](ProfileOptions& o) { o.index_name = "index.htm"; },
         [](const ProfileRun& r) { return r.options.index_name == "index.htm"; }},
        {"indexable", [](ProfileOptions& o) { o.indexable = true; },
         [](const ProfileRun& r) { return r.options.indexable; }},
        {"clean URLs and slash",
         [](ProfileOptions& o) {
             o.clean_urls = true;
             o.slash = true;
         },
         [](const ProfileRun& r) { return r.options.clean_urls && r.options.slash; }},
        {"robots.txt", [](ProfileOptions& o) { o.robots_txt = true; },
         [](const ProfileRun& r) { return r.options.robots_txt; }},
        {"split", [](ProfileOptions& o) { o.split = true; },
         [](const ProfileRun& r) { return r.options.split; }},
        {"sort", [](ProfileOptions& o) { o.sort = true; },
         [](const ProfileRun& r) { return r.options.sort; }},
        {"ascii", [](ProfileOptions& o) { o.ascii = true; },
         [](const ProfileRun& r) { return r.options.ascii; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProfileOptions options;
        row.choose(options);
        const ProfileRun run = MakeProfileRun(kFields, options);
        EXPECT_TRUE(row.ran(run));
        EXPECT_FALSE(row.ran(MakeProfileRun(kFields, {})));
        EXPECT_THAT(run.warnings, IsEmpty());
    }
}

TEST(MakeProfileRun, UnreadStoredValuesAndAnUnknownLastmodWarnAndRunTheDefault) {
    ProfileOptions options;
    options.lastmod = "ctime";
    const ProfileRun run = MakeProfileRun(
        kFields, options, {{kOptionSplitName, 7LL}, {kOptionFormatName, std::string("pdf")}});
    EXPECT_THAT(Texts(run.warnings),
                ElementsAre("Предупреждение: значение «7» параметра профиля Options.Split не "
                            "прочитано, взято значение по умолчанию.",
                            "Предупреждение: значение «pdf» параметра профиля Options.Format не "
                            "прочитано, взято значение по умолчанию.",
                            "Предупреждение: значение «ctime» параметра профиля Options.Lastmod "
                            "не прочитано, взято значение по умолчанию."));
    EXPECT_EQ(run.options.lastmod_sources, std::vector{LastmodSource::kMtime});
    EXPECT_TRUE(run.options.lastmod);
    EXPECT_EQ(ReadableOptions(options).lastmod, "mtime");
    options.lastmod = "git";
    EXPECT_EQ(ReadableOptions(options), options);
}

// What velmora-list refuses on its command line, a profile runs without: the option goes, a
// warning says so, the rest of the list is as chosen.
TEST(MakeProfileRun, ConflictingOptionsAreDroppedWithAWarning) {
    ProfileOptions options;
    options.slash = true;
    options.robots_txt = true;
    options.sort = true;
    ProfileFields fields = kFields;
    fields.site_url = " https://shop.example/catalog/ ";
    EXPECT_THAT(
        FindOptionConflicts(fields, options),
        ElementsAre(OptionConflict::kSlashWithoutCleanUrls, OptionConflict::kRobotsTxtNotAtRoot));
    const ProfileRun run = MakeProfileRun(fields, options);
    EXPECT_FALSE(run.options.slash);
    EXPECT_FALSE(run.options.robots_txt);
    EXPECT_TRUE(run.options.sort);
    EXPECT_THAT(
        Texts(run.warnings),
        ElementsAre("Предупреждение: косая черта на конце адресов ставится только у адресов без "
                    "расширения страниц; список составлен без неё.",
                    "Предупреждение: robots.txt не изменён: он действует только в корне "
                    "сайта, а у URL сайта «https://shop.example/catalog/» есть путь."));
    // At the root, and with clean URLs, nothing conflicts.
    options.clean_urls = true;
    EXPECT_THAT(FindOptionConflicts(kFields, options), IsEmpty());
    // A URL without a host is the run's own error, not a robots.txt conflict.
    fields.site_url = "shop.example/catalog";
    EXPECT_THAT(FindOptionConflicts(fields, options), IsEmpty());
}

// A list typed into the options dialog with a piece that is never read: said, and run as read.
TEST(MakeProfileRun, AnExclusionListWithAPieceNeverReadWarns) {
    ProfileOptions options;
    options.exclusions = "|tmp|old";
    const ProfileRun open = MakeProfileRun(kFields, options);
    EXPECT_THAT(Texts(open.warnings),
                ElementsAre("Предупреждение: в списке исключений «|tmp|old» последний фрагмент "
                            "«old» не закрыт знаком | и не читается (например, «|tmp|old|»): "
                            "имена с ним не пропускаются."));
    EXPECT_EQ(open.options.patterns, "|tmp|old");
    options.exclusions = "|tmp||old|";
    EXPECT_THAT(Texts(MakeProfileRun(kFields, options).warnings),
                ElementsAre("Предупреждение: в списке исключений «|tmp||old|» список кончается "
                            "на первом пустом фрагменте (||), «old|» после него не читается: "
                            "имена с ним не пропускаются."));
    options.exclusions = "tmp";  // one fragment, no list
    EXPECT_THAT(MakeProfileRun(kFields, options).warnings, IsEmpty());
}

TEST(MakeProfileRun, AnIndexNameWithAFolderWarns) {
    ProfileOptions options;
    options.index_name = "docs/index.htm";
    EXPECT_THAT(Texts(MakeProfileRun(kFields, options).warnings),
                ElementsAre(::testing::HasSubstr("«docs/index.htm» содержит разделитель папок")));
}

}  // namespace
}  // namespace velmora
