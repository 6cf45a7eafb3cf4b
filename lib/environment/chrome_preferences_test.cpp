// The Preferences file's reads and write by mode, on the standard profile.
#include <gtest/gtest.h>

#include "lib/environment/my_class_environment.h"
#include "lib/environment/testing/path_world.h"
#include "platform/files.h"
#include "runtime/array.h"
#include "runtime/convert.h"

namespace {

using vb::String;
using vb::Variant;

// Each reading mode first replaces the text with the file's contents, so the text is checked after
// the calls as well as the answer.
TEST(ChromePreferences, ReadsAndTheWriteByMode) {
    qm::testing::PathWorld world;
    ASSERT_TRUE(world.ready());
    // The standard profile folder, which profileFolder builds for kind 1 when no testing browser
    // is reported.
    const String profile = world.appData() + u"Local\\Google\\Chrome\\User Data\\Default\\";
    const std::string json = R"({"extensions":{"last_chrome_version":"120.0.6099.110"},"n":null})";
    world.file(profile + u"Preferences", json);

    // The leftover value shows that the read overwrites the text rather than appending to it.
    String text = u"left over";
    EXPECT_TRUE(qm::EditChromePreferences(2, 1, text).objectPtr() != nullptr);
    EXPECT_EQ(vb::toUtf8(text), json) << "every reading mode reads into the text";
    const Variant both = qm::EditChromePreferences(3, 1, text);
    ASSERT_TRUE(both.isArray());
    EXPECT_EQ(both.array().lbound(), 0);
    EXPECT_EQ(vb::toUtf8(vb::TextOf(both.array().get(0))), json);
    EXPECT_TRUE(both.array().get(1).objectPtr() != nullptr);
    EXPECT_EQ(vb::TextOf(qm::EditChromePreferences(5, 1, text)), u"120.0.6099.110");
    // Modes 0 and -3 reach the switch's default: the file is still read into the text, but the
    // answer is Empty.
    for (int16_t mode : {0, -3}) {
        text.clear();
        EXPECT_TRUE(qm::EditChromePreferences(mode, 1, text).isEmpty());
        EXPECT_EQ(vb::toUtf8(text), json);
    }
    text = u"kept";
    // Mode 7 returns before the read, so the seeded text stays as it was.
    EXPECT_TRUE(qm::EditChromePreferences(7, 1, text).isEmpty());
    EXPECT_EQ(text, u"kept") << "modes above 6 read nothing";

    // Mode 4 writes a non-empty text whole, with the UTF-8 mark; an empty one writes nothing.
    text = u"{\"路径\":\"C:\\\\新\"}";
    EXPECT_TRUE(qm::EditChromePreferences(4, 1, text).isEmpty());
    EXPECT_EQ(platform::readFile(profile + u"Preferences"), "\xEF\xBB\xBF{\"路径\":\"C:\\\\新\"}");
    text.clear();
    // An empty text returns at once, so the file written just before stays byte for byte.
    qm::EditChromePreferences(4, 1, text);
    EXPECT_EQ(platform::readFile(profile + u"Preferences"), "\xEF\xBB\xBF{\"路径\":\"C:\\\\新\"}");
    EXPECT_EQ(vb::TextOf(qm::EditChromePreferences(1, 1, text)), u"{\"路径\":\"C:\\\\新\"}") << "the mark is no text";

    // Not JSON: no tree, no version, the text still read.
    world.file(profile + u"Preferences", "{\"extensions\":");
    // The truncated JSON parses to Nothing, not Empty; mode 5 then finds no object to walk and
    // answers Empty.
    EXPECT_TRUE(qm::EditChromePreferences(2, 1, text).isNothing());
    EXPECT_TRUE(qm::EditChromePreferences(5, 1, text).isEmpty());
    EXPECT_EQ(text, u"{\"extensions\":");

    // No profile folder: nothing is made.
    qm::testing::PathWorld::remove(world.appData() + u"Local\\Google\\Chrome\\User Data");
    text = u"{}";
    // With User Data removed, the profile path is still built from AppData, but the folder-exists
    // check stops the write, so no folder appears.
    qm::EditChromePreferences(4, 1, text);
    EXPECT_FALSE(platform::folderExists(profile));
}

}  // namespace
