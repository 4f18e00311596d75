#include "settings/snd_doc.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"

namespace {

void WriteVersion(const std::string& path, int32_t version) {
    std::ofstream f(path, std::ios::binary);
    const unsigned char word[4] = {static_cast<unsigned char>(version), static_cast<unsigned char>(version >> 8),
                                   static_cast<unsigned char>(version >> 16),
                                   static_cast<unsigned char>(version >> 24)};
    f.write(reinterpret_cast<const char*>(word), 4);
}

} // namespace

TEST(SndDoc, OpenRefusesOtherVersionsWithTheMessageAndOpensNoFileYet) {
    TempDir dir;
    std::vector<std::string> texts;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        texts.push_back(r.text.GetString());
        return IDOK;
    });
    WriteVersion(dir.file("old.wst"), 121928);
    WriteVersion(dir.file("current.wst"), CSndDoc::kFileVersion);
    std::ofstream(dir.file("short.wst")) << "ab";
    CSndDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.file("old.wst").c_str()));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "This setting file (*.wst) is not supported. Please delete all old *.wst files");
    // A file that ends early, a missing file and one of this version fail without that message.
    EXPECT_FALSE(doc.OnOpenDocument(dir.file("short.wst").c_str()));
    EXPECT_FALSE(doc.OnOpenDocument(dir.file("missing.wst").c_str()));
    EXPECT_FALSE(doc.OnOpenDocument(dir.file("current.wst").c_str()));
    EXPECT_EQ(texts.size(), 1u);
    SetMessageBoxResponder(old);
}
