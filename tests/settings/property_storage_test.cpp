#include "settings/property_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "settings/storage_manager.h"
#include "settings/support/memory_settings_store.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::MemorySettingsStore;

// Three values of the three kinds, with a trace of the order they were applied in.
class PropertyStorageTest : public ::testing::Test {
  protected:
    PropertyStorage MakeStorage() {
        std::vector<StoredProperty> properties;
        properties.push_back(TextProperty(
            "a.<P>.Text", [this] { return text_; },
            [this](const std::string& v) {
                text_ = v;
                applied_.push_back("text");
            }));
        properties.push_back(NumberProperty(
            "<P>.Left", [this] { return number_; },
            [this](long long v) {
                number_ = v;
                applied_.push_back("number");
            }));
        properties.push_back(TextListProperty(
            "b.<P>.Items", [this] { return list_; },
            [this](const std::vector<std::string>& v) {
                list_ = v;
                applied_.push_back("list");
            }));
        return PropertyStorage(manager_, "Sec", std::move(properties));
    }

    MemorySettingsStore store_;
    StorageManager manager_{store_};
    std::string text_ = "start";
    long long number_ = 7;
    std::vector<std::string> list_ = {"x"};
    std::vector<std::string> applied_;
};

TEST_F(PropertyStorageTest, LoadAppliesValuesInStoredOrderNotSectionOrder) {
    store_.Put("Sec", {{"b.<P>.Items", std::vector<std::string>{"p", "q"}},
                       {"<P>.Left", 42LL},
                       {"a.<P>.Text", std::string("hello")}});
    PropertyStorage storage = MakeStorage();
    storage.LoadProperties();
    EXPECT_THAT(applied_, ElementsAre("text", "number", "list"));
    EXPECT_EQ(text_, "hello");
    EXPECT_EQ(number_, 42);
    EXPECT_THAT(list_, ElementsAre("p", "q"));
}

TEST_F(PropertyStorageTest, LoadSkipsMissingValuesAndValuesOfAnotherKind) {
    store_.Put("Sec", {{"a.<P>.Text", 5LL}, {"b.<P>.Items", std::vector<std::string>{"z"}}});
    PropertyStorage storage = MakeStorage();
    storage.LoadProperties();
    EXPECT_EQ(text_, "start");
    EXPECT_EQ(number_, 7);
    EXPECT_THAT(list_, ElementsAre("z"));
}

TEST_F(PropertyStorageTest, StoreThatKeepsKindsGivesValuesOfAnotherKindNoEffect) {
    // In a registry a number stored as a text was not written by the program: it reads as
    // absent, as a text stored as a number or a list stored as a text does.
    store_.SetKeepsKinds(true);
    store_.Put(
        "Sec",
        {{"a.<P>.Text", 5LL}, {"<P>.Left", std::string("300")}, {"b.<P>.Items", std::string("z")}});
    PropertyStorage storage = MakeStorage();
    storage.LoadProperties();
    EXPECT_EQ(text_, "start");
    EXPECT_EQ(number_, 7);
    EXPECT_THAT(list_, ElementsAre("x"));

    store_.Put("Sec", {{"a.<P>.Text", std::string("t")},
                       {"<P>.Left", 300LL},
                       {"b.<P>.Items", std::vector<std::string>{"z"}}});
    storage.LoadProperties();
    EXPECT_EQ(text_, "t");
    EXPECT_EQ(number_, 300);
    EXPECT_THAT(list_, ElementsAre("z"));
}

