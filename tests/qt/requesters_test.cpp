// The open-file dialog's filter list, converted into the toolkit's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/requesters_qt.h"

namespace {

TEST(OpenFileFilters, PairsBecomeLabelledPatternLists) {
    struct Case {
        const char* name;
        std::string filters;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the media list",
         "Movie/Audio files|*.avi;*.mpg;*.asf;*.mp3;*.wav|All Files|*.*",
         {"Movie/Audio files (*.avi *.mpg *.asf *.mp3 *.wav)", "All Files (*)"}},
        {"one pattern", "Text|*.txt", {"Text (*.txt)"}},
        {"stray separators and spaces", "Video| *.avi ;;*.mkv;", {"Video (*.avi *.mkv)"}},
        {"a pair without patterns keeps its place",
         "None||Text|*.txt",
         {"None (*)", "Text (*.txt)"}},
        {"a last label without patterns", "Text|*.txt|Dangling", {"Text (*.txt)"}},
        {"empty", "", {}},
        {"UTF-8 label", "Vid\xC3\xA9os|*.avi", {"Vid\xC3\xA9os (*.avi)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::QtNameFilters(c.filters), c.expected);
    }
}

}  // namespace
