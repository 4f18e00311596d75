#pragma once
// Answers every message box with OK and keeps the texts, for tests that check what the user is told.
#include <string>
#include <vector>

#include "platform/system/message_box.h"

class CapturedMessageBoxes {
public:
    CapturedMessageBoxes() {
        m_old = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            texts.push_back(r.text.GetString());
            return IDOK;
        });
    }
    ~CapturedMessageBoxes() { SetMessageBoxResponder(m_old); }
    CapturedMessageBoxes(const CapturedMessageBoxes&) = delete;
    CapturedMessageBoxes& operator=(const CapturedMessageBoxes&) = delete;

    bool saw(const std::string& text) const {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }

    std::vector<std::string> texts;

private:
    MessageBoxResponder m_old;
};