TEST_F(PropertyStorageTest, EachPropertyReadsTheKindItWantsFromPlainTexts) {
    // A settings file that keeps no kinds gives numbers back as texts, a list of one item as
    // that item, and a hand-edited unquoted text with a comma as a list.
    struct Case {
        const char* what;
        SettingValue text, number, list;
        std::string text_after;
        long long number_after;
        std::vector<std::string> list_after;
    };
    using List = std::vector<std::string>;
    const std::vector<Case> cases = {
        {"texts",
         std::string("/srv"),
         std::string("-40"),
         std::string("one"),
         "/srv",
         -40,
         {"one"}},
        {"explicit plus",
         std::string("a"),
         std::string("+12"),
         List{"a", "b"},
         "a",
         12,
         {"a", "b"}},
        {"empty texts", std::string(), std::string(), std::string(), "", 7, {}},
        {"lists", List{"a", "b"}, List{"1"}, List{}, "a, b", 7, {}},
        {"not numbers", std::string("x"), std::string("12px"), 3LL, "x", 7, {"x"}},
        {"beyond 64 bits",
         std::string("x"),
         std::string("99999999999999999999"),
         List{},
         "x",
         7,
         {}},
    };
    for (const Case& c : cases) {
        text_ = "start";
        number_ = 7;
        list_ = {"x"};
        store_.Put("Sec",
                   {{"a.<P>.Text", c.text}, {"<P>.Left", c.number}, {"b.<P>.Items", c.list}});
        PropertyStorage storage = MakeStorage();
        storage.LoadProperties();
        EXPECT_EQ(text_, c.text_after) << c.what;
        EXPECT_EQ(number_, c.number_after) << c.what;
        EXPECT_EQ(list_, c.list_after) << c.what;
    }
}

TEST_F(PropertyStorageTest, LoadRaisesAfterLoadBeforeSettingTheMarks) {
    PropertyStorage storage = MakeStorage();
    storage.SaveProperties();
    bool loaded_during_event = true;
    bool saved_during_event = false;
    int events = 0;
    storage.SetAfterLoad([&] {
        ++events;
        loaded_during_event = storage.Loaded();
        saved_during_event = storage.Saved();
    });
    store_.DeleteSection("Sec");
    storage.LoadProperties();  // an empty section still raises the event
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(loaded_during_event);
    EXPECT_TRUE(saved_during_event);
    EXPECT_TRUE(storage.Loaded());
    EXPECT_FALSE(storage.Saved());
}

TEST_F(PropertyStorageTest, SaveWritesWholeSectionInStoredOrderAndSwapsTheMarks) {
    store_.Put("Sec", {{"stale", std::string("old")}});
    PropertyStorage storage = MakeStorage();
    storage.LoadProperties();
    storage.SaveProperties();
    const SettingsSection expected = {{"a.<P>.Text", std::string("start")},
                                      {"<P>.Left", 7LL},
                                      {"b.<P>.Items", std::vector<std::string>{"x"}}};
    EXPECT_EQ(store_.ReadSection("Sec"), expected);
    EXPECT_TRUE(storage.Saved());
    EXPECT_FALSE(storage.Loaded());
}

TEST_F(PropertyStorageTest, WriteStoresTheSameSectionButKeepsTheMarksForTheClose) {
    PropertyStorage storage = MakeStorage();
    storage.LoadProperties();
    text_ = "edited";
    storage.WriteProperties();
    const SettingsSection expected = {{"a.<P>.Text", std::string("edited")},
                                      {"<P>.Left", 7LL},
                                      {"b.<P>.Items", std::vector<std::string>{"x"}}};
    EXPECT_EQ(store_.ReadSection("Sec"), expected);
    EXPECT_TRUE(storage.Loaded());
    EXPECT_FALSE(storage.Saved());
}

TEST_F(PropertyStorageTest, SaveUsesTheSectionSetLast) {
    PropertyStorage storage = MakeStorage();
    storage.SetSection("Part\\shop");
    storage.SaveProperties();
    EXPECT_TRUE(store_.Has("Part\\shop"));
    EXPECT_FALSE(store_.Has("Sec"));
}

TEST_F(PropertyStorageTest, FailedSaveRaisesAndLeavesTheMarks) {
    PropertyStorage storage = MakeStorage();
    storage.LoadProperties();
    store_.FailEveryReplace(true);
    EXPECT_THROW(storage.SaveProperties(), std::runtime_error);
    EXPECT_TRUE(storage.Loaded());
    EXPECT_FALSE(storage.Saved());
}

}  // namespace
}  // namespace velmora
