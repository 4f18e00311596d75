#pragma once
// Checks on the text of a written report page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each text found after the one before it; on failure the page is shown.
inline void ExpectInOrder(const std::string& page, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& t : texts) {
        const size_t found = page.find(t, at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << t << "\n" << page;
        at = found + t.size();
    }
}
